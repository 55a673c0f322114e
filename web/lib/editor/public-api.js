// `VeskaSlidesEditor`, the editor's public object, published once start-up has rendered.
import { deepCopy } from '../model/index.js';
import { execute, hasCommand } from './commands.js';
import { commitHistory } from './history.js';
import { editorGlobal, logError } from './host.js';
import { notifyRibbonState, ribbonSelectionState } from './ribbon-state.js';
import { currentUiTheme } from './theme.js';
import { showToast } from './toast.js';
import { state } from './state.js';
import { renderRulers } from './canvas/ruler-view.js';

// Members whose work belongs to later sections of the editor (insert link, symbol picker, QR
// codes, barcodes, the workspace's tool check); each section installs its own.
const members = {
  insertLink: () => false,
  openSymbolPicker: () => false,
  createQrCode: () => false,
  createBarcode: () => false,
  toolAllowed: () => true,
};

export function setEditorApiMember(name, fn) {
  if (Object.hasOwn(members, name) && typeof fn === 'function') members[name] = fn;
}

const isObject = (value) => Boolean(value) && typeof value === 'object' && !Array.isArray(value);

export function editorState() {
  return {
    ready: true,
    theme: currentUiTheme(),
    activeTool: state.activeTool,
    inkColor: state.inkColor,
    ...ribbonSelectionState(),
  };
}

export function createEditorApi() {
  return Object.freeze({
    execute: (command, payload = {}) => execute(command, payload),
    getState: () => editorState(),
    // Answers once the insert has run (a promise of true), with the rulers and the ribbon
    // showing its outcome.
    async insertObject(type, options = {}) {
      if (!members.toolAllowed(type) || !hasCommand('insert')) return false;
      try {
        await execute('insert', { type, options: isObject(options) ? options : {} });
      } catch (error) {
        logError('[Veska Orvane] insert failed:', error);
      }
      renderRulers();
      notifyRibbonState();
      return true;
    },
    insertLink: () => members.insertLink(),
    openSymbolPicker(anchor) {
      if (!anchor) return false;
      return members.openSymbolPicker(anchor) !== false;
    },
    createQrCode: () => members.createQrCode(),
    createBarcode: () => members.createBarcode(),
    getProjectSnapshot: () => deepCopy(state.project),
    setPresentationRecording(metadata) {
      if (!state.project) return false;
      if (isObject(metadata)) state.project.recording = deepCopy(metadata);
      else delete state.project.recording;
      commitHistory('');
      notifyRibbonState();
      return true;
    },
    clearPresentationRecording() {
      if (!state.project) return false;
      if (state.project.recording !== null) {
        state.project.recording = null;
        commitHistory('');
        notifyRibbonState();
      }
      return true;
    },
    getPresentationRecording: () => state.project?.recording,
    getPresentationId: () => state.project?.metadata?.id,
    refresh() {
      notifyRibbonState();
      return { ready: true, ...ribbonSelectionState() };
    },
    // Other page modules (the settings dialog) report their outcomes through the editor's notices.
    showToast: (message, type, duration) => showToast(message, type, duration),
  });
}

export function publishEditorApi() {
  const global = editorGlobal();
  const api = createEditorApi();
  global.VeskaSlidesEditor = api;
  return api;
}
