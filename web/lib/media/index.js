export { normalizeEmbeddedMediaDataUrl, dataUrlKind, assetHash } from './data-url.js';
