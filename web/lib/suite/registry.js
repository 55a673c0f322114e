// The suite's application catalogue and file registry, with their lookups.

export const SUITE_ID = 'veska-pembrix';

function appRow(row) {
  const formats = Object.freeze([...row.formats]);
  return Object.freeze({
    ...row,
    formats,
    associationFormats: Object.freeze([...(row.associationFormats || formats)]),
    executable: Object.freeze({ ...row.executable }),
  });
}

export const PRODUCT_CATALOG = Object.freeze([
  appRow({
    id: 'veska-orvane',
    product: 'orvane',
    name: 'Veska Orvane',
    kind: 'presentation',
    primaryFormat: 'vorxe',
    formats: ['vorxe'],
    status: 'available',
    directory: 'orvane',
    icon: 'veska-orvane.png',
    executable: { win: 'Veska Orvane.exe', linux: 'veska-orvane' },
  }),
]);

export const FILE_REGISTRY = Object.freeze({
  vorxe: Object.freeze({
    extension: 'vorxe',
    mime: 'application/vnd.veska.orvane+zip',
    appId: 'veska-orvane',
    kind: 'presentation',
    native: true,
  }),
});

const AVAILABLE = Object.freeze(PRODUCT_CATALOG.filter((row) => row.status === 'available'));

export const APP_REGISTRY = Object.freeze({
  suite: SUITE_ID,
  catalog: PRODUCT_CATALOG,
  apps: AVAILABLE,
  files: FILE_REGISTRY,
});

const matches = (row, id) => row.id === id || row.product === id;

export function catalogById(id) {
  const wanted = String(id ?? '').toLowerCase();
  return PRODUCT_CATALOG.find((row) => matches(row, wanted)) || null;
}

export function appById(id) {
  const wanted = String(id ?? '').toLowerCase();
  return AVAILABLE.find((row) => matches(row, wanted)) || null;
}

export function availableApps() {
  return AVAILABLE;
}

export function catalogForEdition(edition, includePlanned = false) {
  return includePlanned === true ? PRODUCT_CATALOG : AVAILABLE;
}

export function fileByExtension(value) {
  const text = String(value ?? '').toLowerCase();
  const ext = text.slice(text.lastIndexOf('.') + 1);
  return Object.hasOwn(FILE_REGISTRY, ext) ? FILE_REGISTRY[ext] : null;
}

export function appForFile(value) {
  const file = fileByExtension(value);
  return file ? appById(file.appId) : null;
}
