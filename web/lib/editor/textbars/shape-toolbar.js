// The smaller toolbar of a shape whose label is edited in place. It edits the shape's own text style
// (a label has no rich text): family, size, colour, bold, italic, underline, horizontal and vertical
// alignment and line height. Input events apply live; change events and button clicks make one
// undo step each.
import { cssFontFamilyValue, normalizeFontFamilyName } from '../../fonts/names.js';
import { normalizeHexColor } from '../../model/colors.js';
import { typographyDefaults } from '../../model/settings.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { activeObjects, objectInScope } from '../interaction/selection.js';
import { fontOptionsHtml } from '../panels/fonts.js';
import { escapeHtml, label } from '../panels/html.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { renderSlides } from '../render.js';
import { els, state } from '../state.js';
import { clampFieldValue, wheelFieldValue } from './fields.js';
import { INLINE_TOOLBAR_CLASS, iconButton, positionInlineTextToolbar, removeInlineTextToolbars } from './toolbar.js';

const rec = (value) => (value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {});
const JUSTIFY = { left: 'flex-start', center: 'center', right: 'flex-end' };
const V_ICONS = { 'flex-start': 'arrow-up-to-line', center: 'fold-vertical', 'flex-end': 'arrow-down-to-line' };

// The shape's text-style toggles: the value that a click on the button stores.
export function toggledShapeFormat(style, format) {
  const s = rec(style);
  if (format === 'bold') return ['fontWeight', (Number.parseInt(s.fontWeight, 10) || 400) >= 600 ? '400' : '700'];
  if (format === 'italic') return ['fontStyle', s.fontStyle === 'italic' ? 'normal' : 'italic'];
  if (format === 'underline') return ['textDecoration', s.textDecoration === 'underline' ? 'none' : 'underline'];
  return null;
}

function labelOf(object) {
  const node = canvasObjectNode(object.id, state.activeScope || 'slide', els.canvas || editorGlobal().document);
  return node?.querySelector?.('.shape-text') || null;
}

// Writes the style into the label on the canvas so that it shows without a redraw (which would end
// the typing in the label).
function showOnLabel(object) {
  const element = labelOf(object);
  if (!element) return;
  const s = rec(object.style);
  const typography = typographyDefaults(state.project) || {};
  const align = s.textAlign || 'center';
  Object.assign(element.style, {
    fontFamily: cssFontFamilyValue(s.fontFamily || typography.fontFamily || 'Inter'),
    fontSize: `${Number(s.fontSize) || Number(typography.fontSize) || 18}px`,
    color: s.color || typography.color || '#17202a',
    fontWeight: String(s.fontWeight || '400'),
    fontStyle: s.fontStyle || 'normal',
    textDecoration: s.textDecoration || 'none',
    lineHeight: String(Number(s.lineHeight) || 1.2),
    textAlign: align,
    justifyContent: JUSTIFY[align] || 'center',
    alignItems: ['flex-start', 'flex-end'].includes(s.verticalAlign) ? s.verticalAlign : 'center',
  });
}

export function applyShapeTextStyle(object, key, value, commit) {
  if (!object) return false;
  object.style = rec(object.style);
  object.style[key] = value;
  showOnLabel(object);
  setDirty(true);
  if (commit) {
    commitHistory('');
    renderSlides();
  }
  notifyRibbonState();
  runCanvasHooks('renderAll:panels');
  return true;
}

function toolbarHtml(object) {
  const s = rec(object.style);
  const typography = typographyDefaults(state.project) || {};
  const family = normalizeFontFamilyName(s.fontFamily || typography.fontFamily || 'Inter') || 'Inter';
  const align = s.textAlign || 'center';
  const valign = ['flex-start', 'flex-end'].includes(s.verticalAlign) ? s.verticalAlign : 'center';
  const weightOn = (Number.parseInt(s.fontWeight, 10) || 400) >= 600;
  const button = (icon, title, attrs, on) => iconButton(icon, title, `${attrs}${on ? ' data-on="1"' : ''}`).replace('class="rich-text-toolbar-button"', `class="rich-text-toolbar-button${on ? ' active' : ''}"`);
  return '<div class="rich-text-toolbar-row">'
    + `<select class="rich-text-toolbar-font" data-shape-field="fontFamily" aria-label="${escapeHtml(label('fontFamily', 'Font family'))}" style="font-family:${escapeHtml(cssFontFamilyValue(family))}">${fontOptionsHtml(family)}</select>`
    + `<input type="number" class="rich-text-toolbar-number" data-shape-field="fontSize" min="8" max="240" step="1" value="${escapeHtml(Number(s.fontSize) || Number(typography.fontSize) || 18)}" aria-label="${escapeHtml(label('fontSize', 'Size'))}">`
    + `<input type="color" class="rich-text-toolbar-color" data-shape-field="color" value="${escapeHtml(normalizeHexColor(s.color, '#17202a'))}" aria-label="${escapeHtml(label('textColor', 'Text color'))}">`
    + '<span class="rich-text-toolbar-sep"></span>'
    + button('bold', label('bold', 'Bold'), 'data-shape-format="bold"', weightOn)
    + button('italic', label('italic', 'Italic'), 'data-shape-format="italic"', s.fontStyle === 'italic')
    + button('underline', label('underline', 'Underline'), 'data-shape-format="underline"', s.textDecoration === 'underline')
    + '<span class="rich-text-toolbar-sep"></span>'
    + button('align-left', label('alignLeft', 'Align left'), 'data-shape-align="left"', align === 'left')
    + button('align-center', label('alignCenter', 'Align center'), 'data-shape-align="center"', align === 'center')
    + button('align-right', label('alignRight', 'Align right'), 'data-shape-align="right"', align === 'right')
    + `<input type="number" class="rich-text-toolbar-number" data-shape-field="lineHeight" min="0.6" max="5" step="0.05" value="${escapeHtml(Number(s.lineHeight) || 1.2)}" aria-label="${escapeHtml(label('lineHeight', 'Line height'))}">`
    + '<span class="rich-text-toolbar-sep"></span>'
    + button(V_ICONS['flex-start'], label('top', 'Top'), 'data-shape-valign="flex-start"', valign === 'flex-start')
    + button(V_ICONS.center, label('center', 'Center'), 'data-shape-valign="center"', valign === 'center')
    + button(V_ICONS['flex-end'], label('bottom', 'Bottom'), 'data-shape-valign="flex-end"', valign === 'flex-end')
    + '</div>';
}

function glyphs(toolbar) {
  const icons = editorGlobal().VeskaOrvaneAlignmentIcons;
  if (!icons || typeof icons.svg !== 'function') return;
  for (const button of toolbar.querySelectorAll('[data-shape-valign]')) {
    try {
      const svg = icons.svg(button.dataset.shapeValign);
      if (typeof svg === 'string' && svg) button.innerHTML = svg;
    } catch { /* keep the Lucide glyph */ }
  }
}

function bindShapeToolbar(toolbar, objectId) {
  const current = () => {
    const object = objectInScope(objectId, activeObjects());
    return object && state.shapeTextEditId === objectId ? object : null;
  };
  toolbar.addEventListener('pointerdown', (event) => {
    if (event.target?.closest?.('button')) event.preventDefault();
  });
  const numberField = (field, kind) => {
    const apply = (raw, commit) => {
      const value = clampFieldValue(kind, raw);
      if (value === null) return;
      applyShapeTextStyle(current(), kind, value, commit);
      if (commit) field.value = String(value);
    };
    field.addEventListener('input', () => apply(field.value, false));
    field.addEventListener('change', () => apply(field.value, true));
    field.addEventListener('wheel', (event) => {
      const next = wheelFieldValue(kind, field.value, event.deltaY, event.shiftKey);
      if (next === null) return;
      event.preventDefault();
      field.value = String(next);
      apply(next, true);
    }, { passive: false });
  };
  const field = (name) => toolbar.querySelector(`[data-shape-field="${name}"]`);
  numberField(field('fontSize'), 'fontSize');
  numberField(field('lineHeight'), 'lineHeight');
  const family = field('fontFamily');
  family.addEventListener('change', () => {
    const name = normalizeFontFamilyName(family.value) || 'Inter';
    family.style.fontFamily = cssFontFamilyValue(name);
    applyShapeTextStyle(current(), 'fontFamily', name, true);
  });
  const color = field('color');
  color.addEventListener('input', () => applyShapeTextStyle(current(), 'color', normalizeHexColor(color.value, '#17202a'), false));
  color.addEventListener('change', () => applyShapeTextStyle(current(), 'color', normalizeHexColor(color.value, '#17202a'), true));
  toolbar.addEventListener('click', (event) => {
    const button = event.target?.closest?.('button');
    const object = current();
    if (!button || !object) return;
    if (button.dataset.shapeFormat) {
      const change = toggledShapeFormat(object.style, button.dataset.shapeFormat);
      if (change) applyShapeTextStyle(object, change[0], change[1], true);
    } else if (button.dataset.shapeAlign) {
      applyShapeTextStyle(object, 'textAlign', button.dataset.shapeAlign, true);
    } else if (button.dataset.shapeValign) {
      applyShapeTextStyle(object, 'verticalAlign', button.dataset.shapeValign, true);
    } else {
      return;
    }
    refreshButtons(toolbar, object);
  });
}

function refreshButtons(toolbar, object) {
  const s = rec(object.style);
  const on = {
    bold: (Number.parseInt(s.fontWeight, 10) || 400) >= 600,
    italic: s.fontStyle === 'italic',
    underline: s.textDecoration === 'underline',
  };
  for (const button of toolbar.querySelectorAll('[data-shape-format]')) button.classList.toggle('active', Boolean(on[button.dataset.shapeFormat]));
  for (const button of toolbar.querySelectorAll('[data-shape-align]')) button.classList.toggle('active', button.dataset.shapeAlign === (s.textAlign || 'center'));
  const valign = ['flex-start', 'flex-end'].includes(s.verticalAlign) ? s.verticalAlign : 'center';
  for (const button of toolbar.querySelectorAll('[data-shape-valign]')) button.classList.toggle('active', button.dataset.shapeValign === valign);
}

export function renderShapeTextToolbar(objectId = state.shapeTextEditId) {
  const d = els.canvas?.ownerDocument || editorGlobal().document;
  if (!d?.body) return null;
  const object = objectId && state.shapeTextEditId === objectId ? objectInScope(objectId, activeObjects()) : null;
  removeInlineTextToolbars(d);
  if (!object || object.type !== 'shape') return null;
  const toolbar = d.createElement('div');
  toolbar.className = `${INLINE_TOOLBAR_CLASS} rich-text-toolbar shape-text-toolbar`;
  toolbar.setAttribute('role', 'toolbar');
  toolbar.dataset.objectId = object.id;
  toolbar.innerHTML = toolbarHtml(object);
  d.body.appendChild(toolbar);
  editorGlobal().VeskaIcons?.hydrate?.(toolbar);
  glyphs(toolbar);
  bindShapeToolbar(toolbar, object.id);
  positionInlineTextToolbar(toolbar, object);
  return toolbar;
}
