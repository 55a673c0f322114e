// The style-preset pop-over: one card per preset compatible with an object (colour swatches or a
// roller icon, name, "For {type}", a check on the active one); a card click applies the preset to
// the current selection.
import { editorGlobal } from '../host.js';
import { activeObjects, selectedObjects } from '../objects/scope.js';
import { els, state } from '../state.js';
import { escapeHtml, label as text, labelf } from './html.js';
import { applyStylePresetById, openStylePresetNameDialog } from './preset-ui.js';
import { stylePresetColors, stylePresetCompatible } from './presets.js';

const MARGIN = 8;
const isOpen = () => Boolean(els.stylePresetPopover && !els.stylePresetPopover.hidden);
const popoverObject = () => activeObjects().find((object) => object.id === state.stylePresetPopoverObjectId) || null;
const typeName = (type) => text(`objectType_${type}`, String(type || '').charAt(0).toUpperCase() + String(type || '').slice(1));

function iconHtml(name) {
  const svg = editorGlobal().VeskaIcons?.svg?.(name);
  return `<span class="style-preset-card-icon" data-lucide="${name}">${typeof svg === 'string' ? svg : ''}</span>`;
}

// The cards of the presets compatible with the object (an empty state without any).
export function stylePresetCardsHtml(project, object, activeId = '') {
  const presets = (Array.isArray(project?.stylePresets) ? project.stylePresets : []).filter((p) => stylePresetCompatible(p, object));
  if (!presets.length) return `<p class="style-preset-empty">${escapeHtml(text('stylePresetHelp', 'Save the look of an object as a preset to reuse it on other objects.'))}</p>`;
  return presets.map((preset) => {
    const colors = stylePresetColors(preset);
    const swatches = colors.length
      ? `<span class="style-preset-swatches">${colors.map((c) => `<span class="style-preset-swatch" style="background:${escapeHtml(c)}"></span>`).join('')}</span>`
      : iconHtml('paint-roller');
    const active = preset.id === activeId;
    return `<button type="button" class="style-preset-card${active ? ' active' : ''}" data-style-preset-card="${escapeHtml(preset.id)}" aria-pressed="${active}">`
      + swatches
      + `<span class="style-preset-card-text"><span class="style-preset-card-name">${escapeHtml(preset.name)}</span>`
      + `<span class="style-preset-card-type">${escapeHtml(labelf('stylePresetForType', 'For {type}', { type: typeName(preset.sourceType) }))}</span></span>`
      + (active ? iconHtml('check') : '')
      + '</button>';
  }).join('');
}

export function renderStylePresetPopover() {
  const object = popoverObject();
  if (!object) {
    closeStylePresetPopover();
    return;
  }
  if (els.stylePresetPopoverTitle) els.stylePresetPopoverTitle.textContent = text('stylePresets', 'Style presets');
  if (els.stylePresetPopoverTarget) els.stylePresetPopoverTarget.textContent = object.name || typeName(object.type);
  if (els.stylePresetQuickList) els.stylePresetQuickList.innerHTML = stylePresetCardsHtml(state.project, object, state.activeStylePresetId);
  if (els.quickSaveStylePresetButton) {
    els.quickSaveStylePresetButton.textContent = text('saveCurrentStyle', 'Save current style');
    els.quickSaveStylePresetButton.disabled = Boolean(object.locked);
  }
}

// Centred on the point, its top at the point, kept 8 px inside the window.
export function placeStylePresetPopover(popover, point, view) {
  const width = popover.offsetWidth || 280;
  const height = popover.offsetHeight || 200;
  const x = Number.isFinite(point?.x) ? point.x : view.width / 2;
  const y = Number.isFinite(point?.y) ? point.y : 80;
  const left = Math.min(Math.max(MARGIN, x - width / 2), Math.max(MARGIN, view.width - width - MARGIN));
  const top = Math.min(Math.max(MARGIN, y), Math.max(MARGIN, view.height - height - MARGIN));
  return { left, top };
}

export function openStylePresetPopover(object, point) {
  const popover = els.stylePresetPopover;
  if (!popover || !object) return false;
  state.stylePresetPopoverObjectId = object.id;
  popover.hidden = false;
  popover.classList.remove('hidden');
  renderStylePresetPopover();
  const global = editorGlobal();
  const { left, top } = placeStylePresetPopover(popover, point, { width: global.innerWidth || 1024, height: global.innerHeight || 768 });
  popover.style.left = `${left}px`;
  popover.style.top = `${top}px`;
  return true;
}

export function closeStylePresetPopover() {
  const popover = els.stylePresetPopover;
  state.stylePresetPopoverObjectId = '';
  if (!popover) return;
  popover.hidden = true;
  popover.classList.add('hidden');
}

// Keeps the pop-over in step with the document after a full render.
export function refreshStylePresetPopover() {
  if (isOpen()) renderStylePresetPopover();
}

let bound = false;
export function bindStylePresetPopover() {
  const popover = els.stylePresetPopover;
  if (bound || !popover) return;
  bound = true;
  popover.addEventListener('click', (event) => {
    const card = event.target?.closest?.('[data-style-preset-card]');
    if (card) {
      state.activeStylePresetId = card.dataset.stylePresetCard;
      applyStylePresetById(state.activeStylePresetId, selectedObjects(activeObjects()));
      renderStylePresetPopover();
    } else if (event.target?.closest?.('#closeStylePresetPopoverButton')) closeStylePresetPopover();
    else if (event.target?.closest?.('#quickSaveStylePresetButton')) openStylePresetNameDialog('save');
  });
  const doc = popover.ownerDocument;
  doc.addEventListener('pointerdown', (event) => {
    if (!isOpen()) return;
    const target = event.target;
    if (popover.contains(target) || target?.closest?.('.selection-quick-toolbar, #stylePresetNameDialog')) return;
    closeStylePresetPopover();
  }, true);
  doc.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isOpen()) closeStylePresetPopover();
  });
}
