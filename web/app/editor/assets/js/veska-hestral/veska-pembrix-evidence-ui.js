// The "Evidence of Authorship" dialog.
import { createEvidenceDialog } from '../../../../../lib/evidence/evidence-dialog.js';

const dialog = createEvidenceDialog();
dialog.attach();
globalThis.VeskaPembrixEvidenceUI = Object.freeze({
  VERSION: dialog.VERSION,
  open: dialog.open,
  close: dialog.close,
  refreshText: dialog.refreshText,
});
