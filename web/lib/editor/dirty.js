// The unsaved-changes flag and its reflection in the window title, through the document-state
// object of the settings module (which forwards title and flag to the host).
import { bridge, editorGlobal } from './host.js';
import { notifyRibbonState } from './ribbon-state.js';
import { els, state } from './state.js';

export const APP_NAME = 'Veska Orvane';

export function projectTitle() {
  const title = state.project?.metadata?.title;
  return typeof title === 'string' && title.trim() ? title : 'Presentation';
}

// The document-state object, made on first use; null while no settings module is loaded.
export function slidesDocumentState() {
  if (state.hestralDocumentState) return state.hestralDocumentState;
  const global = editorGlobal();
  const settings = global.VeskaSettings || global.VeskaHestralSettings;
  if (!settings || typeof settings.createDocumentState !== 'function') return null;
  state.hestralDocumentState = settings.createDocumentState({
    appName: APP_NAME,
    getTitle: projectTitle,
    desktop: bridge() || undefined,
  });
  return state.hestralDocumentState;
}

export function setDirty(value = true) {
  state.dirty = Boolean(value);
  els.saveProjectButton?.classList?.toggle?.('dirty', state.dirty);
  const documentState = slidesDocumentState();
  if (documentState) {
    documentState.sync({ title: projectTitle(), dirty: state.dirty });
  } else {
    const global = editorGlobal();
    const ui = global.VeskaUI;
    if (global.document && ui && typeof ui.documentWindowTitle === 'function') {
      const label = ui.documentWindowTitle({ title: projectTitle(), appName: APP_NAME, dirty: state.dirty });
      if (global.document.title !== label) global.document.title = label;
    }
    const host = bridge();
    try {
      host?.setDocumentTitle?.(projectTitle());
      host?.setDirtyState?.(state.dirty);
    } catch {
      // The host is optional.
    }
  }
  notifyRibbonState();
}
