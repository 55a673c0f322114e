// The Assets panel: the Project scope (every media data URL of the document, with its uses) and the
// Recent scope (the web view's recent library), a search field, add buttons, and inserting an
// entry as a new media object by click, double-click or drag and drop onto the canvas.
import { refuseWithoutRoom } from './room.js';
import { dataUrlKind, normalizeEmbeddedMediaDataUrl, assetHash } from '../../media/data-url.js';
import { applyImageIntrinsicGeometry } from '../canvas/image-geometry.js';
import { documentBleedBounds, hasDocumentBleed } from '../canvas/page-geometry.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { pointerToCanvas } from '../interaction/pointer.js';
import { fitCanvasToWindowNextFrame } from '../canvas/viewport.js';
import { defaultObject } from '../objects/defaults.js';
import { activeObjects, commitAndRender, pageSize, setSelection } from '../objects/scope.js';
import { objectServices } from '../objects/services.js';
import { selectTool } from '../objects/tool-state.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import {
  assetMetaText, collectProjectAssets as collectFrom, dropPosition, filterAssets, humanize,
} from './library.js';
import { pickMedia } from './pick.js';
import { dropRecentAsset, getRecentAssets, onRecentAssetsChange, persistRecentAssets } from './recent.js';
import { mediaText } from './texts.js';

export const ASSET_DRAG_TYPE = 'application/x-veska-asset';

// Page state of the panel.
export const assetPanel = {
  activeAssetScope: 'project',
  assetFilter: '',
  projectAssetIndex: new Map(),
};

const esc = (value) => String(value ?? '').replace(/[&<>"']/g, (c) => ({
  '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;',
}[c]));

function icon(name) {
  const icons = editorGlobal().VeskaIcons;
  return icons && typeof icons.svg === 'function' ? icons.svg(name) : '';
}

export function collectProjectAssets() {
  const items = collectFrom(state.project, mediaText);
  assetPanel.projectAssetIndex = new Map(items.map((item) => [item.id, item]));
  return items;
}

function cardHtml(entry, scope) {
  const id = esc(entry.id);
  let thumb;
  if (entry.kind === 'image') thumb = `<img src="${esc(entry.dataUrl)}" alt="">`;
  else thumb = icon(entry.kind === 'video' ? 'video' : 'audio-lines');
  let remove = '';
  if (scope === 'recent') {
    remove = `<button type="button" class="icon-button danger" data-asset-remove="${id}" title="${esc(mediaText('removeRecentAsset'))}">${icon('x')}</button>`;
  } else if (entry.stored) {
    remove = `<button type="button" class="icon-button danger" data-project-asset-remove="${id}" title="Remove from Project Assets">${icon('x')}</button>`;
  }
  return `<div class="asset-card" data-asset-id="${id}" data-asset-source="${esc(scope)}" draggable="true"${entry.stored && scope === 'project' ? ' data-project-stored="true"' : ''}>`
    + `<div class="asset-thumb">${thumb}</div>`
    + `<div class="asset-meta"><strong>${esc(entry.name || humanize(entry.kind))}</strong><small>${esc(assetMetaText(entry, scope, mediaText))}</small></div>`
    + `<div class="asset-actions"><button type="button" class="icon-button" data-asset-insert="${id}" data-asset-source="${esc(scope)}" title="${esc(mediaText('insertAsset'))}">${icon('plus')}</button>${remove}</div>`
    + '</div>';
}

export function renderAssets() {
  const list = els.assetsList;
  const empty = els.assetsEmpty;
  if (!list || !empty) return;
  const scope = assetPanel.activeAssetScope === 'recent' ? 'recent' : 'project';
  const source = scope === 'recent' ? getRecentAssets() : collectProjectAssets();
  const entries = filterAssets(source, assetPanel.assetFilter);
  list.innerHTML = entries.map((entry) => cardHtml(entry, scope)).join('');
  empty.hidden = entries.length > 0;
  empty.classList.toggle('hidden', entries.length > 0);
  const doc = editorGlobal().document;
  for (const button of doc.querySelectorAll('[data-asset-scope]')) {
    button.classList.toggle('active', button.dataset.assetScope === scope);
  }
}

export function assetBySource(id, scope) {
  if (scope === 'recent') return getRecentAssets().find((entry) => entry.id === id) || null;
  return assetPanel.projectAssetIndex.get(id) || null;
}

const nonNegative = (value) => Math.max(0, Number.isFinite(Number(value)) ? Number(value) : 0);

// Inserts the entry as a new object of its kind on the current scope (centred on `point` when given).
export async function insertAsset(id, scope = 'project', options = {}) {
  const entry = assetBySource(id, scope === 'recent' ? 'recent' : 'project');
  if (!entry || !['image', 'video', 'audio'].includes(entry.kind)) return null;
  const object = defaultObject(entry.kind);
  if (!object) return null;
  const src = normalizeEmbeddedMediaDataUrl(entry.dataUrl);
  if (refuseWithoutRoom(src)) return null;
  object.content.src = src;
  object.content.fileName = entry.name || '';
  if (entry.kind === 'image') {
    const size = await objectServices.readImageIntrinsicSize(src);
    if (size) applyImageIntrinsicGeometry(object, size, {}, state.project);
  } else {
    object.content.startTime = nonNegative(entry.trimStart);
    object.content.endTime = nonNegative(entry.trimEnd);
    object.content.durationHint = nonNegative(entry.duration);
  }
  const point = options && options.point;
  if (point && Number.isFinite(point.x) && Number.isFinite(point.y)) {
    const page = pageSize(state.project);
    const bounds = hasDocumentBleed(state.project)
      ? documentBleedBounds(state.project)
      : { left: 0, top: 0, right: page.width, bottom: page.height };
    Object.assign(object, dropPosition(point, object.width, object.height, bounds));
  }
  activeObjects().push(object);
  setSelection([object.id], object.id);
  selectTool();
  commitAndRender();
  showToast(mediaText('assetInserted'));
  return object;
}

export async function addAssetFromPicker(kind) {
  const result = await pickMedia(kind);
  if (!result || !result.dataUrl) return null;
  const inserted = await insertAsset(assetHash(normalizeEmbeddedMediaDataUrl(result.dataUrl)), 'recent');
  activateRightTab('assets');
  return inserted;
}

export function removeRecentAsset(id) {
  dropRecentAsset(id);
  persistRecentAssets();
  renderAssets();
  showToast(mediaText('recentAssetRemoved'));
}

export function removeStoredProjectAsset(id) {
  const assets = Array.isArray(state.project?.assets) ? state.project.assets : null;
  if (!assets) return false;
  const kept = assets.filter((asset) => !(asset && (asset.id === id
    || (typeof asset.dataUrl === 'string' && assetHash(normalizeEmbeddedMediaDataUrl(asset.dataUrl)) === id))));
  if (kept.length === assets.length) return false;
  state.project.assets = kept;
  commitHistory();
  renderAssets();
  showToast('Asset removed from Project Assets.');
  return true;
}

// ----- the right panel's tabs -----

// Shows one pane of the right panel (the panel itself too); "assets" redraws the Assets panel.
export function activateRightTab(name) {
  const doc = editorGlobal().document;
  const inspector = doc.querySelector('.inspector');
  if (inspector) {
    if (inspector.hidden) fitCanvasToWindowNextFrame();
    inspector.hidden = false;
    inspector.classList.remove('hidden');
    doc.body.classList.add('inspector-open');
  }
  for (const tab of doc.querySelectorAll('[data-inspector-tab]')) {
    const active = tab.dataset.inspectorTab === name;
    tab.classList.toggle('active', active);
    tab.setAttribute('aria-selected', active ? 'true' : 'false');
  }
  for (const pane of doc.querySelectorAll('.inspector-pane')) {
    const shown = pane.id === `${name}Tab`;
    pane.hidden = !shown;
    pane.classList.toggle('hidden', !shown);
  }
  if (name === 'assets') renderAssets();
}

const assetsShown = () => Boolean(els.assetsTab && !els.assetsTab.hidden && !els.assetsTab.closest?.('[hidden]'));

// ----- listeners -----

function readDrag(event) {
  const types = Array.from(event.dataTransfer?.types || []);
  return types.includes(ASSET_DRAG_TYPE);
}

function bindCanvasDrop(canvas) {
  canvas.addEventListener('dragover', (event) => {
    if (!readDrag(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    canvas.classList.add('asset-drop-target');
  });
  canvas.addEventListener('dragleave', (event) => {
    if (!canvas.contains(event.relatedTarget)) canvas.classList.remove('asset-drop-target');
  });
  canvas.addEventListener('drop', (event) => {
    if (!readDrag(event)) return;
    event.preventDefault();
    canvas.classList.remove('asset-drop-target');
    let data;
    try {
      data = JSON.parse(event.dataTransfer.getData(ASSET_DRAG_TYPE));
    } catch {
      return;
    }
    if (!data || typeof data.id !== 'string') return;
    insertAsset(data.id, data.source || 'project', { point: pointerToCanvas(event) });
  });
}

export function bindAssetPanel() {
  const doc = editorGlobal().document;
  onRecentAssetsChange(renderAssets);

  doc.querySelector('.inspector-header')?.addEventListener('click', (event) => {
    const tab = event.target.closest?.('[data-inspector-tab]');
    if (tab) activateRightTab(tab.dataset.inspectorTab);
  });

  for (const button of doc.querySelectorAll('[data-asset-scope]')) {
    button.addEventListener('click', () => {
      assetPanel.activeAssetScope = button.dataset.assetScope === 'recent' ? 'recent' : 'project';
      renderAssets();
    });
  }
  for (const button of doc.querySelectorAll('[data-add-asset-kind]')) {
    button.addEventListener('click', () => addAssetFromPicker(button.dataset.addAssetKind));
  }
  els.assetsSearchInput?.addEventListener('input', () => {
    assetPanel.assetFilter = els.assetsSearchInput.value;
    renderAssets();
  });

  const list = els.assetsList;
  if (list) {
    list.addEventListener('click', (event) => {
      const insert = event.target.closest?.('[data-asset-insert]');
      if (insert) {
        insertAsset(insert.dataset.assetInsert, insert.dataset.assetSource);
        return;
      }
      const recent = event.target.closest?.('[data-asset-remove]');
      if (recent) {
        removeRecentAsset(recent.dataset.assetRemove);
        return;
      }
      const stored = event.target.closest?.('[data-project-asset-remove]');
      if (stored) removeStoredProjectAsset(stored.dataset.projectAssetRemove);
    });
    list.addEventListener('dblclick', (event) => {
      if (event.target.closest?.('button')) return;
      const card = event.target.closest?.('.asset-card');
      if (card) insertAsset(card.dataset.assetId, card.dataset.assetSource);
    });
    list.addEventListener('dragstart', (event) => {
      const card = event.target.closest?.('.asset-card');
      if (!card || event.target.closest?.('button') || !event.dataTransfer) return;
      const payload = { id: card.dataset.assetId, source: card.dataset.assetSource };
      event.dataTransfer.setData(ASSET_DRAG_TYPE, JSON.stringify(payload));
      event.dataTransfer.setData('text/plain', payload.id);
      event.dataTransfer.effectAllowed = 'copy';
      card.classList.add('dragging');
    });
    list.addEventListener('dragend', (event) => {
      event.target.closest?.('.asset-card')?.classList.remove('dragging');
    });
  }
  if (els.canvas) bindCanvasDrop(els.canvas);

  // The Project scope follows the document: redraw after every editor change while it is shown.
  let queued = false;
  editorGlobal().addEventListener?.('veska:slides-state', () => {
    if (queued || !assetsShown()) return;
    queued = true;
    queueMicrotask(() => {
      queued = false;
      renderAssets();
    });
  });
}
