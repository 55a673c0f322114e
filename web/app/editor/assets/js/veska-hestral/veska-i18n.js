// The suite's shared language module: the shared catalogue, its lookup functions and the factory
// of page loaders (used by /assets/i18n/i18n.js).
import { CATALOG } from '../../../../../lib/i18n/catalog.js';
import { createLoader } from '../../../../../lib/i18n/loader.js';
import { format, has, normalizeLocale, t, tf } from '../../../../../lib/i18n/text.js';

globalThis.VeskaHestralI18n = Object.freeze({
  VERSION: '1.5.0',
  CATALOG,
  normalizeLocale,
  has,
  t,
  tf,
  format,
  createLoader,
});
