// The catalogue texts of the object, page and arrange operations: the loaded catalogue first, then
// the English of these texts (so notices read right before any catalogue is loaded), then the
// editor's own lookup.
import { format } from '../../i18n/text.js';
import { t } from '../i18n.js';
import { state } from '../state.js';

const ENGLISH = Object.freeze({
  objectDefault: '{type} {n}',
  text: 'Text',
  formula: 'Formula',
  chart: 'Chart',
  shape: 'Shape',
  path: 'Path',
  line: 'Line',
  flowchart: 'Flowchart',
  comment: 'Comment',
  web: 'Web page',
  connector: 'Connector',
  table: 'Table',
  image: 'Image',
  video: 'Video',
  audio: 'Audio',
  flowProcess: 'Process',
  flowDecision: 'Decision',
  flowStartEnd: 'Start / End',
  flowData: 'Input / Output',
  flowDocument: 'Document',
  flowDatabase: 'Database',
  chooseStartEnd: 'Select two objects first to connect them, or choose From and To in Properties.',
  drawTextHint: 'Drag on the slide to draw a text box.',
  presentationProtected: 'Presentation is protected.',
  groupedObjects: 'Objects grouped.',
  ungroupedObjects: 'Objects ungrouped.',
  unlinkTextBeforeCurves: 'Unlink linked text frames before converting text to curves.',
  textToCurvesFailed: 'Text could not be converted to curves.',
  textConvertedToCurves: 'Text converted to curves.',
  invalidUrl: 'Enter a valid http or https URL.',
  webPage: 'URL',
  insert: 'Insert',
  apply: 'Apply',
  cancel: 'Cancel',
  delete: 'Delete',
  close: 'Close',
  barcode: 'Barcode',
  content: 'Content',
  editComment: 'Edit Comment',
  commentPlaceholder: 'Type a comment…',
  editFormula: 'Edit formula',
  formulaHelp: 'Enter a LaTeX expression, for example: x^2 + y^2 = r^2 or \\frac{a}{b}.',
  slideDefault: 'Slide {n}',
  mediaTooLarge: 'The file is too large to embed in the project.',
  mediaLoadFailed: 'The file could not be loaded.',
});

export function txt(key) {
  const name = String(key);
  const catalog = state.translations;
  if (catalog && Object.hasOwn(catalog, name) && typeof catalog[name] === 'string') return catalog[name];
  if (Object.hasOwn(ENGLISH, name)) return ENGLISH[name];
  return t(name);
}

export const txtf = (key, values) => format(txt(key), values);
