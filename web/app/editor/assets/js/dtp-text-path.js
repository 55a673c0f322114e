// Text on a path for the editor and the player pages: VeskaDtpTextPath.
import * as path from '../../../../lib/dtp/path.js';

globalThis.VeskaDtpTextPath = Object.freeze({
  descriptor: path.descriptor,
  eligibleTarget: path.eligibleTarget,
  syncGeometry: path.syncGeometry,
  richRuns: path.richRuns,
  renderInto: path.renderInto,
  roundedRectangleD: path.roundedRectangleD,
  subpathD: path.subpathD,
  caretOffsetFromClientPoint: path.caretOffsetFromClientPoint,
  updateEditOverlay: path.updateEditOverlay,
  clearEditOverlay: path.clearEditOverlay,
});
