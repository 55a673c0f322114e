// The clipboard payload around an envelope: the encoded envelope with its type names, the text,
// HTML (carrying the envelope), SVG and PNG renderings. PNG comes from rasterising the SVG.
import { createEnvelope, encodeEnvelope, htmlEmbed, MIME, WEB_MIME } from './envelope.js';
import { num } from './builders.js';
import { fallbackRenderings } from './render.js';

const given = (value) => value !== undefined && value !== null;
export const MAX_PNG_SIDE = 4096;

// A canvas side: the rounded number within 1..4096, the default when not a number or zero.
export function pngSide(value, fallback) {
  const n = num(value, 0);
  if (!n) return fallback;
  return Math.min(MAX_PNG_SIDE, Math.max(1, Math.round(n)));
}

export function clipboardPayload(charts, envelope, overrides = {}) {
  const o = overrides && typeof overrides === 'object' ? overrides : {};
  const fallback = fallbackRenderings(charts, envelope);
  const text = given(o.text) ? String(o.text) : fallback.text;
  const html = given(o.html) ? String(o.html) : fallback.html;
  const svg = given(o.svg) ? String(o.svg) : fallback.svg;
  return {
    hestral: encodeEnvelope(envelope || createEnvelope({})),
    mime: MIME,
    webMime: WEB_MIME,
    text,
    html: envelope ? htmlEmbed(html, envelope) : html,
    svg,
    png: given(o.png) ? o.png : null,
    envelope: envelope || null,
  };
}

export async function svgToPngDataUrl(svg, width = 640, height = 360, scope = globalThis) {
  const source = typeof svg === 'string' ? svg : '';
  const g = scope || {};
  const doc = g.document;
  const urls = g.URL;
  if (!source || !doc || typeof g.Image !== 'function' || typeof g.Blob !== 'function'
    || typeof urls?.createObjectURL !== 'function') return null;
  let url = '';
  try {
    url = urls.createObjectURL(new g.Blob([source], { type: 'image/svg+xml' }));
    const image = new g.Image();
    if (typeof image.decode === 'function') {
      image.src = url;
      await image.decode();
    } else {
      await new Promise((resolve, reject) => {
        image.onload = resolve;
        image.onerror = () => reject(new Error('The SVG image did not load.'));
        image.src = url;
      });
    }
    const canvas = doc.createElement('canvas');
    canvas.width = pngSide(width, 640);
    canvas.height = pngSide(height, 360);
    const context = canvas.getContext('2d');
    if (!context) return null;
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    const data = canvas.toDataURL('image/png');
    return typeof data === 'string' && data.startsWith('data:image/png') ? data : null;
  } catch {
    return null;
  } finally {
    if (url) {
      try {
        urls.revokeObjectURL(url);
      } catch { /* nothing to release */ }
    }
  }
}

export async function clipboardPayloadAsync(charts, envelope, overrides = {}, scope = globalThis) {
  const payload = clipboardPayload(charts, envelope, overrides);
  if (!given(overrides?.png) && payload.svg) {
    const geometry = envelope?.items?.[0]?.geometry || {};
    payload.png = await svgToPngDataUrl(payload.svg, num(geometry.width, 0) || 640, num(geometry.height, 0) || 360, scope);
  }
  return payload;
}
