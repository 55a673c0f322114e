// The undo and redo controls and the undo-history popover (`historyPopover` with `historyList` and
// `historyCountLabel`). Choosing an entry is bound by the event wiring (restoreHistory).
import { editorGlobal } from './host.js';
import { t } from './i18n.js';
import { notifyRibbonState } from './ribbon-state.js';
import { els, qa, state } from './state.js';
import { setNodeText } from './canvas/dom.js';

const UNDO_SELECTOR = '[data-slides-command="history-undo"], [data-slides-command="undo"]';
const REDO_SELECTOR = '[data-slides-command="history-redo"], [data-slides-command="redo"]';
const HISTORY_SELECTOR = '[data-slides-command="history-show"]';

function timeText(time) {
  const date = new Date(Number(time) || 0);
  try {
    return date.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' });
  } catch {
    return `${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`;
  }
}

// Until the style sheets carry the popover's entries, they are laid out here.
const ENTRY_STYLE = Object.freeze({
  display: 'flex', justifyContent: 'space-between', gap: '12px', width: '100%', minHeight: '28px', padding: '0 8px',
  border: '0', borderRadius: '5px', background: 'transparent', color: 'var(--text)', font: 'inherit',
  textAlign: 'left', alignItems: 'center', cursor: 'pointer',
});

export function renderHistoryList() {
  const list = els.historyList;
  const doc = editorGlobal().document;
  if (els.historyCountLabel) {
    setNodeText(els.historyCountLabel, `${state.historyIndex + 1}/${state.history.length}`);
  }
  if (!list || !doc) return;
  // The entries are drawn while the list is shown (showing it draws them), not with every edit.
  const popover = els.historyPopover;
  if (popover && (popover.hidden || popover.classList.contains('hidden'))) return;
  list.replaceChildren();
  state.historyMeta.forEach((meta, index) => {
    const button = doc.createElement('button');
    button.type = 'button';
    button.className = 'history-entry';
    Object.assign(button.style, ENTRY_STYLE);
    if (index === state.historyIndex) {
      button.classList.add('current');
      button.setAttribute('aria-current', 'true');
      button.style.background = 'rgba(245, 132, 11, .14)';
      button.style.fontWeight = '600';
    } else if (index > state.historyIndex) {
      button.classList.add('future');
      button.style.color = 'var(--muted)';
    }
    button.dataset.historyIndex = String(index);
    const label = doc.createElement('span');
    label.className = 'history-entry-label';
    label.textContent = meta?.label || '';
    const time = doc.createElement('span');
    time.className = 'history-entry-time';
    time.textContent = timeText(meta?.time);
    time.style.color = 'var(--muted)';
    time.style.fontSize = '11px';
    button.append(label, time);
    list.append(button);
  });
}

// The controls last set and what they were set to: the page is searched for them again only when
// none was found, or one of them left the page (searching a page with a long page list or a crowded
// slide costs milliseconds: 10 ms on a 500-object slide in Chromium); controls come with the ribbon,
// whose rebuild takes the old ones out. A change of state writes to the controls found.
let shown = { key: '', doc: null, found: [] };

export function refreshHistoryControls() {
  const doc = editorGlobal().document;
  const canUndo = state.historyIndex > 0;
  const canRedo = state.historyIndex >= 0 && state.historyIndex < state.history.length - 1;
  const canShow = state.history.length > 1;
  const key = `${canUndo}${canRedo}${canShow}`;
  const search = doc && (shown.doc !== doc || !shown.found.length || shown.found.some(([button]) => !button.isConnected));
  if (doc && (search || shown.key !== key)) {
    const found = search
      ? [[UNDO_SELECTOR, 'undo'], [REDO_SELECTOR, 'redo'], [HISTORY_SELECTOR, 'show']].flatMap(([selector, kind]) => qa(selector, doc).map((button) => [button, kind]))
      : shown.found;
    const on = { undo: canUndo, redo: canRedo, show: canShow };
    // Written only when it changes: setting `disabled` again restyles the control all the same.
    for (const [button, kind] of found) {
      if (button.disabled !== !on[kind]) button.disabled = !on[kind];
      if (button.classList.contains('btn') && button.style.opacity !== (on[kind] ? '' : '0.45')) button.style.opacity = on[kind] ? '' : '.45';
    }
    shown = { key, doc, found };
  }
  renderHistoryList();
  notifyRibbonState();
}

// The undo, redo and history controls where the page has them, the list and the ribbon.
export const updateUndoRedo = () => refreshHistoryControls();

export function hideHistoryPopover() {
  const popover = els.historyPopover;
  if (!popover || popover.hidden) return;
  popover.hidden = true;
  popover.classList.add('hidden');
}

// Opens the popover under `anchor` (the history button when there is one), or closes it.
export function toggleHistoryPopover(anchor) {
  const popover = els.historyPopover;
  if (!popover) return false;
  if (!popover.hidden) {
    hideHistoryPopover();
    return true;
  }
  popover.hidden = false;
  popover.classList.remove('hidden');
  renderHistoryList();
  popover.setAttribute('aria-label', t('undoHistory'));
  const global = editorGlobal();
  const target = anchor || global.document?.querySelector?.(HISTORY_SELECTOR);
  const rect = target?.getBoundingClientRect?.();
  const width = Math.min(286, Math.max(160, popover.offsetWidth || 240));
  const viewWidth = global.innerWidth || 1024;
  const left = rect ? Math.min(Math.max(6, rect.left), viewWidth - width - 6) : 6;
  popover.style.left = `${left}px`;
  popover.style.top = `${rect ? rect.bottom + 4 : 48}px`;
  popover.style.width = `${width}px`;
  popover.querySelector('.history-entry.current')?.scrollIntoView?.({ block: 'nearest' });
  return true;
}
