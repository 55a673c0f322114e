// The preview window's desktop object: defined only when the shell's command channel exists.
import { createPreviewDesktop } from '../../lib/pages/preview.js';
import { shellApi } from '../../lib/platform/shell.js';

const shell = shellApi(globalThis);
if (shell) globalThis.veskaDesktop = createPreviewDesktop(shell);
