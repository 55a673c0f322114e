// The catalogue texts of canvas interaction and text editing: the loaded catalogue first, then the
// English of these texts (so notices and labels read right before any catalogue is loaded), then
// the editor's own lookup.
import { format } from '../../i18n/text.js';
import { t } from '../i18n.js';
import { state } from '../state.js';

const ENGLISH = Object.freeze({
  snapLeft: 'Left',
  snapCenter: 'Center',
  snapRight: 'Right',
  snapTop: 'Top',
  snapMiddle: 'Middle',
  snapBottom: 'Bottom',
  aligned: 'Aligned',
  dragGuide: 'Guide: {position}',
  deleteGuide: 'Delete guide',
  verticalGuide: 'Vertical',
  horizontalGuide: 'Horizontal',
  noGuides: 'No project guides.',
  cropImage: 'Crop Image',
  cropReset: 'Reset Crop',
  cropDone: 'Done',
  presentationProtected: 'Presentation is protected.',
  pageNumberEditHint: 'Dynamic slide number: formatting is editable; the displayed number is generated automatically.',
  selectTextForCharacterStyle: 'Select text before applying a Character Style.',
  selectTextForLink: 'Select some text before adding a link.',
  invalidLinkUrl: 'Enter a valid http, https, mailto or anchor URL.',
  linkInsertFailed: 'The selected text could not be converted to a link.',
  mixed: 'Mixed',
});

export function itx(key) {
  const name = String(key);
  const catalog = state.translations;
  if (catalog && Object.hasOwn(catalog, name) && typeof catalog[name] === 'string') return catalog[name];
  if (Object.hasOwn(ENGLISH, name)) return ENGLISH[name];
  return t(name);
}

export const itxf = (key, values) => format(itx(key), values);
