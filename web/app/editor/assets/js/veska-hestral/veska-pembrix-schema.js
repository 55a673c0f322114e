// VeskaPembrixSchema: identity check and format migration of the suite's project content.
import { VeskaPembrixSchema } from '../../../../../lib/model/schema.js';

globalThis.VeskaPembrixSchema = VeskaPembrixSchema;
// Also hand the object to a CommonJS-style module loader when the page has one.
if (typeof module === 'object' && module && typeof module.exports === 'object') module.exports = VeskaPembrixSchema;
