// Media sources: embedded data addresses become object URLs of Blobs (decoded here, so no fetch of a
// data address is needed under the pages' content security policy); the player keeps each URL with
// the slide it was made for and releases it when that slide is left.
import { base64Bytes } from '../../platform/bytes.js';
import { warn } from '../env.js';
import { dataUrlType, isMediaDataUrl, stripCodecsParameter } from './model.js';

// The bytes of a data address (Base64 or percent-encoded).
export function dataUrlBytes(src) {
  const text = String(src ?? '');
  const comma = text.indexOf(',');
  if (!/^data:/i.test(text) || comma < 0) throw new Error('Not a data address.');
  const head = text.slice(5, comma);
  const body = text.slice(comma + 1);
  if (/;base64$/i.test(head)) return base64Bytes(body);
  return new TextEncoder().encode(decodeURIComponent(body));
}

function assign(element, src) {
  element.setAttribute('src', src);
  if (typeof element.load === 'function') element.load();
}

// ctx: the player context (document, isDestroyed, renderToken, trackObjectUrl). Answers a promise
// that settles when the source is set (or given up because the slide or player went away).
export function assignRuntimeMediaSource(element, source, ctx) {
  const src = stripCodecsParameter(source);
  if (!src) {
    element.removeAttribute('src');
    return Promise.resolve();
  }
  if (!isMediaDataUrl(src)) {
    element.setAttribute('src', src);
    return Promise.resolve();
  }
  const win = (ctx.document && ctx.document.defaultView) || globalThis;
  const token = ctx.renderToken();
  return Promise.resolve().then(() => {
    if (ctx.isDestroyed() || token !== ctx.renderToken()) return;
    const blob = new win.Blob([dataUrlBytes(src)], { type: dataUrlType(src) });
    const url = win.URL.createObjectURL(blob);
    // Revoked at once by the player when it was destroyed or the slide was left meanwhile.
    if (!ctx.trackObjectUrl(url, token)) return;
    assign(element, url);
  }).catch((error) => {
    if (ctx.isDestroyed() || token !== ctx.renderToken()) return;
    warn('embedded media blob conversion failed; using data URL fallback.', error);
    assign(element, src);
  });
}
