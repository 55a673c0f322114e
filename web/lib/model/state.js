// The editor state that the document accessors read: the current document, the current slide id, the
// active master id and the active scope. The editor binds its own module variables with
// bindModelState; until then (and in tests) a small store set by setModelState is used.

const store = { project: null, currentSlideId: '', activeMasterId: '', activeScope: 'slide' };

let binding = {
  getProject: () => store.project,
  getCurrentSlideId: () => store.currentSlideId,
  getActiveMasterId: () => store.activeMasterId,
  setActiveMasterId: (id) => { store.activeMasterId = id; },
  getActiveScope: () => store.activeScope,
};

export function bindModelState(getters) {
  binding = { ...binding, ...(getters || {}) };
}

export function setModelState(values) {
  Object.assign(store, values || {});
}

export function currentProject() {
  return binding.getProject() || null;
}

export function currentSlideId() {
  return binding.getCurrentSlideId() || '';
}

export function activeMasterId() {
  return binding.getActiveMasterId() || '';
}

export function setActiveMasterId(id) {
  binding.setActiveMasterId(id);
}

export function activeScope() {
  const scope = binding.getActiveScope();
  return scope === 'master' || scope === 'masterTop' ? scope : 'slide';
}
