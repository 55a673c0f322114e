// The print window's page script: lays out the print payload and opens the print dialog.
import { runPrintPage } from '../../../../lib/export/print-page.js';
import { shellApi } from '../../../../lib/platform/shell.js';

runPrintPage({ global: globalThis, shell: shellApi(globalThis) });
