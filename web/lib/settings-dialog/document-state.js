// The document's title and unsaved/saving/recovered/read-only flags, mirrored to the page title and the host.

function defaultHost() {
  const g = globalThis;
  if (g.veskaDesktop) return g.veskaDesktop;
  for (const name of ['hestralDesktop', 'veskaPembrixDesktop']) if (g[name]) return g[name];
  return null;
}

function fallbackLabel({ title, dirty, appName }) {
  return `${dirty ? '• ' : ''}${title}${appName ? ` — ${appName}` : ''}`;
}

export function createDocumentState(options = {}) {
  const { appName = '', getTitle, desktop, onChange } = options;
  const state = { dirty: false, saving: false, recovered: false, readOnly: false, title: '' };
  // What the page title and the host show now: every edit syncs, and only a change is written.
  let shown = { host: null, title: null, dirty: null };
  const titleText = () => {
    let t = state.title;
    if (!String(t || '').trim() && typeof getTitle === 'function') {
      try { t = getTitle(); } catch { t = ''; }
    }
    return String(t ?? '').trim() || 'Untitled';
  };
  const sync = (patch = {}) => {
    if (patch && typeof patch === 'object') {
      for (const key of ['dirty', 'saving', 'recovered', 'readOnly']) if (key in patch) state[key] = Boolean(patch[key]);
      if ('title' in patch) state.title = String(patch.title ?? '');
    }
    const title = titleText();
    const ui = globalThis.VeskaUI;
    const values = { title, appName, dirty: state.dirty, saving: state.saving, recovered: state.recovered, readOnly: state.readOnly };
    const label = ui && typeof ui.documentWindowTitle === 'function' ? ui.documentWindowTitle(values) : fallbackLabel(values);
    if (typeof document !== 'undefined' && document.title !== label) document.title = label;
    const host = desktop || defaultHost();
    if (host && shown.host !== host) shown = { host, title: null, dirty: null };
    if (host && shown.title !== title) {
      shown.title = title;
      try { const r = host.setDocumentTitle && host.setDocumentTitle(title); if (r && r.catch) r.catch(() => {}); } catch { /* host is optional */ }
    }
    if (host && shown.dirty !== state.dirty) {
      shown.dirty = state.dirty;
      try { const r = host.setDirtyState && host.setDirtyState(state.dirty); if (r && r.catch) r.catch(() => {}); } catch { /* host is optional */ }
    }
    const snapshot = Object.freeze({ ...state, title, label });
    if (typeof onChange === 'function') {
      try { onChange(snapshot); } catch { /* a listener's failure does not stop the update */ }
    }
    return snapshot;
  };
  return {
    get state() { return Object.freeze({ ...state }); },
    sync,
    setTitle: (title) => sync({ title }),
    setDirty: (dirty) => sync({ dirty }),
    setSaving: (saving) => sync({ saving }),
    setRecovered: (recovered) => sync({ recovered }),
    setReadOnly: (readOnly) => sync({ readOnly }),
    reset: () => sync({ dirty: false, saving: false, recovered: false, readOnly: false }),
  };
}
