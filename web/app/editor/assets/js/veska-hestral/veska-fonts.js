// Font lists of the settings dialog, published as VeskaFonts.
import { VERSION, BUNDLED, unique, enumerateSystemFonts, buildCatalog, preserveFamily } from '../../../../../lib/fonts-ui/fonts.js';

globalThis.VeskaFonts = Object.freeze({ VERSION, BUNDLED, unique, enumerateSystemFonts, buildCatalog, preserveFamily });
