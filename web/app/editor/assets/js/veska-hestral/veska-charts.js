// VeskaCharts: the chart model, scenes and SVG renderer shared by the editor and the players.
// The chart editor dialog adds its operations through web/lib/charts/editor/index.js.
import { createChartsApi } from '../../../../../lib/charts/index.js';
import * as editor from '../../../../../lib/charts/editor/index.js';

globalThis.VeskaCharts = createChartsApi({ ...editor });
