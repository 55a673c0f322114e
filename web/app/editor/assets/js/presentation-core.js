// VeskaPresentationCore: object types, chart content, path and image-adjustment models.
// Loaded after veska-charts.js, whose VeskaCharts it builds on.
import { createPresentationCore } from '../../../../lib/core/presentation-core.js';

const core = createPresentationCore(globalThis.VeskaCharts);
globalThis.VeskaPresentationCore = core;
// Also return the object as a module export when the page has a CommonJS-style loader.
if (typeof module === 'object' && module && typeof module.exports === 'object') module.exports = core;
