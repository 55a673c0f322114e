// The recording window's desktop object: defined only in the desktop program's recording window
// (the shell's command channel exists and the page runs with record=1).
import { createRecordingDesktop } from '../../lib/recording/desktop.js';

const desktop = createRecordingDesktop(globalThis);
if (desktop) globalThis.veskaDesktop = Object.freeze(desktop);
