// VeskaGraphics: shape catalogue, effects, selection and transform arithmetic, connectors.
import { createGraphicsApi } from '../../../../../lib/graphics/index.js';

const api = createGraphicsApi();
globalThis.VeskaGraphics = api;
// Also hand the object to a CommonJS-style module loader when the page has one.
if (typeof module === 'object' && module && typeof module.exports === 'object') module.exports = api;
