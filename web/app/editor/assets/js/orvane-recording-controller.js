// The editor's "Record Presentation" dialog and the recording controls of the ribbon.
import { createRecordingController } from '../../../../lib/recording/controller.js';

const controller = createRecordingController(globalThis);
controller.install();
globalThis.VeskaOrvaneRecordingController = Object.freeze({
  run: (command) => controller.runCommand(command),
  open: () => controller.openDialog(),
  close: () => controller.closeDialog(),
});
