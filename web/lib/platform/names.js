// File names, extensions, media types and the platform configuration.
// Pure functions: no DOM, no storage.

export const MIME = Object.freeze({
  json: 'application/json',
  txt: 'text/plain',
  html: 'text/html',
  htm: 'text/html',
  csv: 'text/csv',
  svg: 'image/svg+xml',
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  webp: 'image/webp',
  gif: 'image/gif',
  bmp: 'image/bmp',
  pdf: 'application/pdf',
  odp: 'application/vnd.oasis.opendocument.presentation',
  odt: 'application/vnd.oasis.opendocument.text',
  ods: 'application/vnd.oasis.opendocument.spreadsheet',
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  pptx: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
  mp3: 'audio/mpeg',
  wav: 'audio/wav',
  ogg: 'audio/ogg',
  m4a: 'audio/mp4',
  mp4: 'video/mp4',
  webm: 'video/webm',
  mov: 'video/quicktime',
  m4v: 'video/x-m4v',
});

const OCTET = 'application/octet-stream';
const FORBIDDEN_RUNS = /[\\/:*?"<>|]+/g;

// "Deck.VORXE" -> "vorxe"; "archive.tar.gz" -> "gz"; "name." and "name" -> "".
export function fileExt(name) {
  const match = /\.([a-z0-9]+)$/.exec(String(name ?? '').toLowerCase());
  return match ? match[1] : '';
}

// One leading dot removed, lower case: ".PNG" -> "png".
export function toExtension(value) {
  return String(value ?? '').trim().replace(/^\./, '').toLowerCase();
}

export function mimeForExt(ext) {
  const key = toExtension(ext);
  return Object.hasOwn(MIME, key) ? MIME[key] : OCTET;
}

// Media type for an extension, or '' when the table does not know it.
export function knownMime(ext) {
  const key = toExtension(ext);
  return Object.hasOwn(MIME, key) ? MIME[key] : '';
}

// Forbidden file-name characters become hyphens; one trailing extension among `strip` goes.
export function safeBase(value, strip = []) {
  let base = String(value ?? '').replace(FORBIDDEN_RUNS, '-').trim();
  if (!base) base = 'untitled';
  const list = Array.isArray(strip) ? strip : [strip];
  const lower = base.toLowerCase();
  for (const raw of list) {
    const ext = toExtension(raw);
    if (ext && lower.endsWith('.' + ext) && base.length > ext.length + 1) {
      return base.slice(0, base.length - ext.length - 1);
    }
  }
  return base;
}

// The part of a path after its last slash or backslash.
export function baseName(path) {
  const text = String(path ?? '');
  return text.slice(Math.max(text.lastIndexOf('/'), text.lastIndexOf('\\')) + 1);
}

const CONFIG_DEFAULTS = Object.freeze({
  appName: 'Veska',
  appId: 'veska-app',
  projectType: 'project',
  extension: 'json',
  mime: 'application/json',
  storageNamespace: 'veska-pembrix',
});

export function normalizeConfig(input) {
  const source = input && typeof input === 'object' ? input : {};
  const config = { ...CONFIG_DEFAULTS, ...source };
  config.extension = toExtension(config.extension) || 'json';

  let supported = [];
  let primaryFromObject = '';
  if (Array.isArray(source.formats)) {
    supported = source.formats.map(toExtension).filter(Boolean);
  } else if (source.formats && typeof source.formats === 'object') {
    const list = Array.isArray(source.formats.supported) ? source.formats.supported : [];
    primaryFromObject = toExtension(source.formats.primary);
    supported = list.map(toExtension).filter(Boolean);
    if (primaryFromObject) supported.push(primaryFromObject);
  }
  if (!supported.length) supported = [config.extension];

  const primary = toExtension(source.primaryFormat) || primaryFromObject || supported[0] || config.extension;
  if (!supported.includes(primary)) supported.unshift(primary);

  config.primaryFormat = primary;
  config.supportedFormats = Object.freeze([...new Set(supported)]);
  return Object.freeze(config);
}

// Filters ({name, extensions}) as the File System Access pickers want them.
export function filterTypes(filters, fallbackExt, appName) {
  const list = Array.isArray(filters) && filters.length
    ? filters
    : [{ name: appName || 'File', extensions: [fallbackExt] }];
  return list.map((filter) => {
    const accept = {};
    for (const raw of filter?.extensions || []) {
      const ext = toExtension(raw);
      if (!ext) continue;
      const type = mimeForExt(ext);
      (accept[type] ||= []).push('.' + ext);
    }
    return { description: filter?.name || 'File', accept };
  });
}

// The accept attribute of a file input for the same filters.
export function inputAccept(filters, fallbackExt, appName) {
  const parts = [];
  for (const type of filterTypes(filters, fallbackExt, appName)) {
    for (const [mime, exts] of Object.entries(type.accept)) parts.push(mime, ...exts);
  }
  return [...new Set(parts)].join(',');
}
