// The editor's native export glue (`VeskaOrvaneNativeExport`): PDF, print and slide images
// through the desktop shell. In a plain browser there is no shell and nothing is defined.
import { createNativeExport } from '../../../../lib/export/glue.js';
import { shellApi } from '../../../../lib/platform/shell.js';

const shell = shellApi(globalThis);
if (shell) globalThis.VeskaOrvaneNativeExport = createNativeExport({ global: globalThis, shell });
