// Reaching the master overrides on the canvas: Ctrl/Cmd + Shift + primary press on a master
// object, and the master object menu of a right-click on one. Master objects are drawn without
// pointer events in the slide scope, so the object under the pointer is found from the geometry.
import { absolutePosition, assignedMasterPage, visibleMasterObjectsForSlide } from '../../model/scene.js';
import { finiteNumber, isPlainObject } from '../../model/util.js';
import { openContextMenu } from '../../ui/floating.js';
import { addCanvasHook } from '../canvas/hooks.js';
import { currentCanvasSlide } from '../canvas/scene.js';
import { pointerToCanvas } from '../interaction/pointer.js';
import { els, state } from '../state.js';
import { overrideMasterObjectOnPage } from './masters.js';
import { mt } from './texts.js';

const num = (value) => finiteNumber(value) ?? 0;

// The topmost visible master object of the current slide's master under the canvas point:
// { id, scope } or null.
export function masterObjectAtPoint(point, project = state.project) {
  if (!project || (state.activeScope || 'slide') !== 'slide') return null;
  const slide = currentCanvasSlide(project);
  const master = assignedMasterPage(slide, project);
  if (!master) return null;
  for (const scope of ['masterTop', 'master']) {
    const list = scope === 'masterTop' ? master.topObjects : master.objects;
    const shown = visibleMasterObjectsForSlide(master, slide, scope)
      .filter((o) => isPlainObject(o) && o.visible !== false)
      .sort((a, b) => num(b.z) - num(a.z));
    for (const object of shown) {
      const at = absolutePosition(object, list);
      if (point.x >= at.x && point.x <= at.x + num(object.width) && point.y >= at.y && point.y <= at.y + num(object.height)) {
        return { id: object.id, scope };
      }
    }
  }
  return null;
}

export function hideMasterOverrideMenu() {
  const menu = els.masterOverrideContextMenu;
  if (!menu) return;
  menu.hidden = true;
  menu.classList.add('hidden');
}

function buildMenu(menu) {
  if (menu.dataset.built === '1') return;
  menu.dataset.built = '1';
  const doc = menu.ownerDocument;
  menu.setAttribute('aria-label', mt('masterObjectMenu'));
  const item = doc.createElement('button');
  item.type = 'button';
  item.className = 'context-menu-item';
  item.setAttribute('role', 'menuitem');
  item.dataset.masterOverrideAction = 'override';
  const label = doc.createElement('span');
  label.textContent = mt('overrideMasterObjectOnPage');
  const hint = doc.createElement('small');
  hint.className = 'context-menu-hint';
  hint.textContent = mt('masterOverrideShortcutHint');
  item.append(label, hint);
  menu.replaceChildren(item);
  item.addEventListener('click', () => {
    const { masterOverrideObjectId: id, masterOverrideScope: scope } = menu.dataset;
    hideMasterOverrideMenu();
    if (id) overrideMasterObjectOnPage(id, scope === 'masterTop' ? 'masterTop' : 'master');
  });
}

export function openMasterOverrideMenu(hit, clientX, clientY) {
  const menu = els.masterOverrideContextMenu;
  if (!menu || !hit) return false;
  const objectMenu = els.objectContextMenu;
  if (objectMenu) {
    objectMenu.hidden = true;
    objectMenu.classList.add('hidden');
  }
  buildMenu(menu);
  menu.dataset.masterOverrideObjectId = hit.id;
  menu.dataset.masterOverrideScope = hit.scope;
  menu.hidden = false;
  menu.classList.remove('hidden');
  openContextMenu(menu, { x: clientX, y: clientY, margin: 8 });
  return true;
}

let installed = false;

export function installMasterOverrideMenu() {
  if (installed || !els.canvas) return;
  installed = true;
  addCanvasHook('pointer:down', (event, point, stage) => {
    if (stage !== 'master-override' || (event.button ?? 0) !== 0) return undefined;
    const hit = masterObjectAtPoint(point);
    if (!hit) return undefined;
    event.preventDefault?.();
    overrideMasterObjectOnPage(hit.id, hit.scope);
    return true;
  });
  const doc = els.canvas.ownerDocument;
  // Capture phase: a right-click on a master object (with no slide object above it) is ours.
  els.canvas.addEventListener('contextmenu', (event) => {
    if ((state.activeScope || 'slide') !== 'slide') return;
    const own = event.target?.closest?.('.canvas-object[data-scope="slide"]');
    if (own) return;
    const hit = masterObjectAtPoint(pointerToCanvas(event));
    if (!hit) return;
    event.preventDefault();
    event.stopPropagation();
    openMasterOverrideMenu(hit, event.clientX, event.clientY);
  }, true);
  doc.addEventListener('pointerdown', (event) => {
    const menu = els.masterOverrideContextMenu;
    if (menu && !menu.hidden && !menu.contains(event.target)) hideMasterOverrideMenu();
  }, true);
}
