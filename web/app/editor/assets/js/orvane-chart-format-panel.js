// VeskaDocumentChartFormatPanel: the Format Chart side panel of the editor.
import { create } from '../../../../lib/editor/chart-format/panel.js';

globalThis.VeskaDocumentChartFormatPanel = Object.freeze({ create });
