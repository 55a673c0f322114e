// The editor window's title: "<name>[ *] — Veska Orvane", or the product name alone.
import { baseName } from '../platform/names.js';
import { PRODUCT_NAME } from './config.js';

export function projectDisplayName(path) {
  return baseName(path).replace(/\.vorxe$/i, '');
}

export function windowTitle({ title = '', dirty = false, path = '' } = {}) {
  const name = title || projectDisplayName(path);
  if (!name) return PRODUCT_NAME;
  return `${name}${dirty === true ? ' *' : ''} \u2014 ${PRODUCT_NAME}`;
}
