// VeskaArrangeIcons: glyphs of the object align and distribute commands.
import { ARRANGE_GLYPHS } from '../../../../../lib/icons/glyphs.js';

globalThis.VeskaArrangeIcons = ARRANGE_GLYPHS;
