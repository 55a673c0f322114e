// The Layers panel: the objects of the scope being edited, highest first, with selection from the
// rows, renaming, visibility and lock toggles, isolation of groups, the blend mode of a single
// selection, the scope switch, the isolation breadcrumb and reordering by dragging rows.
import { enforceTextPathLayerOrder } from '../linked/text-path-order.js';
import { BLEND_MODES, normalizeBlendMode } from '../../model/colors.js';
import { finiteNumber, isPlainObject } from '../../model/util.js';
import { htmlNode, setNodeText } from '../canvas/dom.js';
import { addCanvasHook } from '../canvas/hooks.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import {
  activeObjects, enterIsolationForObject, exitIsolation, getObjectGroupIds, groupDisplayLabel, isolationAllowsObject,
  isolationBreadcrumbItems, selectedMovementObjects, selectedObjects, setIsolationFromBreadcrumb, setSelection,
} from '../interaction/selection.js';
import { fitCanvasToWindowNextFrame } from '../canvas/viewport.js';
import { renderAll, renderCanvas } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { setAttribute, setProperty, toggleClass } from '../../ui/writes.js';
import { editedMasterPage } from './masters.js';
import { reorderByDrop } from './logic.js';
import { mt } from './texts.js';

const TYPE_ICONS = Object.freeze({
  text: 'type', formula: 'sigma', image: 'image', shape: 'square', path: 'pencil-ruler', flowchart: 'git-branch',
  connector: 'route', table: 'table-2', line: 'minus', video: 'video', audio: 'audio-lines',
});
export const layerTypeIcon = (type) => TYPE_ICONS[type] || 'square';

const num = (value) => finiteNumber(value) ?? 0;
const humanise = (mode) => mode.split('-').map((word, i) => (i === 0 ? word[0].toUpperCase() + word.slice(1) : word)).join(' ');

function iconSpan(doc, name) {
  const span = htmlNode(doc, 'span', 'layer-icon');
  const svg = editorGlobal().VeskaIcons?.svg?.(name);
  if (svg) span.innerHTML = svg;
  else span.dataset.lucide = name;
  return span;
}

function iconButton(doc, className, icon, title, data) {
  const node = htmlNode(doc, 'button', `icon-button ${className}`);
  node.type = 'button';
  node.title = title;
  node.setAttribute('aria-label', title);
  Object.assign(node.dataset, data);
  node.append(iconSpan(doc, icon));
  return node;
}

// The rows of the active scope: the objects isolation allows and the filter matches, highest first.
export function layerRowObjects(objects = activeObjects(), filter = state.layerFilter) {
  const needle = String(filter || '').trim().toLowerCase();
  return objects
    .filter((object) => isPlainObject(object) && isolationAllowsObject(object))
    .filter((object) => !needle || `${object.name || ''} ${object.type || ''}`.toLowerCase().includes(needle))
    .sort((a, b) => num(b.z) - num(a.z));
}

function renderScopeSwitch() {
  const node = els.scopeSwitch;
  if (!node) return;
  const doc = node.ownerDocument;
  const current = state.activeScope || 'slide';
  if (!node.querySelector('[data-scope]')) {
    for (const [scope, key] of [['slide', 'slide'], ['master', 'master'], ['masterTop', 'keepAboveSlideContent']]) {
      const b = htmlNode(doc, 'button', 'scope-button', mt(key));
      b.type = 'button';
      b.dataset.scope = scope;
      node.append(b);
    }
  }
  for (const b of node.querySelectorAll('[data-scope]')) {
    const on = b.dataset.scope === current;
    toggleClass(b, 'active', on);
    setAttribute(b, 'aria-pressed', on ? 'true' : 'false');
  }
}

export function renderLayersBreadcrumb() {
  const node = els.layersBreadcrumb;
  if (!node) return;
  const doc = node.ownerDocument;
  const isolated = isPlainObject(state.isolationContext) && state.isolationContext.id;
  setProperty(node, 'hidden', !isolated);
  if (!isolated) {
    if (node.firstChild) node.replaceChildren();
    return;
  }
  node.replaceChildren();
  const items = isolationBreadcrumbItems();
  items.forEach((item, index) => {
    if (index) node.append(iconSpan(doc, 'chevron-right'));
    const b = htmlNode(doc, 'button', 'breadcrumb-button', item.label);
    b.type = 'button';
    b.dataset.isolationBreadcrumbKind = item.kind;
    b.dataset.isolationBreadcrumbId = item.id;
    if (index === items.length - 1) b.classList.add('current');
    node.append(b);
  });
  const exit = htmlNode(doc, 'button', 'btn breadcrumb-exit', mt('exitIsolation'));
  exit.type = 'button';
  exit.dataset.exitIsolation = '';
  node.append(exit);
}

function renderBlendSelect() {
  const select = els.layerBlendModeSelect;
  if (!select) return;
  const doc = select.ownerDocument;
  if (select.options.length !== BLEND_MODES.length) {
    select.replaceChildren(...BLEND_MODES.map((mode) => {
      const option = doc.createElement('option');
      option.value = mode;
      option.textContent = mode === 'normal' ? mt('normal') : humanise(mode);
      return option;
    }));
  }
  const selected = selectedObjects(activeObjects());
  const single = selected.length === 1 ? selected[0] : null;
  setProperty(select, 'disabled', !single);
  if (single) {
    const mode = normalizeBlendMode(single.style?.blendMode);
    setProperty(select, 'value', mode);
    setProperty(select, 'title', `${mt('blendingMode')}: ${select.selectedOptions[0]?.textContent || mode}`);
  } else {
    setProperty(select, 'value', 'normal');
    setProperty(select, 'title', mt('selectLayerForBlend'));
  }
}

// Watches the layer list come into view (the pane shown by any path) to build its rows then; false
// where the page cannot watch, and the rows are built at once.
let layersWatch = null;
function watchLayersShown(list) {
  const Observer = editorGlobal().IntersectionObserver;
  if (typeof Observer !== 'function') return false;
  if (layersWatch?.list !== list) {
    layersWatch?.observer.disconnect();
    const observer = new Observer((entries) => {
      if (entries.some((entry) => entry.isIntersecting) && layersPaneOpen()) renderLayers();
    });
    observer.observe(list);
    layersWatch = { list, observer };
  }
  return true;
}

export function renderLayers() {
  const list = els.layersList;
  renderScopeSwitch();
  renderLayersBreadcrumb();
  renderBlendSelect();
  // A label being renamed keeps its row until the rename ends.
  if (!list || !state.project || renaming) return;
  // The rows are built while the pane is on screen; a hidden pane builds them when it shows.
  if (!layersPaneOpen() && watchLayersShown(list)) return;
  const doc = list.ownerDocument;
  const objects = activeObjects();
  const rows = layerRowObjects(objects);
  const selected = state.selectedObjectIds instanceof Set ? state.selectedObjectIds : new Set();
  list.replaceChildren();
  if (!rows.length) {
    list.append(htmlNode(doc, 'div', 'layers-empty', String(state.layerFilter || '').trim() ? mt('noLayersMatch') : mt('noLayers')));
    return;
  }
  for (const object of rows) {
    const row = htmlNode(doc, 'div', 'layer-row');
    row.dataset.objectId = object.id;
    if (selected.has(object.id)) row.classList.add('active');
    if (object.groupId) row.classList.add('grouped-layer');
    const handle = htmlNode(doc, 'span', 'layer-drag');
    handle.dataset.layerDrag = '';
    handle.draggable = true;
    handle.append(iconSpan(doc, layerTypeIcon(object.type)));
    const nameCell = htmlNode(doc, 'span', 'layer-name-cell');
    nameCell.draggable = true;
    const label = htmlNode(doc, 'span', 'layer-name', object.name || object.type);
    label.dataset.layerName = '';
    nameCell.append(label);
    if (object.groupId) {
      const badge = iconSpan(doc, 'group');
      badge.classList.add('layer-group-badge');
      badge.title = groupDisplayLabel(object.groupId, objects);
      nameCell.append(badge);
    }
    if (object.masterOverrideOf) {
      const badge = htmlNode(doc, 'span', 'layer-override-badge', 'M');
      badge.title = mt('releaseMasterOverride');
      nameCell.append(badge);
    }
    row.append(handle, nameCell);
    row.append(object.groupId
      ? iconButton(doc, 'layer-isolate', 'maximize', mt('group'), { layerIsolate: '' })
      : htmlNode(doc, 'span', 'layer-spacer'));
    row.append(iconButton(doc, 'layer-visible', object.visible === false ? 'eye-off' : 'eye', object.visible === false ? 'Show' : 'Hide', { layerVisible: '' }));
    row.append(iconButton(doc, 'layer-lock', object.locked ? 'lock' : 'lock-open', object.locked ? 'Unlock' : 'Lock', { layerLock: '' }));
    list.append(row);
  }
}

export function refreshLayerSelectionUi() {
  const selected = state.selectedObjectIds instanceof Set ? state.selectedObjectIds : new Set();
  for (const row of els.layersList?.querySelectorAll('.layer-row') || []) row.classList.toggle('active', selected.has(row.dataset.objectId));
  renderBlendSelect();
}

export function selectObjectFromLayers(objectId, additive = false, single = false) {
  const objects = activeObjects();
  const object = objects.find((o) => isPlainObject(o) && o.id === objectId);
  if (!object) return;
  const ids = single ? [object.id] : getObjectGroupIds(object, objects);
  const current = state.selectedObjectIds instanceof Set ? state.selectedObjectIds : new Set();
  if (additive) {
    const all = ids.every((id) => current.has(id));
    const next = new Set(current);
    for (const id of ids) {
      if (all) next.delete(id);
      else next.add(id);
    }
    setSelection([...next], all ? [...next][0] : object.id);
  } else {
    setSelection(ids, object.id);
  }
  renderAll();
}

export function reorderLayersByDrop(targetId, mode) {
  const drag = layerDrag;
  if (!drag) return false;
  const objects = activeObjects();
  if (!reorderByDrop(objects, drag.ids, targetId, mode)) return false;
  enforceTextPathLayerOrder(objects);
  commitHistory();
  renderAll();
  notifyRibbonState();
  return true;
}

// ----- binding -----

let layerDrag = null;

function rowObject(row) {
  return activeObjects().find((o) => isPlainObject(o) && o.id === row?.dataset.objectId) || null;
}

let renaming = null;

function beginRename(row) {
  const object = rowObject(row);
  if (!object || !els.layersList) return;
  setSelection([object.id], object.id);
  refreshLayerSelectionUi();
  renderCanvas();
  const label = els.layersList.querySelector(`.layer-row[data-object-id="${CSS.escape(object.id)}"] [data-layer-name]`);
  if (!label) return;
  const old = object.name || '';
  renaming = object.id;
  label.contentEditable = 'true';
  label.focus();
  const range = label.ownerDocument.createRange();
  range.selectNodeContents(label);
  const selection = label.ownerDocument.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
  let done = false;
  const finish = (keep) => {
    if (done) return;
    done = true;
    renaming = null;
    label.contentEditable = 'false';
    const next = label.textContent.trim();
    if (keep && next && next !== old) {
      object.name = next;
      commitHistory();
    }
    renderAll();
  };
  label.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') { event.preventDefault(); finish(true); }
    if (event.key === 'Escape') { event.preventDefault(); finish(false); }
    event.stopPropagation();
  });
  label.addEventListener('blur', () => finish(true), { once: true });
}

function toggleField(object, field) {
  if (field === 'visible') object.visible = object.visible === false;
  else object.locked = !object.locked;
  commitHistory();
  renderAll();
  notifyRibbonState();
}

function bindLayersPanel() {
  const list = els.layersList;
  if (!list) return;
  list.addEventListener('click', (event) => {
    const row = event.target.closest('.layer-row');
    const object = rowObject(row);
    if (!object || event.target.closest('[contenteditable="true"]')) return;
    if (event.target.closest('[data-layer-visible]')) return toggleField(object, 'visible');
    if (event.target.closest('[data-layer-lock]')) return toggleField(object, 'locked');
    if (event.target.closest('[data-layer-isolate]')) return enterIsolationForObject(object);
    // The second click of a double click leaves the rows in place for the rename.
    if (event.detail > 1) return undefined;
    return selectObjectFromLayers(object.id, event.shiftKey || event.ctrlKey || event.metaKey, event.altKey);
  });
  list.addEventListener('dblclick', (event) => {
    if (!event.target.closest('[data-layer-name]')) return;
    beginRename(event.target.closest('.layer-row'));
  });
  list.addEventListener('dragstart', (event) => {
    const row = event.target.closest?.('.layer-row');
    const object = rowObject(row);
    if (!object || event.target.closest?.('button, [contenteditable="true"]')) {
      event.preventDefault();
      return;
    }
    const selected = state.selectedObjectIds instanceof Set ? state.selectedObjectIds : new Set();
    if (!selected.has(object.id)) setSelection([object.id], object.id);
    const movable = selectedMovementObjects();
    layerDrag = { ids: movable.length ? movable.map((o) => o.id) : [object.id] };
    event.dataTransfer?.setData('text/plain', object.id);
    if (event.dataTransfer) event.dataTransfer.effectAllowed = 'move';
  });
  const clearMarks = () => {
    for (const row of list.querySelectorAll('.drag-over-before, .drag-over-after')) row.classList.remove('drag-over-before', 'drag-over-after');
  };
  const dropMode = (event, row) => {
    const rect = row.getBoundingClientRect();
    return event.clientY < rect.top + rect.height / 2 ? 'before' : 'after';
  };
  list.addEventListener('dragover', (event) => {
    const row = event.target.closest?.('.layer-row');
    if (!layerDrag || !row) return;
    event.preventDefault();
    clearMarks();
    row.classList.add(`drag-over-${dropMode(event, row)}`);
  });
  list.addEventListener('dragleave', (event) => {
    if (!list.contains(event.relatedTarget)) clearMarks();
  });
  list.addEventListener('drop', (event) => {
    const row = event.target.closest?.('.layer-row');
    clearMarks();
    if (!layerDrag || !row) return;
    event.preventDefault();
    reorderLayersByDrop(row.dataset.objectId, dropMode(event, row));
    layerDrag = null;
  });
  list.addEventListener('dragend', () => {
    clearMarks();
    layerDrag = null;
  });
  els.layersBreadcrumb?.addEventListener('click', (event) => {
    if (event.target.closest('[data-exit-isolation]')) return exitIsolation();
    const crumb = event.target.closest('[data-isolation-breadcrumb-kind]');
    if (crumb) setIsolationFromBreadcrumb(crumb.dataset.isolationBreadcrumbKind, crumb.dataset.isolationBreadcrumbId);
    return undefined;
  });
  els.layersSearchInput?.addEventListener('input', () => {
    state.layerFilter = els.layersSearchInput.value;
    renderLayers();
  });
  const blend = els.layerBlendModeSelect;
  blend?.addEventListener('change', () => {
    const [single, ...more] = selectedObjects(activeObjects());
    if (!single || more.length) return;
    if (!isPlainObject(single.style)) single.style = {};
    single.style.blendMode = normalizeBlendMode(blend.value);
    commitHistory();
    renderAll();
  });
}

// The status label of the scope being edited.
export function editingScopeText() {
  const scope = state.activeScope || 'slide';
  const master = editedMasterPage();
  let text = mt('slide');
  if (scope === 'master') text = `${mt('master')} · ${master?.name || ''}`;
  if (scope === 'masterTop') text = `${mt('keepAboveSlideContent')} · ${master?.name || ''}`;
  const items = isolationBreadcrumbItems();
  if (items.length > 1) text += ` · ${items[items.length - 1].label}`;
  return text;
}

export function renderLayoutState() {
  const label = els.editingScopeLabel;
  if (label) {
    setNodeText(label, editingScopeText());
    if (label.dataset.scope !== (state.activeScope || 'slide')) label.dataset.scope = state.activeScope || 'slide';
  }
}

let installed = false;

export function installLayersPanel() {
  if (installed) return;
  installed = true;
  if (typeof state.layerFilter !== 'string') state.layerFilter = '';
  addCanvasHook('renderAll:panels', () => {
    renderLayers();
    renderLayoutState();
  });
  addCanvasHook('layers:render', () => renderLayers());
  addCanvasHook('layers:shown', () => layersPaneOpen());
  addCanvasHook('layers:hide', () => hideLayersPane());
  bindLayersPanel();
  // Selection changes that redraw only the canvas still re-mark the rows.
  editorGlobal().addEventListener?.('veska:slides-state', () => refreshLayerSelectionUi());
  els.closeSlidesLayersButton?.addEventListener('click', () => hideLayersPane());
}

export function layersPaneOpen() {
  const pane = els.layersTab;
  return Boolean(pane && !pane.hidden && !pane.closest('[hidden]'));
}

// Closes the right panel that holds the Layers pane; the canvas takes the room back.
export function hideLayersPane() {
  const inspector = els.layersTab?.closest('.inspector');
  if (!inspector) return;
  inspector.hidden = true;
  inspector.classList.add('hidden');
  inspector.ownerDocument.body.classList.remove('inspector-open', 'slides-layers-open');
  fitCanvasToWindowNextFrame();
  notifyRibbonState();
}
