// The colour picker pop-up with its swatch sections and advanced area, and the swatch proxies
// that stand in for native colour inputs.
import { h, hasDom, iconNode, hydrateIcons, fireInputChange, dispatch } from './dom.js';
import { bindOptionList } from './pickers.js';
import { closeFloating } from './floating.js';
import {
  normalizeHex, hexToHsv01, hsv01ToHex, standardColors, hestralThemeColorColumns, readColorList, rememberColor,
} from './color-source.js';
import { floatingRect } from './placement.js';
import { Z } from './constants.js';

const FALLBACK_TEXT = {
  moreColors: 'More colors...', transparent: 'Transparent', none: 'None', standardColors: 'Standard colours',
  themeColors: 'Theme colours', userDefinedColors: 'User-defined colours', lastUsedColors: 'Last used colours',
  colorSpectrum: 'Color spectrum', hue: 'Hue', enterHexColor: 'Enter HEX color', pickColorFromScreen: 'Pick color from screen',
  colorValue: 'Color',
};

const controllers = new Set();

function storage() {
  try { return globalThis.localStorage || null; } catch { return null; }
}

function listFrom(value, target) {
  const v = typeof value === 'function' ? value(target) : value;
  return Array.isArray(v) ? v : [];
}

export function createColorPickerController(options = {}) {
  const o = {
    defaultColor: '#f59e0b', recentLimit: 10, userLimit: 30, rememberUserOnCustom: false, hexMaxLength: 7,
    liveAdvanced: true, extrasBeforeColors: false, moreBeforeColors: false, ...options,
  };
  const tr = (key) => {
    const fallback = key === 'transparent' && o.transparentLabel ? o.transparentLabel
      : key === 'none' && o.noneLabel ? o.noneLabel : FALLBACK_TEXT[key] || key;
    if (typeof o.translate === 'function') {
      try { return o.translate(key, fallback) || fallback; } catch { return fallback; }
    }
    return fallback;
  };
  let current = null;

  const readRecent = (target) => {
    const stored = o.recentStorageKey ? readColorList(storage(), o.recentStorageKey, o.recentLimit) : [];
    return stored.length ? stored : listFrom(o.recentColors, target).map((c) => normalizeHex(c)).filter(Boolean).slice(0, o.recentLimit);
  };
  const readUser = (target) => {
    const stored = o.userStorageKey ? readColorList(storage(), o.userStorageKey, o.userLimit) : [];
    return stored.length ? stored : listFrom(o.userColors, target).map((c) => normalizeHex(c)).filter(Boolean).slice(0, o.userLimit);
  };
  const rememberRecent = (color) => {
    if (o.recentStorageKey) rememberColor(storage(), o.recentStorageKey, color, o.recentLimit);
  };
  const rememberUser = (color) => {
    if (o.userStorageKey) rememberColor(storage(), o.userStorageKey, color, o.userLimit);
  };

  const valueOf = (target) => {
    if (typeof o.getValue === 'function') return o.getValue(target);
    if (target && target.getAttribute && target.getAttribute('data-color-value') === 'transparent') return 'transparent';
    return target ? target.value : '';
  };

  const apply = (target, color, final) => {
    if (!target) return;
    if (typeof o.setValue === 'function') o.setValue(target, color, final);
    else {
      target.removeAttribute('data-color-value');
      target.value = color;
    }
    if (typeof o.notify === 'function') o.notify(target, final);
    else {
      target.dispatchEvent(new Event('input', { bubbles: true }));
      if (final) target.dispatchEvent(new Event('change', { bubbles: true }));
    }
    if (final) rememberRecent(color);
  };

  function close(refocus = false) {
    if (!current) return false;
    const c = current;
    current = null;
    c.detach();
    closeFloating(c.node, { remove: true, restoreFocus: false });
    if (refocus && c.anchor && c.anchor.isConnected) c.anchor.focus({ preventScroll: true });
    if (typeof o.onClose === 'function') o.onClose(c.target);
    return true;
  }

  function swatchGrid(colors, caption, key, columns = 10) {
    const grid = h('div', { class: 'veska-color-grid', role: 'listbox', 'aria-label': caption, style: { gridTemplateColumns: `repeat(${columns}, 18px)` } });
    for (const color of colors) {
      grid.append(h('button', {
        type: 'button', class: 'veska-color-swatch', role: 'option', 'data-veska-option': '', 'data-color': color,
        title: color, 'aria-label': color, style: { background: color },
      }));
    }
    bindOptionList(grid, { columns, onEscape: () => close(true) });
    return h('div', { class: 'veska-color-section', 'data-color-section': key }, [
      h('div', { class: 'veska-ui-menu-caption', text: caption }), grid,
    ]);
  }

  function open(source, anchor) {
    closeAll();
    if (!hasDom()) return null;
    const target = (typeof o.resolveInput === 'function' && o.resolveInput(source)) || source;
    if (!target) return null;
    const anchorEl = anchor || source;
    const node = h('div', { class: 'veska-color-picker hestral-color-menu veska-ui-floating', role: 'dialog', 'aria-label': tr('colorValue') });
    node.style.zIndex = String(Z.colorPicker);
    if (o.modalOwned) node.classList.add('modal-owned-popover');
    const extras = listFrom(o.extras, target);
    const extraItems = () => extras.map((extra) => h('button', {
      type: 'button', class: 'veska-color-menu-item', 'data-color-extra': extra.kind,
    }, [extra.icon ? iconNode(extra.icon) : null, h('span', { text: extra.label || extra.kind }), extra.arrow ? iconNode('chevron-right', 'veska-color-menu-arrow') : null]));
    const moreItem = h('button', { type: 'button', class: 'veska-color-menu-item', 'data-color-more': '1' }, [iconNode('palette'), h('span', { text: tr('moreColors') })]);
    if (o.extrasBeforeColors && extras.length) {
      node.append(...extraItems());
      if (o.moreBeforeColors) node.append(moreItem);
      node.append(h('div', { class: 'veska-ui-menu-separator', role: 'separator' }));
    }
    const allowTransparent = o.allowTransparent ?? (target.getAttribute && target.getAttribute('data-allow-transparent') === '1');
    if (allowTransparent) node.append(h('button', { type: 'button', class: 'veska-color-menu-item', 'data-color-transparent': '1' }, [h('span', { class: 'veska-color-transparent-chip' }), h('span', { text: tr('transparent') })]));
    if (o.showNone) node.append(h('button', { type: 'button', class: 'veska-color-menu-item', 'data-color-none': '1' }, [iconNode('ban'), h('span', { text: tr('none') })]));
    const standard = listFrom(o.standardColors, target);
    node.append(swatchGrid(standard.length ? standard : standardColors(), tr('standardColors'), 'standardColors'));
    const columns = listFrom(o.themeColumns, target);
    const themeCols = columns.length ? columns : hestralThemeColorColumns(o.defaultColor);
    const rows = [];
    for (let r = 0; r < 6; r += 1) for (const col of themeCols) rows.push(col[r]);
    node.append(swatchGrid(rows.filter(Boolean), tr('themeColors'), 'themeColors', themeCols.length || 10));
    const user = readUser(target);
    if (user.length) node.append(swatchGrid(user, tr('userDefinedColors'), 'userDefinedColors'));
    const recent = readRecent(target);
    if (recent.length) node.append(swatchGrid(recent, tr('lastUsedColors'), 'lastUsedColors'));
    if (!(o.extrasBeforeColors && o.moreBeforeColors && extras.length)) {
      node.append(h('div', { class: 'veska-ui-menu-separator', role: 'separator' }), moreItem);
    }
    if (!o.extrasBeforeColors && extras.length) node.append(...extraItems());

    // Advanced area: saturation/brightness field, hue, preview, hexadecimal field, pipette.
    const initial = normalizeHex(valueOf(target)) || normalizeHex(o.defaultColor) || '#f59e0b';
    let hsv = hexToHsv01(initial);
    const marker = h('span', { class: 'veska-color-sv-marker' });
    const field = h('div', { class: 'veska-color-sv', role: 'slider', tabindex: '0', 'aria-label': tr('colorSpectrum') }, [marker]);
    const hue = h('input', { type: 'range', class: 'veska-color-hue', min: '0', max: '359', step: '1', 'aria-label': tr('hue') });
    const preview = h('span', { class: 'veska-color-preview' });
    const hex = h('input', { type: 'text', class: 'veska-ui-input veska-color-hex', spellcheck: 'false', 'aria-label': tr('enterHexColor'), maxlength: String(Math.max(7, o.hexMaxLength)) });
    const pipette = h('button', { type: 'button', class: 'veska-ui-icon-button veska-color-pipette', title: tr('pickColorFromScreen'), 'aria-label': tr('pickColorFromScreen') }, [iconNode('pipette')]);
    const advanced = h('div', { class: 'veska-color-advanced', hidden: true }, [field, hue, h('div', { class: 'veska-color-advanced-row' }, [preview, hex, pipette])]);
    if (o.noEyedropper || typeof o.eyedropper !== 'function') pipette.remove();
    node.append(advanced);
    const paint = () => {
      const color = hsv01ToHex(hsv.h, hsv.s, hsv.v);
      field.style.background = `linear-gradient(to top, #000, transparent), linear-gradient(to right, #fff, ${hsv01ToHex(hsv.h, 1, 1)})`;
      marker.style.left = `${hsv.s * 100}%`;
      marker.style.top = `${(1 - hsv.v) * 100}%`;
      hue.value = String(Math.round(hsv.h) % 360);
      preview.style.background = color;
      if (document.activeElement !== hex) hex.value = color;
      hex.removeAttribute('aria-invalid');
      return color;
    };
    paint();
    const fromField = (event) => {
      const r = field.getBoundingClientRect();
      hsv = { ...hsv, s: Math.min(1, Math.max(0, (event.clientX - r.left) / r.width)), v: Math.min(1, Math.max(0, 1 - (event.clientY - r.top) / r.height)) };
      return paint();
    };
    field.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      field.setPointerCapture?.(event.pointerId);
      const color = fromField(event);
      if (o.liveAdvanced) apply(target, color, false);
      const move = (e) => { const c = fromField(e); if (o.liveAdvanced) apply(target, c, false); };
      const up = (e) => {
        field.removeEventListener('pointermove', move);
        field.removeEventListener('pointerup', up);
        const c = fromField(e);
        apply(target, c, true);
        if (o.rememberUserOnCustom) rememberUser(c);
      };
      field.addEventListener('pointermove', move);
      field.addEventListener('pointerup', up);
    });
    hue.addEventListener('input', () => { hsv = { ...hsv, h: Number(hue.value) }; const c = paint(); if (o.liveAdvanced) apply(target, c, false); });
    hue.addEventListener('change', () => {
      hsv = { ...hsv, h: Number(hue.value) };
      const c = paint();
      apply(target, c, true);
      if (o.rememberUserOnCustom) rememberUser(c);
    });
    const hexValue = () => normalizeHex(hex.value);
    hex.addEventListener('input', () => {
      const c = hexValue();
      if (!c) { hex.setAttribute('aria-invalid', 'true'); return; }
      hex.removeAttribute('aria-invalid');
      hsv = hexToHsv01(c);
      preview.style.background = c;
      apply(target, c, false);
    });
    const commitHex = () => {
      const c = hexValue();
      if (!c) { hex.setAttribute('aria-invalid', 'true'); return; }
      apply(target, c, true);
      if (o.rememberUserOnCustom) rememberUser(c);
      close(true);
    };
    hex.addEventListener('keydown', (event) => { if (event.key === 'Enter') { event.preventDefault(); commitHex(); } });
    hex.addEventListener('blur', () => { if (current && current.node === node && hex.value !== hsv01ToHex(hsv.h, hsv.s, hsv.v)) commitHex(); });
    pipette.addEventListener('click', (event) => { close(false); o.eyedropper(target, pipette, event); });

    node.addEventListener('click', (event) => {
      const swatch = event.target.closest('[data-color]');
      if (swatch) { apply(target, swatch.getAttribute('data-color'), true); close(true); return; }
      if (event.target.closest('[data-color-more]')) {
        advanced.hidden = !advanced.hidden;
        if (!advanced.hidden) hex.focus();
        reposition();
        return;
      }
      if (event.target.closest('[data-color-none]')) {
        dispatch(target, 'veska:color-none', undefined, { cancelable: false });
        close(true);
        return;
      }
      const extra = event.target.closest('[data-color-extra]');
      if (extra) {
        const kind = extra.getAttribute('data-color-extra');
        const found = extras.find((e) => e.kind === kind) || {};
        dispatch(target, 'veska:color-extra', { kind, command: found.command || '' }, { cancelable: false });
        close(false);
        return;
      }
      if (event.target.closest('[data-color-transparent]')) {
        target.setAttribute('data-color-value', 'transparent');
        if (typeof o.notify === 'function') o.notify(target, true);
        else target.dispatchEvent(new Event('change', { bubbles: true }));
        close(true);
      }
    });
    node.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') { event.preventDefault(); event.stopPropagation(); close(true); }
    });
    const reposition = () => {
      const a = anchorEl.getBoundingClientRect();
      const rect = floatingRect({ width: node.offsetWidth, height: node.offsetHeight, anchor: a, viewWidth: window.innerWidth, viewHeight: window.innerHeight, gap: 5, margin: 8 });
      node.style.left = `${rect.left}px`;
      node.style.top = `${rect.top}px`;
    };
    const onDown = (event) => {
      const t = event.target;
      if (!(t instanceof Element)) return;
      if (t.closest('.veska-color-picker, .color-picker-shell')) return;
      if (o.outsideIgnoreSelector && t.closest(o.outsideIgnoreSelector)) return;
      if (anchorEl.contains(t)) return;
      close(false);
    };
    document.addEventListener('pointerdown', onDown, true);
    window.addEventListener('resize', reposition);
    node.style.position = 'fixed';
    document.body.append(node);
    hydrateIcons(node);
    reposition();
    current = {
      node, target, anchor: anchorEl,
      detach: () => { document.removeEventListener('pointerdown', onDown, true); window.removeEventListener('resize', reposition); },
    };
    const first = node.querySelector('.veska-color-swatch[tabindex="0"]') || node.querySelector('button');
    if (first) first.focus({ preventScroll: true });
    if (typeof o.onOpen === 'function') o.onOpen(target, node);
    return current;
  }

  const api = {
    open, close: () => close(false), isOpen: () => Boolean(current), element: () => (current ? current.node : null),
    readRecent, readUser, remember: rememberRecent, rememberUser,
    destroy() { close(false); controllers.delete(api); },
  };
  controllers.add(api);
  return api;
}

function closeAll() {
  for (const c of controllers) c.close();
}

const EXTRA_ATTRS = [
  { kind: 'gradient', attr: 'data-color-gradient-command', enabled: 'data-color-gradient-enabled', label: 'Gradient', icon: 'blend', arrow: true },
  { kind: 'picture', attr: 'data-color-picture-command', enabled: 'data-color-picture-enabled', label: 'Picture…', icon: 'image' },
  { kind: 'removeBackgroundImage', attr: 'data-color-remove-command', enabled: 'data-color-remove-enabled', label: 'Remove picture', icon: 'image-off' },
];

export function hestralExtrasFor(input, hostExtras = [], translate) {
  const out = [];
  for (const spec of EXTRA_ATTRS) {
    if (!input || !input.hasAttribute || !input.hasAttribute(spec.attr)) continue;
    if (input.getAttribute(spec.enabled) === '0') continue;
    const label = typeof translate === 'function' ? translate(spec.kind, spec.label) || spec.label : spec.label;
    out.push({ kind: spec.kind, label, icon: spec.icon, arrow: Boolean(spec.arrow), command: input.getAttribute(spec.attr) || '' });
  }
  for (const extra of hostExtras) {
    if (!extra || !extra.kind) continue;
    const i = out.findIndex((e) => e.kind === extra.kind);
    if (i >= 0) out[i] = { ...out[i], ...extra };
    else out.push(extra);
  }
  return out;
}

export function createHestralColorPickerController(options = {}) {
  const host = options.extras;
  return createColorPickerController({
    transparentLabel: 'Transparent',
    ...options,
    recentLimit: 10, userLimit: 30, hexMaxLength: 11, liveAdvanced: true, extrasBeforeColors: false,
    extras: (target) => hestralExtrasFor(target, listFrom(host, target), options.translate),
  });
}

export function setupColorPickerProxies(scope, options = {}) {
  if (!hasDom()) return 0;
  const root = scope || document;
  const o = {
    defaultColor: '#f59e0b', transparentLabel: 'Transparent', colorLabel: 'Color', eyedropperLabel: 'Pick color from screen', ...options,
  };
  let count = 0;
  const shells = [];
  for (const input of root.querySelectorAll('input[type="color"]')) {
    if (input.dataset.veskaColorProxy === '1' || input.getAttribute('data-color-trigger-only') === '1') continue;
    if (typeof o.noProxy === 'string' && input.matches(o.noProxy)) continue;
    if (typeof o.noProxy === 'function' && o.noProxy(input)) continue;
    input.dataset.veskaColorProxy = '1';
    const shell = h('span', { class: 'color-picker-shell' });
    shells.push(shell);
    input.parentNode.insertBefore(shell, input);
    shell.append(input);
    input.classList.add('color-picker-native');
    input.tabIndex = -1;
    input.setAttribute('aria-hidden', 'true');
    const label = o.inputAriaLabel || input.getAttribute('aria-label') || input.title || o.colorLabel;
    const button = h('button', { type: 'button', class: 'color-picker-proxy-button', 'aria-label': label, title: label }, [h('span', { class: 'color-picker-proxy-swatch' })]);
    shell.append(button);
    const sync = () => {
      const value = typeof o.getValue === 'function' ? o.getValue(input) : (input.getAttribute('data-color-value') === 'transparent' ? 'transparent' : input.value);
      const swatch = button.firstChild;
      const transparent = value === 'transparent';
      button.classList.toggle('transparent', transparent);
      swatch.style.background = transparent ? '' : (normalizeHex(value) || o.defaultColor);
      button.disabled = input.disabled;
      button.setAttribute('aria-label', transparent ? `${label}: ${o.transparentLabel}` : `${label}: ${normalizeHex(value) || o.defaultColor}`);
    };
    const openPicker = (event) => {
      if (input.disabled) return;
      if (typeof o.openPicker === 'function') o.openPicker(input, button, event);
    };
    button.addEventListener('click', openPicker);
    input.addEventListener('click', (event) => { event.preventDefault(); openPicker(event); });
    const canSample = typeof o.onEyedropper === 'function' || typeof o.sampleColor === 'function';
    if (canSample && !o.noEyedropper && input.getAttribute('data-no-standalone-eyedropper') !== '1') {
      const dropper = h('button', { type: 'button', class: 'color-picker-eyedropper', 'aria-label': o.eyedropperLabel, title: o.eyedropperLabel }, [iconNode('pipette')]);
      dropper.addEventListener('click', async (event) => {
        if (typeof o.onEyedropper === 'function') { o.onEyedropper(input, dropper, event); return; }
        const picked = normalizeHex(await o.sampleColor(input, dropper, event));
        if (picked) { input.removeAttribute('data-color-value'); input.value = picked; fireInputChange(input); }
      });
      shell.append(dropper);
    }
    const labelEl = input.closest('label') || (input.id ? document.querySelector(`label[for="${CSS.escape(input.id)}"]`) : null);
    if (labelEl && o.shouldOpenFromLabel !== false) {
      labelEl.addEventListener('click', (event) => {
        if (shell.contains(event.target)) return;
        if (typeof o.shouldOpenFromLabel === 'function' && !o.shouldOpenFromLabel(input, event)) return;
        event.preventDefault();
        openPicker(event);
      });
    }
    input.addEventListener('input', sync);
    input.addEventListener('change', sync);
    new MutationObserver(sync).observe(input, { attributes: true, attributeFilter: ['value', 'disabled', 'data-color-value'] });
    sync();
    count += 1;
  }
  // Only the icons of the controls made here: the scope may be the whole page.
  for (const shell of shells) hydrateIcons(shell);
  return count;
}
