// The natural size of a picture source: { width, height } or null when it does not load.
import { editorGlobal } from '../host.js';

export function readImageSize(src) {
  const global = editorGlobal();
  if (!src || typeof global.Image !== 'function') return Promise.resolve(null);
  return new Promise((resolve) => {
    const img = new global.Image();
    img.onload = () => resolve(img.naturalWidth > 0 && img.naturalHeight > 0
      ? { width: img.naturalWidth, height: img.naturalHeight } : null);
    img.onerror = () => resolve(null);
    img.src = src;
  });
}
