// VeskaOrvaneAlignmentIcons: glyphs of vertical text alignment.
import { ALIGNMENT_GLYPHS } from '../../../../lib/icons/glyphs.js';

globalThis.VeskaOrvaneAlignmentIcons = ALIGNMENT_GLYPHS;
