// The dialog that asks for the student's names at the first signed save.
import { createOwnerPrompt, installOwnerStyle } from '../../../../../lib/evidence/owner-dialog.js';

installOwnerStyle(globalThis.document);
const owner = createOwnerPrompt();
globalThis.VeskaStudentOwnerUI = Object.freeze({ prompt: owner.prompt });
