// The gradient editor: preview, stop ramp, stop colour and position, geometry fields and saved gradients.
import { h, hasDom, iconNode, hydrateIcons } from './dom.js';
import { gradient as G } from './gradient.js';
import { randomBase36 } from './text.js';

const LABELS = {
  type: 'Type', linear: 'Linear', radial: 'Radial', diamond: 'Diamond', position: 'Position', remove: 'Delete',
  reverse: 'Reverse', save: 'Save gradient', saved: 'Saved gradients', deleteSaved: 'Delete saved gradient',
  rotateHint: 'Drag the preview to rotate the gradient.',
  hint: 'Click the gradient to add a stop. Drag handles to move them; double-click an inner handle to remove it.',
  angle: 'Angle', shape: 'Radial shape', circle: 'Circle', ellipse: 'Ellipse', centerX: 'Center X (%)',
  centerY: 'Center Y (%)', radius: 'Radius (%)', radiusX: 'Radius X (%)', radiusY: 'Radius Y (%)',
};
const GEOMETRY_KEYS = ['gradientType', 'gradientShape', 'gradientAngle', 'gradientCenterX', 'gradientCenterY', 'gradientRadiusX', 'gradientRadiusY'];
const PRESET_LIMIT = 24;

function storage() {
  try { return globalThis.localStorage || null; } catch { return null; }
}

export function readGradientPresets(key) {
  try {
    const list = JSON.parse(storage()?.getItem(key) || '[]');
    return Array.isArray(list) ? list.filter((p) => p && typeof p === 'object' && p.data && Array.isArray(p.data.gradientStops)) : [];
  } catch {
    return [];
  }
}

function writeGradientPresets(key, list) {
  try { storage()?.setItem(key, JSON.stringify(list.slice(0, PRESET_LIMIT))); } catch { /* best effort */ }
}

export function presetData(style) {
  const data = {};
  for (const k of GEOMETRY_KEYS) data[k] = style[k];
  data.gradientStops = style.gradientStops.map((s) => ({ color: s.color, offset: s.offset }));
  return data;
}

export function angleFromPoint(cx, cy, x, y) {
  const deg = (Math.atan2(x - cx, cy - y) * 180) / Math.PI;
  return Math.round((((deg % 360) + 360) % 360) * 10) / 10;
}

export function createGradientEditor(options = {}) {
  const { host } = options;
  if (!hasDom() || !host) throw new Error('VeskaUI.createGradientEditor requires a DOM host.');
  const {
    getStyle, applyStyle, fallback = '#ffffff', types = ['linear', 'radial'], previewCss = G.previewCss,
    colorPickerSetup, iconsHydrate, maxStops = 10, onSelectionChange, presetStorageKey = 'veska.hestral.gradient-presets.v1',
  } = options;
  const L = { ...LABELS, ...(options.labels || {}) };
  let selected = 0;
  let drag = null;

  const style = () => G.ensureStyle(typeof getStyle === 'function' ? getStyle() : {}, fallback, { types });
  const commit = (next, kind, extra = {}) => {
    const completed = G.ensureStyle(next, fallback, { types });
    if (typeof applyStyle === 'function') applyStyle(completed, { kind, ...extra });
    return completed;
  };
  const select = (index) => {
    if (index === selected) return;
    selected = index;
    if (typeof onSelectionChange === 'function') onSelectionChange(selected);
  };

  function render() {
    const s = style();
    const stops = s.gradientStops;
    if (selected >= stops.length) selected = stops.length - 1;
    host.textContent = '';
    host.classList.add('veska-gradient-editor');

    const preview = h('div', { class: 'veska-gradient-preview', role: 'img', 'aria-label': L.type, style: { background: previewCss(s) } });
    const typeSelect = h('select', { class: 'veska-ui-select', 'data-gradient-field': 'gradientType', 'aria-label': L.type });
    for (const t of types) typeSelect.append(h('option', { value: t, text: L[t] || t }));
    typeSelect.value = s.gradientType;
    typeSelect.addEventListener('change', () => commit({ ...s, gradientType: typeSelect.value, gradientAngle: undefined }, 'geometry', { key: 'gradientType' }) && render());

    const ramp = h('div', { class: 'veska-gradient-ramp', style: { background: `linear-gradient(90deg, ${G.stopsCss(stops)})` } });
    const handles = stops.map((stop, i) => {
      const inner = i > 0 && i < stops.length - 1;
      const min = inner ? stops[i - 1].offset + 1 : stop.offset;
      const max = inner ? stops[i + 1].offset - 1 : stop.offset;
      const handle = h('button', {
        type: 'button', class: `veska-gradient-stop${i === selected ? ' selected' : ''}`, role: 'slider',
        'aria-label': `${L.position} ${i + 1}`, 'aria-valuemin': String(min), 'aria-valuemax': String(max),
        'aria-valuenow': String(stop.offset), 'data-stop-index': String(i),
        style: { left: `${stop.offset}%`, '--stop-color': stop.color },
      }, [h('span', { class: 'veska-gradient-stop-chip', style: { background: stop.color } })]);
      handle.addEventListener('click', (event) => { event.stopPropagation(); select(i); render(); host.querySelector(`[data-stop-index="${i}"]`)?.focus(); });
      handle.addEventListener('dblclick', (event) => {
        event.stopPropagation();
        if (!inner) return;
        const r = G.removeStop(stops, i);
        if (r.removed) { selected = r.selectedIndex; commit({ ...s, gradientStops: r.stops }, 'remove-stop'); render(); }
      });
      handle.addEventListener('keydown', (event) => {
        let next = null;
        if (event.key === 'Delete' || event.key === 'Backspace') {
          event.preventDefault();
          const r = G.removeStop(stops, i);
          if (r.removed) { selected = r.selectedIndex; commit({ ...s, gradientStops: r.stops }, 'remove-stop-keyboard'); render(); host.querySelector(`[data-stop-index="${selected}"]`)?.focus(); }
          return;
        }
        if (event.key === 'ArrowRight' || event.key === 'ArrowUp') next = stop.offset + 1;
        else if (event.key === 'ArrowLeft' || event.key === 'ArrowDown') next = stop.offset - 1;
        else if (event.key === 'PageUp') next = stop.offset + 5;
        else if (event.key === 'PageDown') next = stop.offset - 5;
        else if (event.key === 'Home') next = min;
        else if (event.key === 'End') next = max;
        if (next === null) return;
        event.preventDefault();
        if (!inner) return;
        const r = G.moveStop(stops, i, next);
        if (r.moved) { commit({ ...s, gradientStops: r.stops }, 'offset-keyboard'); render(); host.querySelector(`[data-stop-index="${i}"]`)?.focus(); }
      });
      handle.addEventListener('pointerdown', (event) => {
        event.stopPropagation();
        select(i);
        if (!inner) return;
        drag = { index: i, rect: ramp.getBoundingClientRect(), stops };
        handle.setPointerCapture?.(event.pointerId);
      });
      handle.addEventListener('pointermove', (event) => {
        if (!drag || drag.index !== i) return;
        const offset = ((event.clientX - drag.rect.left) / drag.rect.width) * 100;
        const r = G.moveStop(drag.stops, i, offset);
        if (r.moved) {
          drag.stops = r.stops;
          handle.style.left = `${r.stops[i].offset}%`;
          commit({ ...s, gradientStops: r.stops }, 'drag-stop');
        }
      });
      handle.addEventListener('pointerup', () => { if (drag) { drag = null; render(); } });
      return handle;
    });
    const rampWrap = h('div', { class: 'veska-gradient-ramp-wrap' }, [ramp, ...handles]);
    ramp.addEventListener('click', (event) => {
      const r = ramp.getBoundingClientRect();
      const result = G.addStop(stops, ((event.clientX - r.left) / r.width) * 100, { fallback1: stops[0].color, fallback2: stops[stops.length - 1].color, maxStops });
      selected = result.selectedIndex >= 0 ? result.selectedIndex : selected;
      if (result.added) commit({ ...s, gradientStops: result.stops }, 'add-stop');
      render();
    });

    const stop = stops[selected];
    const inner = selected > 0 && selected < stops.length - 1;
    const colorInput = h('input', { type: 'color', class: 'veska-gradient-color', 'data-gradient-field': 'color', 'aria-label': L.position });
    colorInput.value = stop.color === 'transparent' ? '#ffffff' : stop.color;
    const setColor = (final) => {
      const next = stops.map((st, i) => (i === selected ? { ...st, color: colorInput.value } : st));
      commit({ ...s, gradientStops: next }, 'color', { final });
      if (final) render();
    };
    colorInput.addEventListener('input', () => setColor(false));
    colorInput.addEventListener('change', () => setColor(true));
    const position = h('input', { type: 'number', class: 'veska-ui-input', min: '0', max: '100', step: '0.1', 'data-gradient-field': 'offset', 'aria-label': L.position });
    position.value = String(stop.offset);
    position.disabled = !inner;
    position.addEventListener('change', () => {
      const r = G.moveStop(stops, selected, Number(position.value));
      commit({ ...s, gradientStops: r.stops }, 'offset');
      render();
    });
    const removeButton = h('button', { type: 'button', class: 'veska-ui-button', 'data-gradient-action': 'remove', text: L.remove });
    removeButton.disabled = !inner || stops.length <= 2;
    removeButton.addEventListener('click', () => {
      const r = G.removeStop(stops, selected);
      if (r.removed) { selected = r.selectedIndex; commit({ ...s, gradientStops: r.stops }, 'remove-stop'); render(); }
    });
    const reverseButton = h('button', { type: 'button', class: 'veska-ui-button', 'data-gradient-action': 'reverse' }, [iconNode('arrow-left-right'), h('span', { text: L.reverse })]);
    reverseButton.addEventListener('click', () => {
      selected = stops.length - 1 - selected;
      commit({ ...s, gradientStops: G.reverseStops(stops) }, 'reverse');
      render();
    });
    const saveButton = h('button', { type: 'button', class: 'veska-ui-button', 'data-gradient-action': 'save' }, [iconNode('bookmark-plus'), h('span', { text: L.save })]);
    saveButton.addEventListener('click', () => { savePreset(); render(); });

    const stopRow = h('div', { class: 'veska-gradient-stop-row' }, [
      h('label', { class: 'veska-ui-field veska-gradient-color-field' }, [h('span', { class: 'veska-ui-field-label', text: L.position }), h('span', { class: 'veska-gradient-stop-controls' }, [colorInput, position])]),
    ]);
    const actions = h('div', { class: 'veska-gradient-actions' }, [removeButton, reverseButton, saveButton]);
    const hint = h('p', { class: 'veska-ui-field-help veska-gradient-hint', text: s.gradientType === 'radial' ? L.hint : `${L.hint} ${L.rotateHint}` });

    const numberField = (key, label, min, max, step = 1) => {
      const input = h('input', { type: 'number', class: 'veska-ui-input', min: String(min), max: String(max), step: String(step), 'data-gradient-field': key });
      input.value = String(s[key]);
      input.addEventListener('change', () => {
        const v = Math.min(max, Math.max(min, Number(input.value) || 0));
        commit({ ...s, [key]: v }, 'geometry', { key });
        render();
      });
      return h('label', { class: 'veska-ui-field' }, [h('span', { class: 'veska-ui-field-label', text: label }), input]);
    };
    const geometry = h('div', { class: 'veska-gradient-geometry' });
    if (s.gradientType === 'linear') geometry.append(numberField('gradientAngle', L.angle, -360, 360));
    if (s.gradientType === 'radial') {
      const shape = h('select', { class: 'veska-ui-select', 'data-gradient-field': 'gradientShape' }, [
        h('option', { value: 'circle', text: L.circle }), h('option', { value: 'ellipse', text: L.ellipse })]);
      shape.value = s.gradientShape;
      shape.addEventListener('change', () => { commit({ ...s, gradientShape: shape.value }, 'geometry', { key: 'gradientShape' }); render(); });
      geometry.append(h('label', { class: 'veska-ui-field' }, [h('span', { class: 'veska-ui-field-label', text: L.shape }), shape]));
      geometry.append(numberField('gradientCenterX', L.centerX, 0, 100), numberField('gradientCenterY', L.centerY, 0, 100));
      if (s.gradientShape === 'ellipse') geometry.append(numberField('gradientRadiusX', L.radiusX, 2, 300), numberField('gradientRadiusY', L.radiusY, 2, 300));
      else geometry.append(numberField('gradientRadiusX', L.radius, 2, 300));
    }
    if (s.gradientType === 'diamond') {
      geometry.append(numberField('gradientCenterX', L.centerX, 0, 100), numberField('gradientCenterY', L.centerY, 0, 100), numberField('gradientAngle', L.angle, -360, 360));
    }

    const saved = h('div', { class: 'veska-gradient-saved' }, [h('div', { class: 'veska-ui-menu-caption', text: L.saved })]);
    const presets = readPresets();
    const savedList = h('div', { class: 'veska-gradient-saved-list' });
    if (!presets.length) savedList.append(h('span', { class: 'veska-gradient-saved-empty', text: '—' }));
    for (const p of presets) {
      const swatch = h('button', { type: 'button', class: 'veska-gradient-saved-swatch', 'aria-label': L.saved, style: { background: previewCss({ ...p.data, fillType: 'gradient' }) } });
      swatch.addEventListener('click', () => { commit({ ...s, ...p.data }, 'preset'); selected = 0; render(); });
      const del = h('button', { type: 'button', class: 'veska-gradient-saved-delete', 'aria-label': L.deleteSaved, title: L.deleteSaved }, [iconNode('x')]);
      del.addEventListener('click', () => { writeGradientPresets(presetStorageKey, readPresets().filter((x) => x.id !== p.id)); render(); });
      savedList.append(h('span', { class: 'veska-gradient-saved-item' }, [swatch, del]));
    }
    saved.append(savedList);

    if (s.gradientType !== 'radial') {
      preview.classList.add('rotatable');
      preview.addEventListener('pointerdown', (event) => {
        preview.setPointerCapture?.(event.pointerId);
        const rect = preview.getBoundingClientRect();
        const at = (e) => angleFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2, e.clientX, e.clientY);
        let last = s;
        const move = (e) => { last = commit({ ...last, gradientAngle: at(e) }, 'drag-angle'); preview.style.background = previewCss(last); };
        const up = () => { preview.removeEventListener('pointermove', move); preview.removeEventListener('pointerup', up); render(); };
        preview.addEventListener('pointermove', move);
        preview.addEventListener('pointerup', up);
        move(event);
      });
    }

    host.append(
      preview,
      h('label', { class: 'veska-ui-field' }, [h('span', { class: 'veska-ui-field-label', text: L.type }), typeSelect]),
      rampWrap, stopRow, actions, hint, geometry, saved,
    );
    if (typeof colorPickerSetup === 'function') colorPickerSetup(host);
    if (typeof iconsHydrate === 'function') iconsHydrate(host); else hydrateIcons(host);
  }

  function readPresets() {
    return readGradientPresets(presetStorageKey);
  }

  function savePreset() {
    const data = presetData(style());
    const list = readPresets();
    const same = JSON.stringify(data);
    if (list.some((p) => JSON.stringify(presetData({ ...p.data, gradientStops: p.data.gradientStops })) === same)) return list;
    const entry = { id: `gradient-${Date.now()}-${randomBase36(5)}`, data };
    const next = [entry, ...list].slice(0, PRESET_LIMIT);
    writeGradientPresets(presetStorageKey, next);
    return next;
  }

  render();
  return {
    render, refresh: render, savePreset, readPresets,
    destroy() { host.textContent = ''; host.classList.remove('veska-gradient-editor'); },
    selectedIndex: () => selected,
    setSelectedIndex(i) { select(Math.max(0, Number(i) || 0)); render(); },
  };
}
