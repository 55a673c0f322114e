// Fixed configuration of the editor page's host object.
import { safeBase } from '../platform/names.js';

export const PRODUCT_NAME = 'Veska Orvane';
export const PRODUCT_VERSION = '0.9.11';
export const PROJECT_EXTENSION = 'vorxe';
export const PROJECT_MIME = 'application/vnd.veska.orvane+zip';
export const SCHEMA_APP = 'orvane';

// What the page's own configuration is laid over before normalisation.
export const WEB_DEFAULTS = Object.freeze({
  appName: PRODUCT_NAME,
  appId: 'veska-orvane',
  projectType: 'presentation',
  extension: PROJECT_EXTENSION,
  primaryFormat: PROJECT_EXTENSION,
  formats: Object.freeze([PROJECT_EXTENSION]),
  mime: PROJECT_MIME,
  version: '0.74.0-WIP',
});

export const PAGE_CONFIG = Object.freeze({ version: PRODUCT_VERSION });

export const ABOUT_CONFIG = Object.freeze({
  product: PRODUCT_NAME,
  version: PRODUCT_VERSION,
  icon: 'assets/images/veska-orvane-icon.png',
});

// Options of every package inspection and build.
export const PACKAGE_OPTIONS = Object.freeze({
  schema: 'veska.orvane',
  version: 1,
  mime: PROJECT_MIME,
  app: PRODUCT_NAME,
  kind: 'presentation',
  contentPath: 'presentation.json',
});

export const PROJECT_FILTERS = Object.freeze([
  Object.freeze({ name: `${PRODUCT_NAME} project`, extensions: Object.freeze([PROJECT_EXTENSION]) }),
]);

// A safe project file name that ends in exactly one ".vorxe".
export function cleanProjectName(value) {
  const text = String(value ?? '');
  return `${safeBase(text || 'presentation', [PROJECT_EXTENSION])}.${PROJECT_EXTENSION}`;
}
