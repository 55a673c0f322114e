// VeskaColors: standard colours, theme columns, colour conversions and the colour store.
import { createColorsApi } from '../../../../../lib/colors/index.js';

const api = createColorsApi();
globalThis.VeskaColors = api;
// Also hand the object to a CommonJS-style module loader when the page has one.
if (typeof module === 'object' && module && typeof module.exports === 'object') module.exports = api;
