// VeskaClipboard: the suite clipboard envelope, its payload and renderings. Charts are drawn with
// the page's VeskaCharts (the editor loads the chart script before this one).
import { createClipboardApi } from '../../../../../lib/clipboard/index.js';

globalThis.VeskaClipboard = createClipboardApi({ charts: () => globalThis.VeskaCharts, scope: () => globalThis });
