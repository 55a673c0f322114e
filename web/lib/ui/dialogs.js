// Modal dialogs, the properties dialog, form fields and the side panel.
import { h, hasDom, iconNode, hydrateIcons, trapFocus, uid } from './dom.js';
import { randomBase36 } from './text.js';

export function createDialog(options = {}) {
  if (!hasDom()) throw new Error('VeskaUI.createDialog requires DOM.');
  const {
    title = '', overlayClass = '', cardClass = '', bodyClass = '', cancelLabel = 'Cancel', applyLabel = 'Apply',
    closeLabel = 'Close', showHeaderClose = false, icon, onCancel, onApply, appendTo, initialFocus,
  } = options;
  const titleId = `veska-dialog-${randomBase36(10)}`;
  const heading = h('h2', { class: 'veska-ui-dialog-title', id: titleId, text: title });
  const header = h('div', { class: 'veska-ui-dialog-header' }, [icon ? iconNode(icon, 'veska-ui-dialog-icon') : null, heading]);
  let closeButton = null;
  if (showHeaderClose) {
    closeButton = h('button', { type: 'button', class: 'veska-ui-dialog-close', 'aria-label': closeLabel, title: closeLabel }, [iconNode('x')]);
    header.append(closeButton);
  }
  const body = h('div', { class: `veska-ui-dialog-body ${bodyClass}`.trim() });
  const cancelButton = h('button', { type: 'button', class: 'veska-ui-button', 'data-veska-dialog-action': 'cancel', text: cancelLabel });
  const applyButton = h('button', { type: 'button', class: 'veska-ui-button primary', 'data-veska-dialog-action': 'apply', text: applyLabel });
  const footer = h('div', { class: 'veska-ui-dialog-footer' }, [cancelButton, applyButton]);
  const card = h('div', {
    class: `veska-ui-dialog-card dialog-card ${cardClass}`.trim(), role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': titleId,
  }, [header, body, footer]);
  const overlay = h('div', { class: `veska-ui-dialog-layer ${overlayClass}`.trim() }, [card]);

  let closed = false;
  let applying = false;
  const dialog = { overlay, card, header, body, footer, cancelButton, applyButton, closeButton, focusTrap: null };

  const finish = () => {
    closed = true;
    overlay.remove();
    if (dialog.focusTrap) dialog.focusTrap.destroy();
  };
  const cancel = () => {
    if (closed || applying) return false;
    finish();
    if (typeof onCancel === 'function') onCancel(dialog);
    return true;
  };
  const apply = async () => {
    if (closed || applying) return false;
    applying = true;
    applyButton.disabled = true;
    let result;
    try {
      result = typeof onApply === 'function' ? await onApply(dialog) : undefined;
    } finally {
      applying = false;
      applyButton.disabled = false;
    }
    if (result === false || closed) return false;
    finish();
    return true;
  };
  dialog.close = cancel;
  dialog.apply = apply;

  cancelButton.addEventListener('click', cancel);
  applyButton.addEventListener('click', () => { apply(); });
  if (closeButton) closeButton.addEventListener('click', cancel);
  overlay.addEventListener('pointerdown', (event) => { overlay.__pressedSelf = event.target === overlay; });
  overlay.addEventListener('click', (event) => {
    if (event.target === overlay && overlay.__pressedSelf !== false) cancel();
  });
  overlay.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    event.preventDefault();
    event.stopPropagation();
    cancel();
  });

  (appendTo || document.body).append(overlay);
  hydrateIcons(overlay);
  dialog.focusTrap = trapFocus(card, { initialFocus: initialFocus || applyButton });
  return dialog;
}

export function createFormField(options = {}) {
  if (!hasDom()) throw new Error('VeskaUI.createFormField requires DOM.');
  const {
    label = '', type = 'text', value, checked, options: choices, help, min, max, step, placeholder,
    name, id, attrs = {}, className = '',
  } = options;
  const field = h('label', { class: `veska-ui-field ${type === 'checkbox' ? 'veska-ui-field-check' : ''} ${className}`.trim() });
  const caption = h('span', { class: 'veska-ui-field-label', text: label });
  let control;
  if (type === 'select') {
    control = h('select', { class: 'veska-ui-select' });
    for (const choice of Array.isArray(choices) ? choices : []) {
      const opt = choice && typeof choice === 'object' ? choice : { value: choice, label: choice };
      control.append(h('option', { value: String(opt.value ?? ''), text: String(opt.label ?? opt.value ?? '') }));
    }
    if (value !== undefined && value !== null) control.value = String(value);
  } else if (type === 'textarea') {
    control = h('textarea', { class: 'veska-ui-input', placeholder });
    if (value !== undefined && value !== null) control.value = String(value);
  } else {
    control = h('input', { class: type === 'checkbox' ? 'veska-ui-check' : 'veska-ui-input', type, placeholder, min, max, step });
    if (type === 'checkbox') control.checked = Boolean(checked ?? value);
    else if (value !== undefined && value !== null) control.value = String(value);
  }
  if (name) control.name = name;
  if (id) control.id = id;
  for (const [k, v] of Object.entries(attrs || {})) if (v !== undefined && v !== null) control.setAttribute(k, String(v));
  if (type === 'checkbox') field.append(control, caption);
  else field.append(caption, control);
  if (help) field.append(h('span', { class: 'veska-ui-field-help', text: help }));
  return { field, control, label: caption };
}

function fontsField(field, labels) {
  const fonts = Array.isArray(field.value) ? field.value : (Array.isArray(field.fonts) ? field.fonts : []);
  const wrap = h('div', { class: 'veska-ui-fonts-field', 'data-veska-property-key': field.key, 'data-veska-property-type': 'fonts' });
  const search = h('input', { type: 'search', class: 'veska-ui-input', 'aria-label': labels.search, placeholder: labels.search });
  const showAll = h('button', { type: 'button', class: 'veska-ui-button', text: labels.showAll });
  const onlyUsed = h('button', { type: 'button', class: 'veska-ui-button', text: labels.onlyUsed });
  const count = h('span', { class: 'veska-ui-fonts-count' });
  const list = h('div', { class: 'veska-ui-fonts-list', role: 'group', 'aria-label': field.label || '' });
  const rows = fonts.map((font) => {
    const f = typeof font === 'object' ? font : { family: font };
    const box = h('input', { type: 'checkbox', class: 'veska-ui-check', 'data-font-family': f.family });
    box.checked = f.required ? true : !f.hidden;
    box.disabled = Boolean(f.required);
    const name = h('span', { class: 'veska-ui-font-name', text: f.family, style: { fontFamily: `"${f.family}", Inter, sans-serif` } });
    const marks = [];
    if (f.used) marks.push(h('span', { class: 'veska-ui-font-mark', text: labels.used }));
    if (f.required) marks.push(h('span', { class: 'veska-ui-font-mark', text: labels.required }));
    const row = h('label', { class: 'veska-ui-font-row' }, [box, name, ...marks]);
    return { row, box, family: f.family, used: Boolean(f.used) };
  });
  const refresh = () => {
    const needle = search.value.trim().toLowerCase();
    let visible = 0;
    for (const r of rows) {
      const show = !needle || r.family.toLowerCase().includes(needle);
      r.row.hidden = !show;
      if (show) visible += 1;
    }
    count.textContent = `${visible} / ${rows.length}`;
  };
  search.addEventListener('input', refresh);
  showAll.addEventListener('click', () => { for (const r of rows) if (!r.box.disabled) r.box.checked = true; });
  onlyUsed.addEventListener('click', () => { for (const r of rows) if (!r.box.disabled) r.box.checked = r.used; });
  list.append(...rows.map((r) => r.row));
  wrap.append(h('div', { class: 'veska-ui-fonts-tools' }, [search, showAll, onlyUsed, count]));
  if (field.help) wrap.append(h('p', { class: 'veska-ui-field-help', text: field.help }));
  wrap.append(list);
  refresh();
  wrap.__veskaFontRows = rows;
  return wrap;
}

function readValues(body) {
  const values = {};
  for (const control of body.querySelectorAll('[data-veska-property-key]')) {
    const key = control.getAttribute('data-veska-property-key');
    if (control.getAttribute('data-veska-property-type') === 'fonts') {
      values[key] = (control.__veskaFontRows || []).filter((r) => !r.box.checked && !r.box.disabled).map((r) => r.family);
    } else if (control.type === 'checkbox') values[key] = control.checked;
    else if (control.type === 'number') values[key] = control.value === '' ? '' : Number(control.value);
    else values[key] = control.value;
  }
  return values;
}

export function openPropertiesDialog(options = {}) {
  if (!hasDom()) throw new Error('VeskaUI.openPropertiesDialog requires DOM.');
  const { title = 'Properties', fields = [], moreLabel, onMore, onApply, labels = {} } = options;
  const fontLabels = {
    search: labels.search || 'Search fonts', showAll: labels.showAll || 'Show all', onlyUsed: labels.onlyUsed || 'Only used',
    used: labels.used || 'Used', required: labels.required || 'Required',
  };
  let dialog = null;
  dialog = createDialog({
    ...options, title, cardClass: `veska-properties-dialog ${options.cardClass || ''}`.trim(), showHeaderClose: true,
    onApply: onApply ? () => onApply(readValues(dialog.body), dialog) : undefined,
    initialFocus: () => dialog && dialog.body.querySelector(
      '[data-veska-property-key]:not([type="checkbox"]):not([type="password"]):not([readonly]):not([disabled]):not([data-veska-property-type="fonts"])')
      || dialog.applyButton,
  });
  for (const field of fields) {
    if (!field) continue;
    if (field.type === 'section') {
      dialog.body.append(h('h3', { class: 'veska-ui-section-title', text: field.label || '' }));
      continue;
    }
    if (field.type === 'fonts') {
      dialog.body.append(fontsField(field, fontLabels));
      continue;
    }
    const type = ['checkbox', 'textarea', 'select', 'number', 'password'].includes(field.type) ? field.type : 'text';
    const made = createFormField({
      label: field.label, type, value: field.value, checked: type === 'checkbox' ? Boolean(field.value) : undefined,
      options: field.options, help: field.help, min: field.min, max: field.max, step: field.step, placeholder: field.placeholder,
      className: field.wide ? 'wide' : '',
      attrs: { 'data-veska-property-key': field.key, autocomplete: field.autocomplete },
    });
    if (type === 'textarea') made.control.rows = Math.max(2, Number(field.rows) || 4);
    if (field.readonly) made.control.readOnly = true;
    dialog.body.append(made.field);
  }
  if (moreLabel) {
    const more = h('button', { type: 'button', class: 'veska-ui-button veska-ui-more', text: moreLabel });
    more.addEventListener('click', () => { if (typeof onMore === 'function') onMore(readValues(dialog.body), dialog); });
    dialog.footer.prepend(more);
  }
  Object.defineProperty(dialog, 'values', { get: () => readValues(dialog.body), enumerable: true });
  return dialog;
}

let activeSidePanel = null;

export function createSidePanel(options = {}) {
  if (!hasDom()) throw new Error('VeskaUI.createSidePanel requires DOM.');
  const {
    title = '', panelClass = '', bodyClass = '', cancelLabel = 'Cancel', applyLabel = 'Apply', closeLabel = 'Close',
    showFooter = true, showCancel = true, showApply = true, icon, onCancel, onApply, onClose, appendTo,
    width = 390, top, bottom,
  } = options;
  if (activeSidePanel) {
    if (activeSidePanel.cancelable) activeSidePanel.close('cancel');
    else activeSidePanel.destroy('switch');
  }
  const titleId = uid('veska-side-panel-title-');
  const heading = h('h2', { class: 'veska-ui-side-panel-title', id: titleId, text: title || 'Properties' });
  const closeButton = h('button', { type: 'button', class: 'veska-ui-dialog-close', 'aria-label': closeLabel, title: closeLabel }, [iconNode('x')]);
  const header = h('div', { class: 'veska-ui-side-panel-header' }, [icon ? iconNode(icon) : null, heading, closeButton]);
  const body = h('div', { class: `veska-ui-side-panel-body ${bodyClass}`.trim() });
  const footer = h('div', { class: 'veska-ui-side-panel-footer' });
  const panel = h('aside', { class: `veska-ui-side-panel ${panelClass}`.trim(), role: 'complementary', 'aria-labelledby': titleId }, [header, body]);
  if (showFooter) {
    if (showCancel) footer.append(h('button', { type: 'button', class: 'veska-ui-button', 'data-veska-dialog-action': 'cancel', text: cancelLabel, onclick: () => api.close('cancel') }));
    if (showApply) footer.append(h('button', { type: 'button', class: 'veska-ui-button primary', 'data-veska-dialog-action': 'apply', text: applyLabel, onclick: () => api.close('apply') }));
    panel.append(footer);
  }
  let removed = false;
  const remove = (reason) => {
    if (removed) return false;
    removed = true;
    panel.remove();
    if (activeSidePanel === api) {
      activeSidePanel = null;
      window.__veskaUiActiveSidePanel = null;
      document.body.classList.remove('veska-ui-side-panel-open');
    }
    if (typeof onClose === 'function') onClose(reason);
    return true;
  };
  const setBounds = ({ width: w, top: t, bottom: b } = {}) => {
    if (w !== undefined) panel.style.setProperty('--veska-ui-side-panel-width', typeof w === 'number' ? `${Math.max(280, w)}px` : String(w));
    if (t !== undefined) panel.style.setProperty('--veska-ui-side-panel-top', typeof t === 'number' ? `${t}px` : String(t));
    if (b !== undefined) panel.style.setProperty('--veska-ui-side-panel-bottom', typeof b === 'number' ? `${b}px` : String(b));
  };
  const api = {
    panel, header, body, footer, cancelable: true,
    close(reason = 'cancel') {
      if (removed) return false;
      const applied = reason === 'apply';
      // The panel goes first, then the caller hears why.
      removed = true;
      panel.remove();
      if (activeSidePanel === api) {
        activeSidePanel = null;
        window.__veskaUiActiveSidePanel = null;
        document.body.classList.remove('veska-ui-side-panel-open');
      }
      if (applied && typeof onApply === 'function') onApply(api);
      if (!applied && typeof onCancel === 'function') onCancel(api);
      if (typeof onClose === 'function') onClose(applied ? 'apply' : 'cancel');
      return true;
    },
    destroy: (reason = 'destroy') => remove(reason),
    setTitle(text) { heading.textContent = String(text ?? '') || 'Properties'; },
    setBounds,
  };
  closeButton.addEventListener('click', () => api.close('cancel'));
  panel.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    api.close('cancel');
  }, true);
  setBounds({ width, top, bottom });
  (appendTo || document.body).append(panel);
  activeSidePanel = api;
  window.__veskaUiActiveSidePanel = api;
  document.body.classList.add('veska-ui-side-panel-open');
  hydrateIcons(panel);
  return api;
}
