// The editor's text lookup: the loaded catalogue, then the English of the texts this editor shows,
// then the shared editor fallbacks.
import { createEditorText } from '../i18n/editor.js';
import { format } from '../i18n/text.js';
import { state } from './state.js';

const ENGLISH = Object.freeze({
  addPage: 'Add slide',
  apply: 'Apply',
  cancel: 'Cancel',
  commandFailed: 'The command could not be completed.',
  createProject: 'Create project',
  createNewProject: 'Create a new project',
  currentHistoryState: 'Current state',
  custom: 'Custom',
  file: 'File',
  height: 'Height',
  history: 'History',
  historyActionsObject: 'Actions: {name}',
  historyAddedObject: 'Added {name}',
  historyAddedObjects: 'Added {n} objects',
  historyAnimationObject: 'Animation: {name}',
  historyAppearanceObject: 'Appearance: {name}',
  historyContentObject: 'Content: {name}',
  historyDeletedObject: 'Deleted {name}',
  historyDeletedObjects: 'Deleted {n} objects',
  historyEditedObjects: 'Edited {n} objects',
  historyObjectSettings: 'Settings: {name}',
  historyPageEdit: 'Edited slide',
  historyPageStructure: 'Slide structure',
  historyProjectEdit: 'Edited project',
  historyProjectOpened: 'Project opened',
  historyProjectSettings: 'Presentation settings',
  historyRenamedObject: 'Renamed {name}',
  historyStatesObject: 'States: {name}',
  historyStylePresets: 'Style presets',
  historyTextStyles: 'Text styles',
  historyTransformObject: 'Transform: {name}',
  landscapeOrientation: 'Landscape',
  moreSettings: 'More Settings…',
  newProject: 'New project',
  object: 'Object',
  openEllipsis: 'Open…',
  page: 'Slide',
  pageSize: 'Slide size',
  portraitOrientation: 'Portrait',
  presenterViewUnavailable: 'Presenter View could not be opened.',
  print: 'Print',
  projectCouldNotOpen: 'Project could not be opened.',
  projectSettings: 'Properties',
  recoveryAvailable: 'A recovery copy from {time} is available. Restore it?',
  recoveryRestored: 'Recovery copy restored. Save the project to keep it.',
  recoverySaveFailed: 'Automatic recovery could not be updated.',
  redo: 'Redo',
  save: 'Save',
  saveAs: 'Save As',
  saveAsEllipsis: 'Save As…',
  screen: 'Screen',
  squareOrientation: 'Square',
  title: 'Title',
  undo: 'Undo',
  undoHistory: 'Undo history',
  untitledProject: 'Untitled project',
  width: 'Width',
});

const shared = createEditorText();

export function setEditorCatalog(catalog) {
  shared.setCatalog(catalog);
  state.translations = catalog || null;
}

export function t(key) {
  const name = String(key);
  const catalog = shared.catalog;
  if (catalog && Object.hasOwn(catalog, name) && typeof catalog[name] === 'string') return catalog[name];
  if (Object.hasOwn(ENGLISH, name)) return ENGLISH[name];
  return shared.t(name);
}

export const tf = (key, values) => format(t(key), values);
