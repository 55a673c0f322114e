// The settings module: a cached copy of the settings, applying language, theme and scale to the page,
// and the Settings dialog with its General, Fonts, User and Files tabs.
import {
  VERSION, DEFAULTS, INTERFACE_SCALES, normalizeProfile, metadataFromProfile, normalizeFontPrefs, fontIsActive,
  filterFontCatalog, resolveLanguage, resolveAppearance, resolveInterfaceScale, buildSaveValues, groupFontRows,
} from './core.js';
import { settingsText } from './texts.js';
import { confirmRecovery as askRecovery, confirmUnsavedChanges as askUnsaved, showProjectNotOpened } from './confirm.js';
import { createDocumentState } from './document-state.js';
import { isTabKey } from '../ui/dom.js';
import { enumerateSystemFonts, buildCatalog } from '../fonts-ui/fonts.js';

const clone = (value) => {
  try { return JSON.parse(JSON.stringify(value)); } catch { return value; }
};

const CATEGORY_KEYS = {
  'sans-serif': 'fontCategorySansSerif', serif: 'fontCategorySerif', display: 'fontCategoryDisplay',
  handwriting: 'fontCategoryHandwriting', monospace: 'fontCategoryMonospace', other: 'fontCategoryOther',
};

export function createSettingsModule() {
  let suite = null;
  let cache = clone(DEFAULTS);
  let dialog = null;
  let catalogRows = [];
  let disabledSet = new Set();
  let search = '';

  // The language the page shows now: a switch from the ribbon loads the page's catalogue without
  // going through this module, so the loaded catalogue's language wins over the cached setting.
  const lang = () => {
    const shown = globalThis.VeskaI18n && globalThis.VeskaI18n.locale;
    return ['en', 'sl', 'hr'].includes(shown) ? shown : resolveLanguage(cache.ui && cache.ui.language);
  };
  const T = (key) => settingsText(key, lang());

  async function load() {
    if (!suite || !suite.settings) return clone(cache);
    const all = await suite.settings.all();
    const merged = clone(all || {});
    merged.user = { ...(merged.user || {}), ...normalizeProfile(merged.user) };
    merged.fonts = { ...(merged.fonts || {}), ...normalizeFontPrefs(merged.fonts), disabled: [...normalizeFontPrefs(merged.fonts).disabled] };
    cache = merged;
    return clone(cache);
  }

  function applyRuntime() {
    const language = resolveLanguage(cache.ui && cache.ui.language);
    const appearance = resolveAppearance(cache.ui && cache.ui.appearance);
    const scale = resolveInterfaceScale(cache.ui && cache.ui.scale);
    if (typeof document !== 'undefined') {
      const root = document.documentElement;
      root.setAttribute('lang', language);
      root.setAttribute('data-theme', appearance);
      root.setAttribute('data-interface-scale', String(scale));
      root.style.setProperty('--veska-interface-scale', String(scale / 100));
    }
    return { language, appearance, scale };
  }

  const el = (tag, attrs = {}, children = []) => {
    const node = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) {
      if (v === undefined || v === null || v === false) continue;
      if (k === 'class') node.className = v;
      else if (k === 'text') node.textContent = v;
      else node.setAttribute(k, v === true ? '' : String(v));
    }
    for (const c of [].concat(children)) if (c) node.append(c);
    return node;
  };

  function buildDialog() {
    const textEl = (tag, key, attrs = {}) => el(tag, { ...attrs, 'data-settings-text': key });
    const select = (path, options) => {
      const s = el('select', { class: 'veska-settings-select', 'data-setting': path });
      for (const [value, key, literal] of options) s.append(el('option', { value, ...(key ? { 'data-settings-text': key } : {}), text: literal || '' }));
      return s;
    };
    const field = (key, control, extraClass = '') => el('label', { class: `veska-settings-field ${extraClass}`.trim() }, [textEl('span', key, { class: 'veska-settings-label' }), control]);
    const input = (path, attrs) => el('input', { class: 'veska-settings-input', 'data-setting': path, ...attrs });
    const tabs = el('div', { class: 'veska-settings-tabs', role: 'tablist', 'aria-orientation': 'vertical' });
    const tabDefs = [['general', 'sliders-horizontal'], ['fonts', 'type'], ['user', 'user-round'], ['files', 'folder']];
    for (const [name, icon] of tabDefs) {
      tabs.append(el('button', { type: 'button', class: 'veska-settings-tab', role: 'tab', 'data-settings-tab': name, id: `veskaSettingsTab-${name}` }, [
        el('span', { class: 'veska-settings-tab-icon', 'data-lucide': icon, 'aria-hidden': 'true' }), textEl('span', name)]));
    }
    const general = el('section', { class: 'veska-settings-pane', 'data-settings-pane': 'general', role: 'tabpanel', 'aria-labelledby': 'veskaSettingsTab-general' }, [
      field('language', select('ui.language', [['system', 'system'], ['en', null, 'English'], ['hr', null, 'Hrvatski'], ['sl', null, 'Slovenščina']])),
      field('appearance', select('ui.appearance', [['system', 'system'], ['light', 'light'], ['dark', 'dark']])),
      field('interfaceScaling', select('ui.scale', INTERFACE_SCALES.map((s) => [String(s), null, `${s}%`]))),
    ]);
    const fontSearch = el('input', { type: 'search', class: 'veska-settings-input veska-settings-font-search', 'data-settings-placeholder': 'fontSearch' });
    const fonts = el('section', { class: 'veska-settings-pane', 'data-settings-pane': 'fonts', role: 'tabpanel', 'aria-labelledby': 'veskaSettingsTab-fonts' }, [
      textEl('p', 'fontHelp', { class: 'veska-settings-help' }),
      el('div', { class: 'veska-settings-font-tools' }, [
        fontSearch,
        textEl('button', 'selectAll', { type: 'button', class: 'veska-settings-button', 'data-font-all': '1' }),
        textEl('button', 'selectNone', { type: 'button', class: 'veska-settings-button', 'data-font-all': '0' }),
      ]),
      el('div', { class: 'veska-settings-font-list', 'data-settings-font-list': '' }),
    ]);
    const user = el('section', { class: 'veska-settings-pane', 'data-settings-pane': 'user', role: 'tabpanel', 'aria-labelledby': 'veskaSettingsTab-user' }, [
      textEl('p', 'metadataHelp', { class: 'veska-settings-help' }),
      field('name', input('user.name', { type: 'text', autocomplete: 'name' })),
      field('initials', input('user.initials', { type: 'text', maxlength: '12' })),
      field('organization', input('user.organization', { type: 'text', autocomplete: 'organization' })),
      field('email', input('user.email', { type: 'email', autocomplete: 'email' })),
    ]);
    const files = el('section', { class: 'veska-settings-pane', 'data-settings-pane': 'files', role: 'tabpanel', 'aria-labelledby': 'veskaSettingsTab-files' }, [
      field('recentLimit', input('recent.limit', { type: 'number', min: '1', max: '100', step: '1' })),
      el('label', { class: 'veska-settings-check' }, [input('files.autosaveRecovery', { type: 'checkbox' }), textEl('span', 'autosave')]),
      field('autosaveInterval', input('files.autosaveIntervalSeconds', { type: 'number', min: '15', max: '300', step: '5' })),
    ]);
    const closeButton = el('button', { type: 'button', class: 'veska-settings-close', 'data-settings-close': '', 'data-settings-aria': 'close', text: '×' });
    const card = el('div', { class: 'veska-settings-dialog', role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'veskaSettingsTitle' }, [
      el('header', { class: 'veska-settings-header' }, [textEl('h2', 'settings', { id: 'veskaSettingsTitle', class: 'veska-settings-title' }), closeButton]),
      el('div', { class: 'veska-settings-main' }, [tabs, el('div', { class: 'veska-settings-panes' }, [general, fonts, user, files])]),
      el('footer', { class: 'veska-settings-footer' }, [
        textEl('button', 'cancel', { type: 'button', class: 'veska-settings-button', 'data-settings-cancel': '' }),
        textEl('button', 'save', { type: 'button', class: 'veska-settings-button primary', 'data-settings-save': '' }),
      ]),
    ]);
    const backdrop = el('div', { id: 'veskaHestralSettingsDialog', class: 'veska-settings-backdrop hidden', hidden: true }, [card]);

    let pressedOnBackdrop = false;
    backdrop.addEventListener('pointerdown', (event) => { pressedOnBackdrop = event.target === backdrop; });
    backdrop.addEventListener('click', (event) => {
      if (event.target === backdrop && pressedOnBackdrop) hide();
      pressedOnBackdrop = false;
    });
    closeButton.addEventListener('click', hide);
    card.querySelector('[data-settings-cancel]').addEventListener('click', hide);
    card.querySelector('[data-settings-save]').addEventListener('click', () => {
      saveDialog().catch((error) => {
        console.error('[Veska] Settings could not be saved:', error);
        const notify = globalThis.VeskaSlidesEditor && globalThis.VeskaSlidesEditor.showToast;
        if (typeof notify === 'function') notify(String(error && error.message ? error.message : error), 'error');
      });
    });
    tabs.addEventListener('click', (event) => {
      const tab = event.target.closest('[data-settings-tab]');
      if (tab) showTab(tab.getAttribute('data-settings-tab'));
    });
    tabs.addEventListener('keydown', (event) => {
      const list = Array.from(tabs.querySelectorAll('[data-settings-tab]'));
      const i = list.indexOf(document.activeElement);
      if (i < 0) return;
      let next = -1;
      if (event.key === 'ArrowDown' || event.key === 'ArrowRight') next = (i + 1) % list.length;
      else if (event.key === 'ArrowUp' || event.key === 'ArrowLeft') next = (i - 1 + list.length) % list.length;
      else if (event.key === 'Home') next = 0;
      else if (event.key === 'End') next = list.length - 1;
      if (next < 0) return;
      event.preventDefault();
      list[next].focus();
      showTab(list[next].getAttribute('data-settings-tab'));
    });
    fontSearch.addEventListener('input', () => { search = fontSearch.value; renderFonts(); });
    fonts.addEventListener('click', (event) => {
      const all = event.target.closest('[data-font-all]');
      if (!all) return;
      const on = all.getAttribute('data-font-all') === '1';
      for (const group of groupFontRows(catalogRows, search)) {
        for (const row of group.rows) {
          if (on) disabledSet.delete(row.family.toLowerCase());
          else disabledSet.add(row.family.toLowerCase());
        }
      }
      renderFonts();
    });
    fonts.addEventListener('change', (event) => {
      const box = event.target;
      if (box.matches('[data-font-family]')) {
        const key = box.getAttribute('data-font-family').toLowerCase();
        if (box.checked) disabledSet.delete(key); else disabledSet.add(key);
        syncGroupBoxes();
      } else if (box.matches('[data-font-group]')) {
        const category = box.getAttribute('data-font-group');
        const group = groupFontRows(catalogRows, search).find((g) => g.category === category);
        for (const row of group ? group.rows : []) {
          if (box.checked) disabledSet.delete(row.family.toLowerCase()); else disabledSet.add(row.family.toLowerCase());
        }
        renderFonts();
      }
    });
    backdrop.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') { event.preventDefault(); event.stopPropagation(); hide(); return; }
      if (!isTabKey(event)) return;
      const items = Array.from(card.querySelectorAll('button, input, select, textarea'))
        .filter((n) => !n.disabled && n.getClientRects().length > 0);
      if (!items.length) return;
      const first = items[0];
      const last = items[items.length - 1];
      if (event.shiftKey && document.activeElement === first) { event.preventDefault(); last.focus(); }
      else if (!event.shiftKey && document.activeElement === last) { event.preventDefault(); first.focus(); }
    });
    document.body.append(backdrop);
    return { backdrop, card, previous: null };
  }

  function localize() {
    const { card } = dialog;
    for (const node of card.querySelectorAll('[data-settings-text]')) node.textContent = T(node.getAttribute('data-settings-text'));
    for (const node of card.querySelectorAll('[data-settings-placeholder]')) node.setAttribute('placeholder', T(node.getAttribute('data-settings-placeholder')));
    for (const node of card.querySelectorAll('[data-settings-aria]')) {
      const text = T(node.getAttribute('data-settings-aria'));
      node.setAttribute('aria-label', text);
      node.setAttribute('title', text);
    }
  }

  function setControls() {
    const { card } = dialog;
    const set = (path, value) => {
      const control = card.querySelector(`[data-setting="${path}"]`);
      if (!control) return;
      if (control.type === 'checkbox') control.checked = Boolean(value);
      else control.value = value === undefined || value === null ? '' : String(value);
    };
    const ui = cache.ui || {};
    const user = cache.user || {};
    set('ui.language', ['system', 'en', 'hr', 'sl'].includes(ui.language) ? ui.language : 'system');
    set('ui.appearance', ['system', 'light', 'dark'].includes(ui.appearance) ? ui.appearance : 'system');
    set('ui.scale', resolveInterfaceScale(ui.scale));
    set('user.name', user.name || '');
    set('user.initials', user.initials || '');
    set('user.organization', user.organization || '');
    set('user.email', user.email || '');
    set('recent.limit', cache.recent && cache.recent.limit !== undefined ? cache.recent.limit : 30);
    set('files.autosaveRecovery', !(cache.files && cache.files.autosaveRecovery === false));
    set('files.autosaveIntervalSeconds', cache.files && cache.files.autosaveIntervalSeconds !== undefined ? cache.files.autosaveIntervalSeconds : 30);
  }

  function syncGroupBoxes() {
    for (const group of groupFontRows(catalogRows, search)) {
      const box = dialog.card.querySelector(`[data-font-group="${group.category}"]`);
      if (!box) continue;
      const active = group.rows.filter((r) => !disabledSet.has(r.family.toLowerCase())).length;
      box.checked = active === group.rows.length;
      box.indeterminate = active > 0 && active < group.rows.length;
    }
  }

  function renderFonts() {
    const list = dialog.card.querySelector('[data-settings-font-list]');
    list.textContent = '';
    for (const group of groupFontRows(catalogRows, search)) {
      const head = el('label', { class: 'veska-settings-font-group' }, [
        el('input', { type: 'checkbox', 'data-font-group': group.category }),
        el('span', { class: 'veska-settings-font-group-name', text: T(CATEGORY_KEYS[group.category]) }),
        el('span', { class: 'veska-settings-font-count', text: String(group.rows.length) }),
      ]);
      const rows = el('div', { class: 'veska-settings-font-rows', role: 'group' });
      for (const row of group.rows) {
        const box = el('input', { type: 'checkbox', 'data-font-family': row.family });
        box.checked = !disabledSet.has(row.family.toLowerCase());
        const name = el('span', { class: 'veska-settings-font-name', text: row.family });
        name.style.fontFamily = `"${row.family}", Inter, sans-serif`;
        const tag = row.bundled ? T('bundled') : (row.system ? T('systemFonts') : '');
        rows.append(el('label', { class: 'veska-settings-font-row' }, [box, name, tag ? el('span', { class: 'veska-settings-font-tag', text: tag }) : null]));
      }
      list.append(el('div', { class: 'veska-settings-font-section', 'data-font-category': group.category }, [head, rows]));
    }
    syncGroupBoxes();
  }

  function showTab(name) {
    for (const tab of dialog.card.querySelectorAll('[data-settings-tab]')) {
      const on = tab.getAttribute('data-settings-tab') === name;
      tab.classList.toggle('active', on);
      tab.setAttribute('aria-selected', String(on));
      tab.tabIndex = on ? 0 : -1;
    }
    for (const pane of dialog.card.querySelectorAll('[data-settings-pane]')) pane.hidden = pane.getAttribute('data-settings-pane') !== name;
  }

  function hide() {
    if (!dialog || dialog.backdrop.hidden) return;
    dialog.backdrop.hidden = true;
    dialog.backdrop.classList.add('hidden');
    // Focus goes back where it was; if that control was rebuilt meanwhile, to a shown Settings button.
    let previous = dialog.previous;
    dialog.previous = null;
    if (!previous || !previous.isConnected) {
      previous = [...document.querySelectorAll('[data-veska-hestral-settings-open]')].find((node) => node.getClientRects().length);
    }
    if (previous && typeof previous.focus === 'function') previous.focus({ preventScroll: true });
  }

  async function open() {
    await load();
    applyRuntime();
    if (!dialog) dialog = buildDialog();
    localize();
    setControls();
    const platform = globalThis.VeskaPlatform;
    const systemFonts = await enumerateSystemFonts(platform && platform.fonts ? platform.fonts : undefined);
    catalogRows = buildCatalog({ systemFonts });
    disabledSet = new Set(normalizeFontPrefs(cache.fonts).disabled.map((f) => f.toLowerCase()));
    search = '';
    dialog.card.querySelector('.veska-settings-font-search').value = '';
    renderFonts();
    showTab('general');
    if (dialog.backdrop.hidden) dialog.previous = document.activeElement;
    dialog.backdrop.hidden = false;
    dialog.backdrop.classList.remove('hidden');
    if (globalThis.VeskaIcons && typeof globalThis.VeskaIcons.hydrate === 'function') globalThis.VeskaIcons.hydrate(dialog.backdrop);
    const first = dialog.card.querySelector('[data-settings-tab].active');
    if (first) first.focus({ preventScroll: true });
    return true;
  }

  function readForm() {
    const v = (path) => dialog.card.querySelector(`[data-setting="${path}"]`);
    return {
      language: v('ui.language').value, appearance: v('ui.appearance').value, scale: v('ui.scale').value,
      name: v('user.name').value, initials: v('user.initials').value, organization: v('user.organization').value,
      email: v('user.email').value, disabled: [...disabledSet], recentLimit: v('recent.limit').value,
      autosaveRecovery: v('files.autosaveRecovery').checked, autosaveIntervalSeconds: v('files.autosaveIntervalSeconds').value,
    };
  }

  async function saveDialog() {
    if (!dialog || !suite || !suite.settings) return false;
    const saveButton = dialog.card.querySelector('[data-settings-save]');
    saveButton.disabled = true;
    try {
      const writes = buildSaveValues(readForm(), catalogRows.map((r) => r.family));
      for (const [key, value] of writes) await suite.settings.set(key, value);
      await load();
      applyRuntime();
      hide();
      window.dispatchEvent(new CustomEvent('veska:hestral-settings-applied', { detail: clone(cache) }));
      return true;
    } finally {
      saveButton.disabled = false;
    }
  }

  const api = Object.freeze({
    VERSION,
    DEFAULTS,
    async install(global = globalThis, options = {}) {
      const services = options.suiteServices || global.VeskaSuite;
      if (!services || !services.settings) return null;
      suite = services;
      await load();
      applyRuntime();
      global.VeskaSettings = api;
      const doc = global.document;
      if (doc && !doc.__veskaCtrlWheelGuard) {
        doc.__veskaCtrlWheelGuard = true;
        doc.addEventListener('wheel', (event) => {
          if (event.ctrlKey || event.metaKey) event.preventDefault();
        }, { capture: true, passive: false });
      }
      if (doc && !doc.__veskaSettingsOpener) {
        doc.__veskaSettingsOpener = true;
        doc.addEventListener('click', (event) => {
          const trigger = event.target && event.target.closest && event.target.closest('[data-veska-hestral-settings-open]');
          if (!trigger) return;
          event.preventDefault();
          open().catch((error) => console.error('[Veska] Settings could not be opened:', error));
        });
      }
      return api;
    },
    load,
    current: () => clone(cache),
    profile: () => normalizeProfile(cache.user),
    fontPrefs: () => normalizeFontPrefs(cache.fonts),
    metadataFromProfile,
    normalizeProfile,
    normalizeFontPrefs,
    fontIsActive,
    filterFontCatalog,
    resolveLanguage: (value) => resolveLanguage(value),
    resolveAppearance: (value) => resolveAppearance(value),
    resolveInterfaceScale,
    applyRuntime,
    open,
    confirmUnsavedChanges: (options = {}) => askUnsaved(options, lang()),
    confirmRecovery: (options = {}) => askRecovery(options, lang()),
    showProjectNotOpened: (options = {}) => showProjectNotOpened(options, lang()),
    createDocumentState,
  });
  return api;
}
