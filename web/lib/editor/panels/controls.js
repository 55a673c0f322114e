// HTML builders of the object panel's controls. Every control names the document path it edits in
// `data-prop`; the writing pipeline (apply.js) reads it back. Labels and values are escaped.
import { normalizeHex } from '../../colors/colors.js';
import { gradientStops, gradientStopsCss, gradientTypeValue } from '../../model/gradient.js';
import { escapeHtml, label as text, readable } from './html.js';

export const TRANSPARENT_COLOR_KEYS = Object.freeze([
  'style.fill', 'style.background', 'style.cardBackground', 'style.trackColor', 'style.gradientColor1',
  'style.gradientColor2', 'style.gradientColorMid', 'style.headerBackground', 'state.fill',
]);

export const BLEND_MODES = Object.freeze([
  'normal', 'multiply', 'screen', 'overlay', 'darken', 'lighten', 'color-dodge', 'color-burn', 'hard-light',
  'soft-light', 'difference', 'exclusion', 'hue', 'saturation', 'color', 'luminosity',
]);

const CORNER_KEYS = Object.freeze(['radiusTL', 'radiusTR', 'radiusBR', 'radiusBL']);

function attributes(extra) {
  if (!extra) return '';
  if (typeof extra === 'string') return ` ${extra.trim()}`;
  let out = '';
  for (const [name, value] of Object.entries(extra)) {
    if (value === false || value === undefined || value === null) continue;
    out += value === true ? ` ${name}` : ` ${name}="${escapeHtml(value)}"`;
  }
  return out;
}

const allowsTransparent = (key, extra) => TRANSPARENT_COLOR_KEYS.includes(key)
  || (typeof extra === 'string' ? /data-allow-transparent/.test(extra) : Boolean(extra && extra['data-allow-transparent']));

export function propInput(labelText, key, value, type = 'text', extra = '') {
  const name = escapeHtml(labelText);
  if (type === 'color') {
    const transparent = String(value ?? '').trim().toLowerCase() === 'transparent' && allowsTransparent(key, extra);
    const shown = transparent ? '#ffffff' : normalizeHex(String(value ?? ''), '#000000');
    const marks = `${transparent ? ' data-color-value="transparent"' : ''}${allowsTransparent(key, extra) && !/data-allow-transparent/.test(attributes(extra)) ? ' data-allow-transparent="1"' : ''}`;
    return `<label class="field property-field"><span>${name}</span><span class="property-color-control">`
      + `<input type="color" data-prop="${escapeHtml(key)}" value="${shown}" aria-label="${name}"${marks}${attributes(extra)}></span></label>`;
  }
  if (type === 'textarea') {
    return `<label class="field property-field"><span>${name}</span>`
      + `<textarea data-prop="${escapeHtml(key)}"${attributes(extra)}>${escapeHtml(value ?? '')}</textarea></label>`;
  }
  const shown = value === undefined || value === null ? '' : value;
  return `<label class="field property-field"><span>${name}</span>`
    + `<input type="${escapeHtml(type)}" data-prop="${escapeHtml(key)}" value="${escapeHtml(shown)}"${attributes(extra)}></label>`;
}

// options: [value, label] pairs or plain values (labelled readably).
export function propSelect(labelText, key, value, options, extra = '') {
  const current = String(value ?? '');
  const items = (options || []).map((option) => {
    const [v, l] = Array.isArray(option) ? option : [option, readable(option)];
    return `<option value="${escapeHtml(v)}"${String(v) === current ? ' selected' : ''}>${escapeHtml(l)}</option>`;
  }).join('');
  return `<label class="field property-field"><span>${escapeHtml(labelText)}</span>`
    + `<select data-prop="${escapeHtml(key)}"${attributes(extra)}>${items}</select></label>`;
}

export function propCheck(labelText, key, checked) {
  return `<label class="check property-check"><input type="checkbox" data-prop="${escapeHtml(key)}"${checked ? ' checked' : ''}>`
    + `<span>${escapeHtml(labelText)}</span></label>`;
}

export const propHint = (value) => `<p class="property-hint">${escapeHtml(value)}</p>`;
export const propButton = (labelText, attrs = '') => `<button type="button" class="btn property-button"${attributes(attrs)}>${escapeHtml(labelText)}</button>`;
export const propRow = (...cells) => `<div class="property-row">${cells.join('')}</div>`;

const num = (value, fallback) => (Number.isFinite(Number(value)) && value !== '' && value !== null ? Number(value) : fallback);

// ----- fill -----

export function currentFillType(style, { allowImage = false } = {}) {
  const s = style || {};
  if (s.fillType === 'gradient') return 'gradient';
  if (allowImage && s.fillType === 'image') return 'image';
  return 'color';
}

export function gradientStopEditorHtml(style, selectedIndex = 0, fallback = '#f5840b') {
  const stops = gradientStops(style, fallback);
  const index = Math.max(0, Math.min(stops.length - 1, selectedIndex | 0));
  const stop = stops[index];
  const inner = index > 0 && index < stops.length - 1;
  const handles = stops.map((s, i) => {
    const innerStop = i > 0 && i < stops.length - 1;
    const title = `${text('gradientStop', 'Stop')} ${i + 1} · ${s.offset}%${innerStop ? ` · ${text('gradientStopRemoveHint', 'Double-click to remove')}` : ''}`;
    return `<button type="button" class="gradient-property-stop${i === index ? ' selected' : ''}${s.color === 'transparent' ? ' transparent' : ''}"`
      + ` data-gradient-property-stop="${i}" style="left:${s.offset}%;--stop-color:${escapeHtml(s.color)}" title="${escapeHtml(title)}"></button>`;
  }).join('');
  return `<div class="gradient-stop-editor" data-gradient-stop-editor>`
    + `<div class="gradient-stop-track" data-gradient-stop-track title="${escapeHtml(text('gradientTrackTitle', 'Click to add a stop'))}"`
    + ` style="background:linear-gradient(90deg, ${escapeHtml(gradientStopsCss(style, fallback))})">${handles}</div>`
    + '<div class="property-row gradient-stop-row">'
    + propInput(text('gradientStopColor', 'Gradient stop color'), 'gradient.stopColor', stop.color, 'color', { 'data-gradient-stop-color': '1', 'data-allow-transparent': '1' })
    + propInput(text('position', 'Position'), 'gradient.stopOffset', stop.offset, 'number', {
      'data-gradient-stop-offset': '1', min: index === 0 ? 0 : 1, max: index === stops.length - 1 ? 100 : 99, step: 1, disabled: !inner,
    })
    + '</div><div class="property-actions">'
    + (inner ? propButton(text('removeStop', 'Remove stop'), { 'data-gradient-stop-remove': '1' }) : '')
    + propButton(text('reverseGradient', 'Reverse gradient'), { 'data-gradient-stop-reverse': '1' })
    + '</div>'
    + propHint(text('gradientStopHelp', 'Click the gradient to add a stop. Drag handles to move them; double-click an inner handle to remove it.'))
    + '</div>';
}

export function fillControlsHtml(style, fallback = '#e8eef2', { allowImage = false, stopIndex = 0 } = {}) {
  const s = style || {};
  const type = currentFillType(s, { allowImage });
  const types = [['color', text('color', 'Color')], ['gradient', text('gradient', 'Gradient')]];
  if (allowImage) types.push(['image', text('image', 'Image')]);
  let html = propSelect(text('fillType', 'Fill type'), 'style.fillType', type, types);
  if (type === 'color') {
    html += propInput(text('fill', 'Fill'), 'style.fill', s.fill ?? fallback, 'color');
  } else if (type === 'gradient') {
    const gradientType = gradientTypeValue(s.gradientType);
    html += propSelect(text('gradientType', 'Gradient type'), 'style.gradientType', gradientType,
      [['linear', text('linear', 'Linear')], ['radial', text('radial', 'Radial')], ['diamond', text('diamond', 'Diamond')]]);
    html += gradientStopEditorHtml(s, stopIndex, s.fill || fallback);
    const centre = () => propRow(
      propInput(text('centerX', 'Center X'), 'style.gradientCenterX', num(s.gradientCenterX, 50), 'number', { min: 0, max: 100 }),
      propInput(text('centerY', 'Center Y'), 'style.gradientCenterY', num(s.gradientCenterY, 50), 'number', { min: 0, max: 100 }),
    );
    if (gradientType === 'radial') {
      const shape = s.gradientShape === 'circle' ? 'circle' : 'ellipse';
      html += propSelect(text('gradientShape', 'Shape'), 'style.gradientShape', shape,
        [['circle', text('circle', 'Circle')], ['ellipse', text('ellipse', 'Ellipse')]]);
      html += centre();
      const rx = propInput(shape === 'circle' ? text('radius', 'Radius') : text('radiusX', 'Radius X'), 'style.gradientRadiusX', num(s.gradientRadiusX, 70), 'number', { min: 2, max: 300 });
      html += shape === 'circle' ? rx : propRow(rx, propInput(text('radiusY', 'Radius Y'), 'style.gradientRadiusY', num(s.gradientRadiusY, 70), 'number', { min: 2, max: 300 }));
    } else if (gradientType === 'diamond') {
      html += centre();
      html += propInput(text('angle', 'Angle'), 'style.gradientAngle', num(s.gradientAngle, 0), 'number', { min: -360, max: 360 });
    } else {
      html += propInput(text('angle', 'Angle'), 'style.gradientAngle', num(s.gradientAngle, 90), 'number', { min: -360, max: 360 });
    }
  } else {
    html += '<div class="property-actions">'
      + propButton(s.fillImageSrc ? text('replaceImage', 'Replace image') : text('selectImage', 'Select image'), { 'data-fill-image-set': '1' })
      + (s.fillImageSrc ? propButton(text('clear', 'Clear'), { 'data-fill-image-clear': '1' }) : '')
      + '</div>'
      + (s.fillImageFileName ? `<p class="property-file-name">${escapeHtml(s.fillImageFileName)}</p>` : '')
      + propSelect(text('fit', 'Fit'), 'style.fillImageFit', ['contain', 'fill'].includes(s.fillImageFit) ? s.fillImageFit : 'cover',
        [['cover', text('cover', 'Cover')], ['contain', text('contain', 'Contain')], ['fill', text('stretch', 'Stretch')]]);
  }
  return html;
}

// ----- effects -----

export function effectsControlsHtml(style, { includeBlur = true } = {}) {
  const s = style || {};
  const shadows = [['none', text('none', 'None')], ['soft', text('soft', 'Soft')], ['medium', text('medium', 'Medium')], ['strong', text('strong', 'Strong')]];
  let html = propSelect(text('shadow', 'Shadow'), 'style.effectShadow', shadows.some(([v]) => v === s.effectShadow) ? s.effectShadow : 'none', shadows);
  if (includeBlur) html += propInput(text('blur', 'Blur'), 'style.blur', num(s.blur, 0), 'number', { min: 0, max: 40, step: 0.5 });
  const mode = BLEND_MODES.includes(s.blendMode) ? s.blendMode : 'normal';
  html += propSelect(text('blendMode', 'Blending mode'), 'style.blendMode', mode,
    BLEND_MODES.map((m) => [m, m === 'normal' ? text('normal', 'Normal') : readable(m)]));
  return html;
}

// ----- corners -----

export function cornerRadiusLinked(style, fallback = 0) {
  const s = style || {};
  if (typeof s.radiusLinked === 'boolean') return s.radiusLinked;
  const values = CORNER_KEYS.map((key) => num(s[key], Math.max(0, num(s.radius, fallback))));
  return Math.max(...values) - Math.min(...values) < 0.001;
}

export function cornerRadiusFieldHtml(style, key, fallback = 0) {
  const s = style || {};
  const value = num(s[key], Math.max(0, num(s.radius, fallback)));
  const corner = key.slice(-2).toLowerCase();
  return `<label class="corner-radius-field corner-${corner}" title="${escapeHtml(readable(key))}">`
    + `<span class="corner-radius-icon corner-${corner}" aria-hidden="true"></span>`
    + `<input type="number" data-prop="style.${key}" data-corner-radius="${key}" min="0" max="1000" value="${escapeHtml(value)}" aria-label="${escapeHtml(readable(key))}"></label>`;
}

export function cornerControlsHtml(style, fallback = 0) {
  const linked = cornerRadiusLinked(style, fallback);
  return `<div class="corner-controls" data-corner-controls><div class="corner-controls-head"><span>${escapeHtml(text('borderRadius', 'Border radius'))}</span>`
    + `<button type="button" class="icon-button corner-radius-lock${linked ? ' active' : ''}" data-corner-radius-lock aria-pressed="${linked}"`
    + ` title="${escapeHtml(text('linkCorners', 'Link corners'))}"><span data-lucide="${linked ? 'link' : 'unlink'}"></span></button></div>`
    + `<div class="corner-radius-grid">${CORNER_KEYS.map((key) => cornerRadiusFieldHtml(style, key, fallback)).join('')}</div></div>`;
}
