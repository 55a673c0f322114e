// The automation hooks of program and page tests: published only on a page started for tests
// (the global flag `__VESKA_E2E__`, or the address parameter `veska-e2e` or `smoke`). They hand out
// copies of the document and the selection and run the editor's own operations, so a test reaches
// the same code a user does without clicking through the ribbon for every step.
import { deepCopy, normalizeProject } from '../model/index.js';
import { execute } from './commands.js';
import { editorGlobal } from './host.js';
import { setSelection } from './interaction/selection.js';
import { deleteSelectedObject } from './objects/delete.js';
import { loadProjectData } from './project-flows.js';
import { renderAll } from './render.js';
import { state } from './state.js';

export function testHooksWanted(global = editorGlobal()) {
  if (global.__VESKA_E2E__) return true;
  try {
    const params = new URL(global.location.href).searchParams;
    return params.has('veska-e2e') || params.has('smoke');
  } catch {
    return false;
  }
}

const selection = () => ({
  slideId: state.currentSlideId,
  scope: state.activeScope,
  primary: state.selectedObjectId,
  ids: [...(state.selectedObjectIds || [])],
});

function select(ids = [], primary = '') {
  setSelection(Array.isArray(ids) ? ids : [ids], primary);
  renderAll();
  return selection();
}

// Runs an editor command and answers the document and selection after it.
const afterCommand = async (name, payload = {}) => {
  const result = await execute(name, payload);
  return { result, project: deepCopy(state.project), selection: selection() };
};

function createClipboardTestApi() {
  return Object.freeze({
    project: () => deepCopy(state.project),
    selection,
    select,
    insert: (type, options = {}) => afterCommand('insert', { type, options }),
    copy: () => afterCommand('edit', { action: 'copy' }),
    cut: () => afterCommand('edit', { action: 'cut' }),
    paste: () => afterCommand('edit', { action: 'paste' }),
    clone: () => afterCommand('duplicate'),
    deleteSelected: () => deleteSelectedObject(),
  });
}

function createDeepAuditTestApi() {
  return Object.freeze({
    project: () => deepCopy(state.project),
    selection,
    select,
    // The editor's normalised form of a document, without loading it.
    normalize: (doc) => normalizeProject(deepCopy(doc)),
    load(doc) {
      loadProjectData(deepCopy(doc));
      return deepCopy(state.project);
    },
    insert: (type, options = {}) => afterCommand('insert', { type, options }),
    clone: () => afterCommand('duplicate'),
    deleteSelected: () => deleteSelectedObject(),
  });
}

export function publishTestHooks(global = editorGlobal()) {
  if (!testHooksWanted(global)) return false;
  global.VeskaSlidesClipboardTestApi = createClipboardTestApi();
  global.VeskaOrvaneDeepAuditTestApi = createDeepAuditTestApi();
  return true;
}
