// The find-and-replace panel over slide names and object texts.
import { createSearchReplaceController } from '../../ui/search.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { t } from '../i18n.js';
import { exitIsolation, setSelection } from '../interaction/selection.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { presentationSearchEntries, replaceObjectRange, replaceObjectSearchText, replacePlainTextRange } from './search-text.js';

let lastHit = null;
let bound = false;
let mode = 'find';

const query = () => String(els.presentationFindInput?.value ?? '');
const replacement = () => String(els.presentationReplaceInput?.value ?? '');
const searchOptions = () => ({
  matchCase: Boolean(els.presentationFindMatchCase?.checked),
  wholeWords: Boolean(els.presentationFindWholeWords?.checked),
  scope: 'all',
});

// A changed chart is brought back into its normal form through the document normaliser.
const hooks = {
  normalizeChart: () => {},
  normalizeAddress: (value) => {
    const text = String(value ?? '').trim();
    if (!text) return '';
    return /^https?:\/\//i.test(text) ? text : `https://${text.replace(/^\/+/, '')}`;
  },
};

function entries() {
  return presentationSearchEntries(state.project).map((entry) => ({
    ...entry,
    replace: (find, value, options) => {
      if (entry.kind === 'slide') {
        const holder = { name: String(entry.slide.name ?? '') };
        const count = replaceObjectSearchText(holder, find, value, options);
        if (count) entry.slide.name = holder.name;
        return count;
      }
      return replaceObjectSearchText(entry.object, find, value, options, hooks);
    },
  }));
}

// The hit remembers the document it was found in: after a load or an undo the document is another
// object, and a Replace then searches again instead of editing an object no longer shown.
function selectHit(hit) {
  lastHit = { ...hit, project: state.project };
  const { entry } = hit;
  state.currentSlideId = entry.slideId;
  state.selectedSlideIds = new Set([entry.slideId]);
  state.activeScope = 'slide';
  if (state.isolationContext) exitIsolation();
  if (entry.kind === 'object' && entry.objectId) setSelection([entry.objectId], entry.objectId);
  else setSelection([]);
  renderAll();
  notifyRibbonState();
}

const controller = createSearchReplaceController({
  getEntries: entries,
  onSelect: selectHit,
  onChanged: () => {
    commitHistory();
    renderAll();
  },
});

export function resetPresentationSearch() {
  controller.reset();
  lastHit = null;
  if (els.presentationFindStatus) els.presentationFindStatus.textContent = '';
}

function showStatus(hit) {
  if (els.presentationFindStatus) els.presentationFindStatus.textContent = hit ? `${hit.index + 1} / ${hit.total}` : '0 / 0';
}

export function presentationFindStep(direction = 1) {
  const text = query();
  if (!text.trim()) {
    resetPresentationSearch();
    return null;
  }
  const hit = direction < 0 ? controller.findPrevious(text, searchOptions()) : controller.findNext(text, searchOptions());
  showStatus(hit);
  if (!hit) showToast(t('noCommandResults'), 'error');
  return hit;
}

export function replaceCurrentPresentationSearch() {
  if (lastHit && lastHit.project !== state.project) resetPresentationSearch();
  const hit = lastHit || presentationFindStep(1);
  if (!hit) return false;
  if (!replacePresentationSearchHit(hit, replacement())) return false;
  commitHistory();
  renderAll();
  resetPresentationSearch();
  presentationFindStep(1);
  return true;
}

export function replacePresentationSearchHit(hit, value) {
  const { entry, range } = hit || {};
  if (!entry || !range) return false;
  if (entry.kind === 'slide') {
    entry.slide.name = replacePlainTextRange(entry.slide.name, range, value);
    return true;
  }
  return replaceObjectRange(entry.object, range, value, hooks);
}

export function replaceAllPresentationSearch() {
  const text = query();
  if (!text.trim()) return 0;
  const { count } = controller.replaceAll(text, replacement(), searchOptions());
  resetPresentationSearch();
  if (count) showToast(`${t('replaceAll')}: ${count}`);
  else showToast(t('noCommandResults'), 'error');
  return count;
}

function setMode(next) {
  mode = next === 'replace' ? 'replace' : 'find';
  const panel = els.presentationFindPanel;
  for (const tab of panel?.querySelectorAll('[data-find-mode]') || []) {
    const active = tab.dataset.findMode === mode;
    tab.classList.toggle('active', active);
    tab.setAttribute('aria-selected', active ? 'true' : 'false');
  }
  for (const id of ['presentationReplaceField', 'presentationReplaceActions']) {
    if (!els[id]) continue;
    els[id].hidden = mode !== 'replace';
    els[id].classList.toggle('hidden', mode !== 'replace');
  }
}

export function closePresentationSearch() {
  const panel = els.presentationFindPanel;
  if (!panel) return;
  panel.hidden = true;
  panel.classList.add('hidden');
}

function bindPanel() {
  if (bound) return;
  bound = true;
  const panel = els.presentationFindPanel;
  for (const tab of panel.querySelectorAll('[data-find-mode]')) tab.addEventListener('click', () => setMode(tab.dataset.findMode));
  els.presentationFindClose?.addEventListener('click', closePresentationSearch);
  els.presentationFindNext?.addEventListener('click', () => presentationFindStep(1));
  els.presentationFindPrevious?.addEventListener('click', () => presentationFindStep(-1));
  els.presentationReplaceCurrent?.addEventListener('click', () => replaceCurrentPresentationSearch());
  els.presentationReplaceAll?.addEventListener('click', () => replaceAllPresentationSearch());
  els.presentationFindInput?.addEventListener('input', resetPresentationSearch);
  els.presentationFindMatchCase?.addEventListener('change', resetPresentationSearch);
  els.presentationFindWholeWords?.addEventListener('change', resetPresentationSearch);
  els.presentationFindInput?.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      presentationFindStep(event.shiftKey ? -1 : 1);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      closePresentationSearch();
    }
  });
  els.presentationReplaceInput?.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      closePresentationSearch();
    }
  });
}

export function openPresentationSearchDialog(requested = 'find') {
  const panel = els.presentationFindPanel;
  if (!state.project || !panel) return false;
  bindPanel();
  resetPresentationSearch();
  setMode(requested);
  panel.hidden = false;
  panel.classList.remove('hidden');
  const global = editorGlobal();
  const focus = () => {
    els.presentationFindInput?.focus();
    els.presentationFindInput?.select();
  };
  if (typeof global.requestAnimationFrame === 'function') global.requestAnimationFrame(focus);
  else focus();
  return true;
}

export const findTextInProject = () => openPresentationSearchDialog('find');
export const replaceTextOnCurrentSlide = () => openPresentationSearchDialog('replace');

// Thin calls for automation.
export const searchTestApi = Object.freeze({
  open: (requested) => openPresentationSearchDialog(requested),
  find: (text, direction = 1) => {
    if (els.presentationFindInput) els.presentationFindInput.value = String(text ?? '');
    return presentationFindStep(direction);
  },
  replaceCurrent: (value) => {
    if (els.presentationReplaceInput) els.presentationReplaceInput.value = String(value ?? '');
    return replaceCurrentPresentationSearch();
  },
  replaceAll: (value) => {
    if (els.presentationReplaceInput) els.presentationReplaceInput.value = String(value ?? '');
    return replaceAllPresentationSearch();
  },
  project: () => JSON.parse(JSON.stringify(state.project)),
});
