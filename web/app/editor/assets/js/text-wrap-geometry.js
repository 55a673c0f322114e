// Text wrap contours and profiles for the editor and the player pages: VeskaTextWrapGeometry.
import { computeProfile, cssShape, segmentAtY, worldContours, localContours } from '../../../../lib/dtp/wrap.js';

globalThis.VeskaTextWrapGeometry = Object.freeze({ computeProfile, cssShape, segmentAtY, worldContours, localContours });
