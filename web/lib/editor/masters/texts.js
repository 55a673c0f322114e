// The texts of masters, layers, templates, layouts and notes: the loaded catalogue first, then the
// English of these texts (so they read right before any catalogue is loaded and in node tests),
// then the editor's own lookup.
import { format } from '../../i18n/text.js';
import { t } from '../i18n.js';
import { state } from '../state.js';

const ENGLISH = Object.freeze({
  masterPageName: 'Master slide name',
  save: 'Save',
  rename: 'Rename',
  create: 'Create',
  name: 'Name',
  none: 'None',
  master: 'Master',
  slide: 'Slide',
  pageUsesMaster: 'Slide: {name}',
  editingMaster: 'Editing: {name}',
  keepAboveSlideContent: 'Keep on top',
  releaseMasterOverride: 'Release Master Override',
  masterOverrideCreated: 'Master object overridden on this slide.',
  masterOverrideReleased: 'Master override released.',
  overrideMasterObjectOnPage: 'Override on Slide',
  masterOverrideShortcutHint: 'Ctrl/Cmd + Shift + click',
  masterObjectMenu: 'Master object menu',
  pageNumber: 'Slide {n}',
  pageNumberEditNotice: 'Dynamic slide number: formatting is editable; the displayed number is generated automatically.',
  blendingMode: 'Blending mode',
  selectLayerForBlend: 'Select a layer',
  normal: 'Normal',
  noLayers: 'No layers on this slide.',
  noLayersMatch: 'No layers match the search.',
  exitIsolation: 'Exit isolation',
  group: 'Group',
  selectedObjects: 'Selected objects: {n}',
  pageTemplates: 'Slide templates',
  pageTemplateSize: '{width} × {height} · {n} objects',
  savePageAsTemplate: 'Save as template',
  pageTemplateNamePrompt: 'Slide template name:',
  pageTemplateSaved: 'Slide template saved.',
  pageTemplateSaveFailed: 'The slide template library could not be saved.',
  noPageTemplates: 'No slide templates yet.',
  pageTemplateInserted: 'Slide created from template.',
  pageTemplateRenamed: 'Slide template renamed.',
  pageTemplateUpdated: 'Slide template updated from the current slide.',
  deletePageTemplate: 'Delete slide template',
  deletePageTemplateConfirm: 'Delete slide template “{name}”?',
  updatePageTemplate: 'Update from current slide',
  insert: 'Insert',
  slideDefault: 'Slide {n}',
  newLayout: 'New Layout',
  layoutDefaultName: 'Layout {n}',
  layoutCanvasEditMode: 'Layout editing mode',
  selectLayoutFirst: 'Select a slide layout first.',
  clickToInsert: 'Click to insert',
  dragToEditLayout: 'Drag to move · corner to resize',
  duplicate: 'Duplicate',
  done: 'Done',
  delete: 'Delete',
  text: 'Text',
  image: 'Image',
  chart: 'Chart',
  table: 'Table',
  title: 'Title',
  subtitle: 'Subtitle',
  outline: 'Outline',
  object: 'Object',
  header: 'Header',
  footer: 'Footer',
  'date-time': 'Date and time',
  'page-number': 'Slide number',
  graphic: 'Graphic',
  speakerNotes: 'Speaker notes',
});

export function mt(key) {
  const name = String(key);
  const catalog = state.translations;
  if (catalog && Object.hasOwn(catalog, name) && typeof catalog[name] === 'string') return catalog[name];
  if (Object.hasOwn(ENGLISH, name)) return ENGLISH[name];
  return t(name);
}

export const mtf = (key, values) => format(mt(key), values);

// The name of a slide-number field: the slide text of a position, the position shown as "#"
// because the field shows the number of whatever slide it is drawn on.
export const slideNumberFieldName = () => mtf('pageNumber', { n: '#' });

// The names of the placeholder kinds that the catalogues have no text for, in the interface
// languages besides English.
const KIND_NAMES = Object.freeze({
  hr: Object.freeze({
    subtitle: 'Podnaslov', outline: 'Sadržaj', header: 'Zaglavlje', footer: 'Podnožje',
    'date-time': 'Datum i vrijeme', graphic: 'Grafika',
  }),
  sl: Object.freeze({
    subtitle: 'Podnaslov', outline: 'Oris', header: 'Glava', footer: 'Noga',
    'date-time': 'Datum in čas', graphic: 'Grafika',
  }),
});

// The page's interface language (its `lang`, set with every language load).
function interfaceLanguage() {
  const lang = globalThis.document?.documentElement?.lang || '';
  return lang.toLowerCase().split('-')[0];
}

// The catalogue text of a placeholder kind; a kind the catalogue has no text for is named in the
// interface language all the same.
export function kindLabel(kind) {
  if (kind === 'page-number') return slideNumberFieldName();
  const keys = { 'date-time': 'dateTime' };
  const key = keys[kind] || kind;
  const catalog = state.translations;
  if (catalog && typeof catalog[key] === 'string') return catalog[key];
  const own = KIND_NAMES[interfaceLanguage()];
  if (own && Object.hasOwn(own, kind)) return own[kind];
  return ENGLISH[kind] || String(kind);
}
