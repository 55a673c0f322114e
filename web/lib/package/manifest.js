// Package options, the JSON entry form and the manifest.

export const PACKAGE_DEFAULTS = Object.freeze({
  schema: 'veska.pembrix',
  version: 1,
  mime: 'application/vnd.veska.pembrix+zip',
  app: 'Veska Pembrix',
  kind: 'project',
  contentPath: 'content.json',
});

export const MANIFEST_PATH = 'manifest.json';
export const EVIDENCE_PATH = 'creation-evidence.json';
export const EVIDENCE_ALGORITHM = 'Ed25519 + SHA-256 chained events';

export function packageOptions(options) {
  const given = options && typeof options === 'object' ? options : {};
  const out = {};
  for (const key of Object.keys(PACKAGE_DEFAULTS)) {
    out[key] = given[key] === undefined || given[key] === null ? PACKAGE_DEFAULTS[key] : given[key];
  }
  out.app = String(out.app);
  out.contentPath = String(out.contentPath);
  return out;
}

// JSON entries are written with two-space indentation and a final line feed.
export const jsonEntry = (value) => `${JSON.stringify(value, null, 2)}\n`;

const textOr = (...values) => {
  for (const value of values) if (value !== undefined && value !== null && value !== '') return String(value);
  return '';
};

// A manifest built on a previous one keeps that one's keys in their order; the keys set here
// overwrite values in place or are added in this order.
export function buildManifest({ previous, options, content, projectId, title, buildTime, contentSha256, evidenceSha256, record }) {
  const manifest = previous && typeof previous === 'object' && !Array.isArray(previous) ? JSON.parse(JSON.stringify(previous)) : {};
  const meta = content && typeof content.metadata === 'object' && content.metadata ? content.metadata : {};
  manifest.schema = options.schema;
  manifest.version = options.version;
  manifest.mime = options.mime;
  manifest.app = options.app;
  manifest.kind = options.kind;
  manifest.projectId = projectId;
  manifest.title = textOr(title, content.title, meta.title) || 'Untitled';
  manifest.createdAt = textOr(previous && previous.createdAt, content.createdAt, meta.createdAt) || buildTime;
  manifest.updatedAt = buildTime;
  manifest.contentPath = options.contentPath;
  manifest.contentSha256 = contentSha256;
  manifest.evidenceSha256 = evidenceSha256;
  manifest.evidence = {
    algorithm: EVIDENCE_ALGORITHM,
    eventCount: Array.isArray(record.events) ? record.events.length : 0,
    signerId: record.integrity && record.integrity.signerId ? String(record.integrity.signerId) : '',
  };
  return manifest;
}
