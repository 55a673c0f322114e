// Limits and format tables of the ZIP core.

export const VERSION = '0.1.0';
export const MAX_ENTRIES = 20000;
export const MAX_ENTRY = 134217728; // 128 MiB
export const MAX_TOTAL = 268435456; // 256 MiB

export const MIME = Object.freeze({
  odt: 'application/vnd.oasis.opendocument.text',
  ods: 'application/vnd.oasis.opendocument.spreadsheet',
  odp: 'application/vnd.oasis.opendocument.presentation',
  odg: 'application/vnd.oasis.opendocument.graphics',
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  pptx: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
});

export const DEFAULT_LIMITS = Object.freeze({ maxEntries: MAX_ENTRIES, maxEntry: MAX_ENTRY, maxTotal: MAX_TOTAL });

export const SIG_LOCAL = 0x04034b50;
export const SIG_CENTRAL = 0x02014b50;
export const SIG_END = 0x06054b50;
export const SIG_ZIP64_END = 0x06064b50;
export const SIG_ZIP64_LOCATOR = 0x07064b50;
