// Ribbon markup for line, corner, shadow and effect formatting, its bindings, and the object quick toolbar.
import { h, iconNode, hydrateIcons } from './dom.js';
import { escapeHtml } from './text.js';

const DEFAULT_LABELS = {
  lineColor: 'Line color', lineWidth: 'Line width', lineStyle: 'Line style', solid: 'Solid', dashed: 'Dashed', dotted: 'Dotted',
  corners: 'Corners', cornerRadius: 'Corner radius', shadow: 'Shadow', shadowNone: 'None', shadowSoft: 'Soft',
  shadowMedium: 'Medium', shadowStrong: 'Strong', color: 'Color', angle: 'Angle', distance: 'Distance', blur: 'Blur',
  opacity: 'Opacity', effects: 'Effects', glow: 'Glow', size: 'Size', softEdges: 'Soft edges', reflection: 'Reflection',
  none: 'None', soft: 'Soft', medium: 'Medium', strong: 'Strong', reflectionTight: 'Tight', reflectionHalf: 'Half',
  reflectionFull: 'Full',
};

export function objectFormattingMarkup(options = {}) {
  const scope = options.scope || 'object';
  const L = { ...DEFAULT_LABELS, ...(options.labels || {}) };
  const ids = options.ids || {};
  const attrs = (extra) => Object.entries({ ...(options.controlAttrs || {}), ...extra })
    .map(([k, v]) => ` ${k}="${escapeHtml(v)}"`).join('');
  const icon = (name) => (typeof options.iconHtml === 'function' ? options.iconHtml(name) : `<span data-lucide="${escapeHtml(name)}" aria-hidden="true"></span>`);
  const id = (key) => escapeHtml(ids[key] || `${scope}-${key}`);
  const num = (kind, key, label, min, max, step, value) => `<label class="veska-object-format-field"><span>${escapeHtml(label)}</span>`
    + `<input type="number" id="${id(key)}" min="${min}" max="${max}" step="${step}" value="${value}" data-veska-object-format="${kind}"${attrs({})}></label>`;
  const colorInput = (kind, key, label, value) => `<label class="veska-object-format-field"><span>${escapeHtml(label)}</span>`
    + `<input type="color" id="${id(key)}" value="${value}" data-veska-object-format="${kind}"${attrs({})}></label>`;
  const preset = (value, label) => `<button type="button" class="veska-object-format-preset" data-veska-object-format-preset="${value}"${attrs(options.presetAttrs || {})}>${escapeHtml(label)}</button>`;
  const effectPreset = (family, value, label) => `<button type="button" class="veska-object-format-preset" data-veska-effect-preset="${family}:${value}"${attrs(options.effectPresetAttrs || {})}>${escapeHtml(label)}</button>`;

  const line = `<div class="veska-object-format-section" data-veska-object-format-section="line">`
    + `<button type="button" class="hestral-color-menu-trigger veska-object-format-trigger" data-color-menu-trigger="${id('line-color')}" data-veska-object-format-trigger="line-color" title="${escapeHtml(L.lineColor)}">${icon('brush')}<span>${escapeHtml(L.lineColor)}</span><span class="veska-object-format-bar"></span></button>`
    + `<input type="color" hidden id="${id('line-color')}" value="#667085" data-color-trigger-only="1" data-veska-object-format="line-color"${attrs({})}>`
    + num('line-width', 'line-width', L.lineWidth, 0, 40, 0.5, 1)
    + `<label class="veska-object-format-field"><span>${escapeHtml(L.lineStyle)}</span><select id="${id('line-style')}" data-veska-object-format="line-style"${attrs({})}>`
    + `<option value="solid">${escapeHtml(L.solid)}</option><option value="dashed">${escapeHtml(L.dashed)}</option><option value="dotted">${escapeHtml(L.dotted)}</option></select></label></div>`;
  const corners = `<div class="veska-object-format-section" data-veska-object-format-section="corners">${num('corner-radius', 'corner-radius', L.cornerRadius, 0, 1000, 1, 0)}</div>`;
  const shadow = `<div class="veska-object-format-section hestral-menu-wrap" data-veska-object-format-section="shadow">`
    + `<button type="button" class="veska-object-format-trigger" data-veska-object-format-menu="shadow" aria-haspopup="menu" aria-expanded="false">${icon('square-stack')}<span>${escapeHtml(L.shadow)}</span></button>`
    + `<div class="hestral-popover veska-object-format-popup" data-veska-object-format-popup="shadow" hidden>`
    + `<div class="veska-object-format-presets">${preset('none', L.shadowNone)}${preset('soft', L.shadowSoft)}${preset('medium', L.shadowMedium)}${preset('strong', L.shadowStrong)}</div>`
    + colorInput('shadow-color', 'shadow-color', L.color, '#101828') + num('shadow-angle', 'shadow-angle', L.angle, 0, 359, 1, 90)
    + num('shadow-distance', 'shadow-distance', L.distance, 0, 100, 1, 6) + num('shadow-blur', 'shadow-blur', L.blur, 0, 100, 1, 12)
    + num('shadow-opacity', 'shadow-opacity', L.opacity, 0, 100, 1, 25) + `</div></div>`;
  const effects = `<div class="veska-object-format-section hestral-menu-wrap" data-veska-object-format-section="effects">`
    + `<button type="button" class="veska-object-format-trigger" data-veska-object-format-menu="effects" aria-haspopup="menu" aria-expanded="false">${icon('sparkles')}<span>${escapeHtml(L.effects)}</span></button>`
    + `<div class="hestral-popover veska-object-format-popup" data-veska-object-format-popup="effects" hidden>`
    + `<div class="veska-ui-menu-caption">${escapeHtml(L.glow)}</div><div class="veska-object-format-presets">${effectPreset('glow', 'none', L.none)}${effectPreset('glow', 'soft', L.soft)}${effectPreset('glow', 'medium', L.medium)}${effectPreset('glow', 'strong', L.strong)}</div>`
    + colorInput('glow-color', 'glow-color', L.color, '#5b8def') + num('glow-radius', 'glow-radius', L.size, 0, 100, 1, 8) + num('glow-opacity', 'glow-opacity', L.opacity, 0, 100, 1, 38)
    + `<div class="veska-ui-menu-caption">${escapeHtml(L.softEdges)}</div>` + num('soft-edges', 'soft-edges', L.softEdges, 0, 50, 1, 0)
    + `<div class="veska-ui-menu-caption">${escapeHtml(L.reflection)}</div><div class="veska-object-format-presets">${effectPreset('reflection', 'none', L.none)}${effectPreset('reflection', 'tight', L.reflectionTight)}${effectPreset('reflection', 'half', L.reflectionHalf)}${effectPreset('reflection', 'full', L.reflectionFull)}</div>`
    + num('reflection-distance', 'reflection-distance', L.distance, 0, 100, 1, 4) + num('reflection-opacity', 'reflection-opacity', L.opacity, 0, 100, 1, 24)
    + num('reflection-blur', 'reflection-blur', L.blur, 0, 40, 1, 1) + num('reflection-size', 'reflection-size', L.size, 5, 100, 1, 58) + `</div></div>`;
  return { line, corners, shadow, effects, all: line + corners + shadow + effects };
}

const SYNC_KEYS = {
  'line-color': (s) => s.lineColor ?? s.borderColor, 'line-width': (s) => s.lineWidth, 'line-style': (s) => s.lineStyle,
  'corner-radius': (s) => s.cornerRadius ?? s.radius, 'shadow-color': (s) => s.shadowColor, 'shadow-angle': (s) => s.shadowAngle,
  'shadow-distance': (s) => s.shadowDistance, 'shadow-blur': (s) => s.shadowBlur, 'shadow-opacity': (s) => s.shadowOpacity,
  'glow-color': (s) => s.glowColor, 'glow-radius': (s) => s.glowRadius, 'glow-opacity': (s) => s.glowOpacity,
  'soft-edges': (s) => s.softEdges, 'reflection-distance': (s) => s.reflectionDistance, 'reflection-opacity': (s) => s.reflectionOpacity,
  'reflection-blur': (s) => s.reflectionBlur, 'reflection-size': (s) => s.reflectionSize,
};

export function bindObjectFormattingMenu(root, options = {}) {
  if (!root) return null;
  const { onChange, onPreset, onEffectPreset, colorPickerSetup, openColorPicker } = options;
  const report = (event) => {
    const control = event.target.closest && event.target.closest('[data-veska-object-format]');
    if (!control || !root.contains(control)) return;
    if (typeof onChange === 'function') onChange(control.getAttribute('data-veska-object-format'), control.value, control, event);
  };
  const toggle = (name, trigger) => {
    const popup = root.querySelector(`[data-veska-object-format-popup="${name}"]`);
    if (!popup) return;
    const open = popup.hidden;
    for (const p of root.querySelectorAll('[data-veska-object-format-popup]')) p.hidden = true;
    for (const t of root.querySelectorAll('[data-veska-object-format-menu]')) t.setAttribute('aria-expanded', 'false');
    popup.hidden = !open;
    trigger.setAttribute('aria-expanded', String(open));
  };
  const onClick = (event) => {
    const p = event.target.closest('[data-veska-object-format-preset]');
    if (p && typeof onPreset === 'function') { onPreset('shadow', p.getAttribute('data-veska-object-format-preset')); return; }
    const e = event.target.closest('[data-veska-effect-preset]');
    if (e && typeof onEffectPreset === 'function') {
      const [family, value] = e.getAttribute('data-veska-effect-preset').split(':');
      onEffectPreset(family, value);
      return;
    }
    const m = event.target.closest('[data-veska-object-format-menu]');
    if (m) { toggle(m.getAttribute('data-veska-object-format-menu'), m); return; }
    const c = event.target.closest('[data-color-menu-trigger]');
    if (c && typeof openColorPicker === 'function') {
      const input = root.querySelector(`#${CSS.escape(c.getAttribute('data-color-menu-trigger'))}`);
      if (input) openColorPicker(input, c, event);
    }
  };
  root.addEventListener('input', report);
  root.addEventListener('change', report);
  root.addEventListener('click', onClick);
  if (typeof colorPickerSetup === 'function') colorPickerSetup(root);
  hydrateIcons(root);
  return {
    sync(state = {}) {
      for (const control of root.querySelectorAll('[data-veska-object-format]')) {
        const kind = control.getAttribute('data-veska-object-format');
        const value = SYNC_KEYS[kind] ? SYNC_KEYS[kind](state) : undefined;
        if (value !== undefined && value !== null && document.activeElement !== control) control.value = String(value);
        const section = control.closest('[data-veska-object-format-section]');
        const name = section && section.getAttribute('data-veska-object-format-section');
        control.disabled = (name === 'shadow' && state.canShadow === false) || (name === 'effects' && state.canEffects === false)
          || (name === 'corners' && state.canCornerRadius === false);
      }
      const bar = root.querySelector('.veska-object-format-bar');
      if (bar && SYNC_KEYS['line-color'](state)) bar.style.background = SYNC_KEYS['line-color'](state);
      for (const [name, flag] of [['shadow', 'canShadow'], ['effects', 'canEffects']]) {
        const t = root.querySelector(`[data-veska-object-format-menu="${name}"]`);
        if (t) t.disabled = state[flag] === false;
      }
    },
    destroy() {
      root.removeEventListener('input', report);
      root.removeEventListener('change', report);
      root.removeEventListener('click', onClick);
    },
  };
}

export function renderObjectQuickToolbar(options = {}) {
  const { container, actions = [], left = 0, top = 0, scale = 1, onAction, ariaLabel = 'Object tools', className = '', above = false, iconRenderer, previous = null } = options;
  if (!container) return null;
  // `previous`: the toolbars the caller found in the container, when it knows them (a query under a
  // crowded container visits every element in it).
  for (const old of previous ?? container.querySelectorAll(':scope > [data-veska-quick-toolbar]')) old.remove();
  const bar = h('div', { class: `veska-object-quick-toolbar ${className}`.trim(), role: 'toolbar', 'aria-label': ariaLabel, 'data-veska-quick-toolbar': '1' });
  const s = Math.max(0.05, Number(scale) || 1);
  Object.assign(bar.style, { position: 'absolute', left: `${left}px`, top: `${top}px`, transform: `scale(${s})`, transformOrigin: above ? 'bottom left' : 'top left' });
  for (const action of actions) {
    if (!action || action.hidden) continue;
    const title = action.title || action.label || action.id;
    const b = h('button', { type: 'button', class: 'veska-quick-action', 'data-action': action.id, title, 'aria-label': title, disabled: Boolean(action.disabled) });
    if (typeof iconRenderer === 'function') b.innerHTML = iconRenderer(action.icon || 'square');
    else b.append(iconNode(action.icon || 'square'));
    if (action.badge !== undefined && action.badge !== null && action.badge !== '') b.append(h('span', { class: 'veska-quick-badge', text: String(action.badge) }));
    b.addEventListener('click', (event) => { if (!b.disabled && typeof onAction === 'function') onAction(action.id, b, event); });
    bar.append(b);
  }
  bar.addEventListener('pointerdown', (event) => event.stopPropagation());
  container.append(bar);
  hydrateIcons(bar);
  return bar;
}
