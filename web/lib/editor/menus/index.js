// The object quick toolbar above a single selection, the object context menu and the stacked-object
// menu ("Select behind…"). All three are floating elements of the UI kit.
import { objectCommandState } from '../../graphics/arrange.js';
import { absolutePosition } from '../../model/scene.js';
import { arrangeMoves } from '../aids/menu-state.js';
import { canResetSelectedTransform } from '../aids/ops.js';
import { addCanvasHook, runCanvasHooks } from '../canvas/hooks.js';
import { childrenMatching } from '../canvas/dom.js';
import { pageSizeOf } from '../canvas/page-geometry.js';
import { objectClipboard } from '../clipboard/objects.js';
import { canBooleanPathSelection } from '../paths/geometry.js';
import { registerCommand } from '../commands.js';
import { installChartEditing, openChartEditor } from '../chart-format/editor.js';
import { editorGlobal } from '../host.js';
import { t } from '../i18n.js';
import { beginImageCropEdit } from '../interaction/crop.js';
import {
  activeObjects, canIsolateObject, groupDisplayLabel, isolationAllowsObject, objectInScope,
  renderSelectionState, selectedIdSet, selectedObjects, setSelection,
} from '../interaction/selection.js';
import { editBarcodeObject, editQrCodeObject, isBarcodeImage, isQrImage } from '../objects/codes.js';
import { canSelectSameType } from '../objects/delete.js';
import { openFormulaEditor } from '../objects/formula-editor.js';
import { editWebObject, openCommentEditor } from '../objects/web-comment.js';
import { els, state } from '../state.js';
import { handleObjectContextAction } from './actions.js';
import { CONTEXT_MENU_GROUPS, BOOLEAN_GROUP, contextMenuState, quickToolbarActions, quickToolbarGeometry, tidySeparators } from './model.js';

const TYPE_ICONS = {
  text: 'type', shape: 'square', line: 'minus', connector: 'cable', path: 'spline', image: 'image', video: 'video', audio: 'music',
  table: 'table', chart: 'chart-column', formula: 'sigma', flowchart: 'workflow', comment: 'message-square', web: 'globe', group: 'group',
};
const doc = () => editorGlobal().document;
const kit = () => editorGlobal().VeskaUI || null;
const label = (key, fallback) => {
  const text = t(key);
  return text && text !== key ? text : fallback;
};

// ----- the object context menu -----

function menuElement() {
  const menu = els.objectContextMenu || doc().getElementById('objectContextMenu');
  if (!menu) return null;
  if (!menu.querySelector('[data-context-action]')) {
    const d = doc();
    CONTEXT_MENU_GROUPS.forEach((group, index) => {
      if (index > 0) {
        const sep = d.createElement('div');
        sep.className = 'context-menu-separator veska-ui-menu-separator';
        sep.setAttribute('role', 'separator');
        if (index === BOOLEAN_GROUP) sep.setAttribute('data-context-boolean-separator', '');
        menu.append(sep);
      }
      for (const [action, text] of group) {
        const button = d.createElement('button');
        button.type = 'button';
        button.setAttribute('role', 'menuitem');
        button.setAttribute('data-context-action', action);
        const span = d.createElement('span');
        span.textContent = text;
        if (action === 'lock' || action === 'visibility') span.setAttribute('data-context-label', action);
        else span.setAttribute('data-i18n', action);
        button.append(span);
        menu.append(button);
      }
    });
    menu.addEventListener('click', onMenuClick);
  }
  return menu;
}

const isShown = (node) => Boolean(node) && !node.hidden && !node.classList.contains('hidden');

export function cleanupContextMenuSeparators(menu) {
  if (!menu) return;
  const nodes = [...menu.children];
  const entries = nodes.map((node) => {
    const separator = node.getAttribute('role') === 'separator' || node.classList.contains('context-menu-separator');
    const displayed = node.style.display !== 'none';
    return { separator, hidden: !isShown(node) || !displayed, forceHidden: separator && node.dataset.contextForceHidden === '1' };
  });
  tidySeparators(entries).forEach((entry, i) => {
    if (!entry.separator) return;
    nodes[i].hidden = entry.hidden;
  });
}


export function canvasObjectsAtClientPoint(x, y) {
  const d = doc();
  if (!d || typeof d.elementsFromPoint !== 'function') return [];
  const out = [];
  const seen = new Set();
  for (const element of d.elementsFromPoint(Number(x) || 0, Number(y) || 0)) {
    const node = element.closest ? element.closest('.canvas-object') : null;
    if (!node || (els.canvas && !els.canvas.contains(node))) continue;
    if (node.dataset.scope !== (state.activeScope || 'slide')) continue;
    if (node.classList.contains('isolation-dimmed') || node.classList.contains('isolation-context-parent')) continue;
    const object = objectInScope(node.dataset.objectId);
    if (!object || seen.has(object.id) || !isolationAllowsObject(object)) continue;
    seen.add(object.id);
    out.push(object);
  }
  return out;
}

export function hideObjectContextMenu() {
  state.contextMenuObjectId = '';
  closeMenu(els.objectContextMenu || doc()?.getElementById('objectContextMenu'));
}

// Shows a context menu at a window point, kept `margin` px inside the window (the UI kit places
// it when present).
export function openMenuAt(menu, x, y, margin = 8) {
  menu.classList.remove('hidden');
  menu.hidden = false;
  if (kit()?.openContextMenu) {
    kit().openContextMenu(menu, { x, y, margin });
    return;
  }
  const win = editorGlobal();
  menu.style.position = 'fixed';
  const box = menu.getBoundingClientRect();
  menu.style.left = `${Math.max(margin, Math.min(x, win.innerWidth - box.width - margin))}px`;
  menu.style.top = `${Math.max(margin, Math.min(y, win.innerHeight - box.height - margin))}px`;
}

// Hides a shown context menu without moving the focus.
export function closeMenu(menu) {
  if (!menu || menu.hidden || menu.classList.contains('hidden')) return;
  if (kit()?.closeFloating) kit().closeFloating(menu, { restoreFocus: false });
  menu.hidden = true;
  menu.classList.add('hidden');
}

export function showObjectContextMenu(event, object) {
  const menu = menuElement();
  if (!menu || !object) return false;
  runCanvasHooks('tableCellMenu:hide');
  hideStackedObjectMenu();
  state.contextMenuObjectId = object.id;
  state.contextMenuPoint = { x: Number(event?.clientX) || 0, y: Number(event?.clientY) || 0 };
  const selected = selectedObjects();
  const view = contextMenuState(selected, {
    underPointer: canvasObjectsAtClientPoint(state.contextMenuPoint.x, state.contextMenuPoint.y).length,
    canIsolate: canIsolateObject(object) && !(state.isolationContext && state.isolationContext.id === object.groupId),
    commandState: objectCommandState(selected),
    stacking: arrangeMoves(activeObjects(), selected),
    canSelectSameType: canSelectSameType(),
    canResetTransform: canResetSelectedTransform(),
    booleanAllowed: canBooleanPathSelection(selected),
    styleCopied: Boolean(state.objectStyleClipboard),
    clipboardEmpty: objectClipboard().length === 0,
  });
  for (const button of menu.querySelectorAll('[data-context-action]')) {
    const item = view.items[button.getAttribute('data-context-action')];
    if (!item) continue;
    button.hidden = item.hidden;
    button.disabled = item.disabled;
  }
  const lock = menu.querySelector('[data-context-label="lock"]');
  if (lock) lock.textContent = label(view.lockKey, view.lockLabel);
  const visibility = menu.querySelector('[data-context-label="visibility"]');
  if (visibility) visibility.textContent = label(view.visibilityKey, view.visibilityLabel);
  const booleanSeparator = menu.querySelector('[data-context-boolean-separator]');
  if (booleanSeparator) {
    booleanSeparator.dataset.contextForceHidden = view.booleanGroupHidden ? '1' : '0';
    booleanSeparator.hidden = view.booleanGroupHidden;
  }
  cleanupContextMenuSeparators(menu);
  openMenuAt(menu, state.contextMenuPoint.x, state.contextMenuPoint.y);
  return true;
}

async function onMenuClick(event) {
  const button = event.target.closest?.('[data-context-action]');
  if (!button || button.disabled) return;
  const action = button.getAttribute('data-context-action');
  const object = objectInScope(state.contextMenuObjectId);
  const point = state.contextMenuPoint;
  hideObjectContextMenu();
  if (action === 'selectBehind') {
    showStackedObjectMenu(point);
    return;
  }
  await handleObjectContextAction(action, object);
}

// ----- the stacked-object menu -----

function stackedElement() {
  return els.stackedObjectMenu || doc()?.getElementById('stackedObjectMenu');
}

export function hideStackedObjectMenu() {
  state.stackedSelectionPoint = null;
  closeMenu(stackedElement());
}

export function showStackedObjectMenu(point = state.contextMenuPoint) {
  const menu = stackedElement();
  const objects = point ? canvasObjectsAtClientPoint(point.x, point.y) : [];
  if (!menu || objects.length < 2) {
    hideStackedObjectMenu();
    return false;
  }
  state.stackedSelectionPoint = { x: point.x, y: point.y };
  const d = doc();
  const scope = activeObjects();
  const selected = selectedIdSet();
  const title = d.createElement('div');
  title.className = 'stacked-object-menu-title';
  title.textContent = label('selectObject', 'Select object');
  const rows = objects.map((object, index) => {
    const button = d.createElement('button');
    button.type = 'button';
    button.setAttribute('role', 'menuitem');
    button.setAttribute('data-stacked-object', object.id);
    button.className = `stacked-object-item${selected.has(object.id) ? ' active' : ''}`;
    const icon = d.createElement('span');
    icon.className = 'stacked-object-icon';
    icon.setAttribute('data-lucide', TYPE_ICONS[object.type] || 'square');
    const text = d.createElement('span');
    text.className = 'stacked-object-text';
    const name = d.createElement('span');
    name.className = 'stacked-object-name';
    name.textContent = object.name || object.type;
    const meta = d.createElement('span');
    meta.className = 'stacked-object-meta';
    const group = object.groupId ? groupDisplayLabel(object.groupId, scope) : '';
    meta.textContent = `${group ? `${group} · ` : ''}${label(`${object.type}Object`, object.type.charAt(0).toUpperCase() + object.type.slice(1))}`;
    text.append(name, meta);
    button.append(icon, text);
    if (index === 0) {
      const top = d.createElement('span');
      top.className = 'stacked-object-topmost';
      top.textContent = label('topmost', 'Topmost');
      button.append(top);
    }
    return button;
  });
  menu.replaceChildren(title, ...rows);
  editorGlobal().VeskaIcons?.hydrate?.(menu);
  if (menu.dataset.stackedBound !== '1') {
    menu.dataset.stackedBound = '1';
    menu.addEventListener('click', (event) => {
      const button = event.target.closest?.('[data-stacked-object]');
      if (button) selectStackedObject(button.getAttribute('data-stacked-object'));
    });
  }
  openMenuAt(menu, point.x + 10, point.y + 10);
  return true;
}

export function selectStackedObject(id) {
  hideStackedObjectMenu();
  hideObjectContextMenu();
  if (!objectInScope(id)) return false;
  setSelection([id], id);
  renderSelectionState();
  return true;
}

// ----- the quick toolbar -----

function editing() {
  return Boolean(state.interaction || state.inlineTextEditId || state.shapeTextEditId || state.flowchartTextEditId
    || state.tableCellEdit || state.imageCropEditId);
}

export function renderSelectionQuickToolbar(canvas = els.canvas) {
  if (!canvas) return null;
  // The toolbars are children of the canvas (a query under it visits every element of its objects).
  for (const old of childrenMatching(canvas, '.selection-quick-toolbar, [data-veska-quick-toolbar]')) old.remove();
  const selected = selectedObjects();
  if (selected.length !== 1 || editing()) return null;
  const object = selected[0];
  if (object.visible === false || !kit()?.renderObjectQuickToolbar) return null;
  const actions = quickToolbarActions(object, { isQr: isQrImage(object), isBarcode: isBarcodeImage(object) });
  const position = absolutePosition(object, activeObjects());
  const slide = pageSizeOf(state.project);
  const geometry = quickToolbarGeometry({
    count: actions.length,
    zoom: state.zoom,
    box: { left: position.x, top: position.y, width: Number(object.width) || 0, height: Number(object.height) || 0 },
    slide: { width: slide.width, height: slide.height },
    rotationHandleOnTop: !object.locked && !['connector', 'line'].includes(object.type) && state.pathEditId !== object.id,
  });
  const bar = kit().renderObjectQuickToolbar({
    container: canvas,
    actions: actions.map((a) => ({ id: a.id, icon: a.icon, title: label(a.titleKey, a.fallback) })),
    left: geometry.left,
    top: geometry.top,
    scale: geometry.scale,
    ariaLabel: label('quickObjectTools', 'Quick object tools'),
    className: 'selection-quick-toolbar',
    previous: [],
    onAction: (id, button) => runQuickAction(id, object.id, button),
  });
  if (bar) {
    bar.style.transformOrigin = 'top left';
    bar.style.zIndex = '30002';
    bar.dataset.objectId = object.id;
  }
  return bar;
}

function runQuickAction(id, objectId, button) {
  const object = objectInScope(objectId);
  if (!object) return;
  const rect = button.getBoundingClientRect();
  switch (id) {
    case 'editText': runCanvasHooks('text:beginEdit', object.id); return;
    case 'editPath': runCanvasHooks('path:beginEdit', object.id); return;
    case 'editQr': editQrCodeObject(object); return;
    case 'editBarcode': editBarcodeObject(object); return;
    case 'crop': beginImageCropEdit(object.id); return;
    case 'imageAdjustments': runCanvasHooks('imageAdjustments:open', object, button); return;
    case 'editFormula': openFormulaEditor(object); return;
    case 'editChart': openChartEditor(object); return;
    case 'editComment': openCommentEditor(object); return;
    case 'editWeb': editWebObject(object); return;
    case 'styles': runCanvasHooks('stylePresets:popover', object, { x: rect.left + rect.width / 2, y: rect.bottom + 6 }); return;
    case 'more':
      showObjectContextMenu({ clientX: rect.left, clientY: rect.bottom + 4 }, object);
      return;
    default:
      handleObjectContextAction(id, object);
  }
}

// ----- the canvas's context menu -----

export function handleCanvasContextMenu(event) {
  const target = event.target;
  if (target?.closest?.('.selection-quick-toolbar, [contenteditable="true"]')) return;
  if (target?.closest?.('.table-cell, [data-table-cell], td, th') && runHookTaken('tableCell:contextMenu', event)) return;
  const node = target?.closest?.('.canvas-object');
  if (node && node.dataset.scope && node.dataset.scope !== (state.activeScope || 'slide')) {
    if (runHookTaken('masterOverride:contextMenu', event, node)) return;
  }
  const [object] = canvasObjectsAtClientPoint(event.clientX, event.clientY);
  if (!object) {
    hideObjectContextMenu();
    hideStackedObjectMenu();
    return;
  }
  event.preventDefault();
  if (!selectedIdSet().has(object.id)) {
    setSelection([object.id], object.id);
    renderSelectionState();
  }
  showObjectContextMenu(event, object);
}

function runHookTaken(name, ...args) {
  let taken = false;
  runCanvasHooks(name, ...args, () => { taken = true; });
  if (taken) args[0]?.preventDefault?.();
  return taken;
}

let installed = false;

// Installs the menus, the quick toolbar and the chart editors (their commands and canvas hooks).
export function installObjectMenus() {
  installChartEditing();
  registerCommand('text-frame-more', () => {
    const selected = selectedObjects();
    const object = selected.length === 1 && selected[0].type === 'text' ? selected[0] : null;
    if (!object) return false;
    const node = els.canvas?.querySelector(`.canvas-object[data-object-id="${CSS.escape(object.id)}"]`);
    const win = editorGlobal();
    const rect = node ? node.getBoundingClientRect() : null;
    showObjectContextMenu(rect ? { clientX: rect.left, clientY: rect.bottom + 4 } : { clientX: win.innerWidth / 2, clientY: win.innerHeight / 2 }, object);
    return true;
  });
  if (installed) return;
  installed = true;
  menuElement();
  addCanvasHook('canvas:overlay', (canvas) => renderSelectionQuickToolbar(canvas));
  addCanvasHook('selection:changed', () => renderSelectionQuickToolbar());
  addCanvasHook('quickToolbar:render', () => renderSelectionQuickToolbar());
  // A drag, resize or rotation of the selection starts: its toolbar goes until the next render.
  addCanvasHook('quickToolbar:remove', () => {
    for (const bar of childrenMatching(els.canvas, '.selection-quick-toolbar')) bar.remove();
  });
  const d = doc();
  els.canvas?.addEventListener('contextmenu', handleCanvasContextMenu);
  d.addEventListener('click', (event) => {
    const menu = stackedElement();
    const objectMenu = els.objectContextMenu;
    if (objectMenu && isShown(objectMenu) && !objectMenu.contains(event.target) && !event.target.closest?.('.selection-quick-toolbar')) hideObjectContextMenu();
    // The press on "Select behind…" that opened the stacked menu does not close it again.
    const opener = event.target.closest?.('[data-context-action="selectBehind"]');
    if (menu && isShown(menu) && !menu.contains(event.target) && !opener) hideStackedObjectMenu();
  });
  d.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    const stacked = stackedElement();
    if (stacked && isShown(stacked)) {
      hideStackedObjectMenu();
      event.stopPropagation();
    } else if (els.objectContextMenu && isShown(els.objectContextMenu)) {
      hideObjectContextMenu();
      event.stopPropagation();
    }
  }, true);
}
