// The suite clipboard envelope: a JSON record of carried objects, written as Base64 of its UTF-8
// JSON text, riding on the system clipboard under its own type or inside clipboard HTML as the
// attribute of one wrapping `div`. Readers never throw: anything that is not an envelope is null.
import { base64Bytes, bytesBase64, bytesText, textBytes } from '../platform/bytes.js';
import { escapeHtml } from '../ui/text.js';

export const VERSION = '1.1.0';
export const MIME = 'application/x-veska-hestral';
export const WEB_MIME = `web ${MIME}`;
export const HTML_ATTR = 'data-veska-hestral-clipboard';
export const KIND = 'veska-hestral-clipboard';
export const ITEM_TYPES = Object.freeze(['table', 'chart', 'shape', 'image', 'text', 'objects']);

export const isRecord = (value) => Boolean(value) && typeof value === 'object' && !Array.isArray(value);

// A deep copy through JSON (only what JSON holds survives); the fallback when that fails or gives
// nothing.
export function jsonCopy(value, fallback = null) {
  if (value === undefined) return fallback;
  try {
    const text = JSON.stringify(value);
    return text === undefined ? fallback : JSON.parse(text);
  } catch {
    return fallback;
  }
}

const recordCopy = (value) => (isRecord(value) ? jsonCopy(value, {}) : {});
const textOf = (value) => (value === undefined || value === null ? '' : String(value));

export function normalizeItem(item) {
  if (!isRecord(item)) return null;
  const type = typeof item.type === 'string' ? item.type.toLowerCase() : '';
  if (!ITEM_TYPES.includes(type)) return null;
  return {
    type,
    id: textOf(item.id),
    name: textOf(item.name),
    data: recordCopy(item.data),
    style: recordCopy(item.style),
    geometry: recordCopy(item.geometry),
    accessibility: recordCopy(item.accessibility),
    native: isRecord(item.native) ? jsonCopy(item.native, null) : null,
  };
}

export function createEnvelope({ sourceApp, sourceVersion, items, metadata } = {}) {
  return {
    kind: KIND,
    version: 1,
    createdAt: new Date().toISOString(),
    source: {
      app: sourceApp === undefined || sourceApp === null || sourceApp === '' ? 'unknown' : String(sourceApp),
      version: textOf(sourceVersion),
    },
    items: (Array.isArray(items) ? items : []).map(normalizeItem).filter(Boolean),
    metadata: recordCopy(metadata),
  };
}

export const isEnvelope = (value) => isRecord(value) && value.kind === KIND;

export function encodeEnvelope(value) {
  const envelope = isEnvelope(value) ? value : createEnvelope(isRecord(value) ? value : {});
  return bytesBase64(textBytes(JSON.stringify(envelope)));
}

export function decodeEnvelope(text) {
  if (typeof text !== 'string') return null;
  const source = text.trim();
  if (!source) return null;
  try {
    const value = JSON.parse(bytesText(base64Bytes(source)));
    return isEnvelope(value) && Number(value.version) === 1 ? value : null;
  } catch {
    return null;
  }
}

export function htmlEmbed(html, envelope) {
  const body = textOf(html);
  if (!envelope) return body;
  return `<div ${HTML_ATTR}="${escapeHtml(encodeEnvelope(envelope))}">${body}</div>`;
}

const ATTRIBUTE = new RegExp(`${HTML_ATTR}\\s*=\\s*(?:"([^"]*)"|'([^']*)')`, 'i');
const ENTITIES = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#39;': "'", '&#x3d;': '=', '&#61;': '=' };

export function envelopeFromHtml(html) {
  if (typeof html !== 'string' || !html) return null;
  const match = ATTRIBUTE.exec(html);
  if (!match) return null;
  const value = (match[1] ?? match[2] ?? '').replace(/&(?:amp|lt|gt|quot|#39|#x3d|#61);/gi, (entity) => ENTITIES[entity.toLowerCase()]);
  return decodeEnvelope(value);
}

export function envelopeFromClipboard(content) {
  if (!isRecord(content)) return null;
  if (isEnvelope(content.envelope)) return content.envelope;
  for (const key of ['hestral', 'custom', MIME, WEB_MIME]) {
    const value = content[key];
    if (value === undefined || value === null || value === '') continue;
    const envelope = typeof value === 'string' ? decodeEnvelope(value) : null;
    if (envelope) return envelope;
    break;
  }
  return envelopeFromHtml(content.html);
}
