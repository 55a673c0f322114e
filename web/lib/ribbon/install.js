// The ribbon's behaviour in the page: builds it, activates tabs, opens its menus, hands every
// command to `VeskaSlidesEditor.execute` and shows the editor's state. It holds no editing logic.
import { FIELD_COMMANDS, isLiveField, outgoingCommand, parsePayload } from './commands.js';
import { createMenus } from './menus.js';
import { createRibbonMarkup } from './markup.js';
import { createRibbonOverflow } from './overflow.js';
import { setAttribute, setProperty, toggleClass } from '../ui/writes.js';
import {
  LINE_HEIGHT_KEY, activeInkTool, clampLineHeight, contextualVisibility, controlState, fieldValue, lastLineHeightText,
} from './state-map.js';


const LOG = '[Veska Orvane]';
// The elements that show the editor's state.
const STATE_BEARING = '[data-slides-command], [data-ribbon-control], [data-ribbon-theme], [data-ribbon-done], [data-ribbon-state], [data-hestral-menu]';
const MENU_TRIGGER = '[data-hestral-menu][data-ribbon-tool], [data-hestral-menu][data-ribbon-aid]';
const SEPARATOR = '────────────';

export function installRibbon(win = globalThis) {
  const doc = win.document;
  let kept = { ready: false, activeTool: 'select' };
  let root = null;
  let menus = null;
  let contextual = null;
  let overflow = null;
  let masterShown = false;
  let colorPicker = null;
  let layoutSlideIds = null;
  let builtCatalog = null;
  const cleanups = [];

  const editor = () => win.VeskaSlidesEditor || null;
  const loader = () => win.VeskaI18n || null;
  function text(key, fallback) {
    const i18n = loader();
    if (i18n && typeof i18n.t === 'function') {
      const known = (i18n.catalog && key in i18n.catalog) || (i18n.english && key in i18n.english);
      if (known) return i18n.t(key);
    }
    return fallback;
  }
  const locale = () => loader()?.locale || doc.documentElement.getAttribute('lang') || 'en';
  const storage = () => { try { return win.localStorage; } catch { return null; } };
  const lastLineHeight = () => clampLineHeight(storage()?.getItem(LINE_HEIGHT_KEY) ?? 1);
  const rememberLineHeight = (value) => { try { storage()?.setItem(LINE_HEIGHT_KEY, String(clampLineHeight(value))); } catch { /* storage is optional */ } };

  function listen(target, type, fn, options) {
    target.addEventListener(type, fn, options);
    cleanups.push(() => target.removeEventListener(type, fn, options));
  }

  // ----- commands -----

  async function send(command, payload = {}) {
    const api = editor();
    if (!api || typeof api.execute !== 'function') {
      win.console?.warn?.(`${LOG} Editor command API is not ready:`, command);
      return false;
    }
    if (!kept.ready) return false;
    try {
      return await api.execute(command, payload);
    } catch (error) {
      win.console?.error?.(`${LOG} Ribbon command failed:`, command, payload, error);
      return false;
    } finally {
      syncFromEditor();
    }
  }

  async function runControl(control) {
    const command = control.getAttribute('data-slides-command');
    const payload = parsePayload(control.getAttribute('data-command-payload'));
    if (control.hasAttribute('data-ribbon-last-line-height')) payload.value = lastLineHeight();
    if (command === 'text-line-height') rememberLineHeight(payload.value);
    if (command === 'slide-layout-select') payload.slideIds = layoutSlideIds || kept.slideSelectionIds || [];
    if (command === 'history-show') payload.anchor = control;
    const api = editor();
    const direct = { 'qr-code': 'createQrCode', barcode: 'createBarcode', 'insert-link': 'insertLink' }[command];
    if (direct && api && typeof api[direct] === 'function' && kept.ready) {
      try { await api[direct](); } catch (error) { win.console?.error?.(`${LOG} Ribbon command failed:`, command, payload, error); }
      syncFromEditor();
      return;
    }
    const out = outgoingCommand(command, payload, {
      insertType: control.dataset.insertType, shapeType: control.dataset.shapeType, flowType: control.dataset.flowType,
    });
    await send(out.command, out.payload);
    if (command === 'text-line-height-more') rememberLineHeight(editor()?.getState?.()?.lineHeight ?? lastLineHeight());
  }

  function sendField(input) {
    const kind = input.getAttribute('data-ribbon-control');
    const command = FIELD_COMMANDS[kind];
    if (!command || !kept.ready) return;
    const payload = { value: input.dataset.colorValue || input.value };
    if (kind === 'slide-layout') payload.slideIds = kept.slideSelectionIds || [];
    send(command, payload);
  }

  // ----- tabs -----

  function setTab(key) {
    if (!root) return;
    if (key !== 'draw' && activeInkTool(kept) !== 'select') send('ink-tool', { value: 'select' });
    for (const tab of root.querySelectorAll('.slides-ribbon-tab')) tab.classList.toggle('active', tab.dataset.ribbonTab === key);
    for (const panel of root.querySelectorAll('.slides-ribbon-panel')) panel.classList.toggle('active', panel.dataset.ribbonPanel === key);
    root.querySelector('.slides-ribbon-tabs')?.__veskaRibbonTabs?.sync?.();
    overflow?.panelActivated(key);
  }
  const activeTab = () => root?.querySelector('.slides-ribbon-tab.active')?.dataset.ribbonTab || '';

  // ----- menus with content filled on opening -----

  async function fillRecent(popup) {
    popup.replaceChildren(Object.assign(doc.createElement('div'), { className: 'hestral-menu-note', textContent: text('loading', 'Loading…') }));
    let entries;
    try {
      const list = await win.veskaDesktop?.getRecentProjects?.();
      if (!Array.isArray(list)) throw new Error('no list');
      entries = list.filter((entry) => entry && typeof entry.path === 'string' && entry.path
        && String(entry.format || entry.path.split('.').pop()).toLowerCase() === 'vorxe').slice(0, 10);
    } catch {
      popup.replaceChildren(Object.assign(doc.createElement('div'), { className: 'hestral-menu-note', textContent: text('recentFilesUnavailable', 'Recent files are unavailable.') }));
      return;
    }
    if (!entries.length) {
      popup.replaceChildren(Object.assign(doc.createElement('div'), { className: 'hestral-menu-note', textContent: text('noRecentFiles', 'No recently opened files.') }));
      return;
    }
    popup.replaceChildren(...entries.map((entry) => {
      const item = doc.createElement('button');
      item.type = 'button';
      item.setAttribute('role', 'menuitem');
      item.dataset.recentPresentation = entry.path;
      item.title = entry.path;
      item.textContent = entry.path.split(/[\\/]/).pop();
      return item;
    }));
  }

  function beforeMenu(popup, trigger) {
    const id = trigger.getAttribute('data-hestral-menu');
    if (id === 'recent') fillRecent(popup);
    if (id === 'layouts') layoutSlideIds = [...(kept.slideSelectionIds || [])];
    if (id === 'line-spacing') {
      const last = popup.querySelector('[data-ribbon-last-line-height]');
      if (last) last.textContent = lastLineHeightText(lastLineHeight(), locale());
    }
  }

  // ----- colour menus -----

  function openColour(trigger) {
    const key = trigger.getAttribute('data-color-menu-trigger');
    const selector = `[data-color-menu-input="${key}"]`;
    const input = trigger.parentElement?.querySelector(selector) || trigger.closest('.slides-ribbon-panel')?.querySelector(selector)
      || root.querySelector(selector);
    if (!input) return;
    if (win.VeskaColorPicker?.open) {
      win.VeskaColorPicker.open(input, trigger);
      return;
    }
    if (!colorPicker && win.VeskaUI?.createHestralColorPickerController) {
      // Without the editor's picker: the same recent colours and defaults, theme columns of the default project colour.
      colorPicker = win.VeskaUI.createHestralColorPickerController({
        translate: (k, fallback) => text(k, fallback), defaultColor: '#f5840b', recentStorageKey: 'veskaSlidesLastColors',
        themeColumns: () => win.VeskaUI.hestralThemeColorColumns?.('#f5840b') || [], outsideIgnoreSelector: '[data-color-menu-trigger]',
      });
    }
    colorPicker?.open(input, trigger);
  }

  // ----- events -----

  function onClick(event) {
    const target = event.target;
    const tab = target.closest('.slides-ribbon-tab');
    if (tab) {
      menus.close();
      setTab(tab.dataset.ribbonTab);
      return;
    }
    const trigger = target.closest('[data-hestral-menu]');
    if (trigger && !trigger.disabled) {
      menus.toggle(trigger, { keyboard: event.detail === 0, before: beforeMenu });
      return;
    }
    const colourTrigger = target.closest('[data-color-menu-trigger]');
    if (colourTrigger && !colourTrigger.disabled) {
      if (!colourTrigger.closest('[data-hestral-popup]')) menus.close();
      openColour(colourTrigger);
      return;
    }
    const recent = target.closest('[data-recent-presentation]');
    if (recent) {
      menus.close();
      send('file-open-recent', { path: recent.dataset.recentPresentation });
      return;
    }
    const language = target.closest('[data-ui-language]');
    if (language) {
      menus.close();
      const code = language.dataset.uiLanguage;
      Promise.resolve(win.VeskaSuite?.settings?.set?.('ui.language', code)).catch(() => {});
      Promise.resolve(loader()?.load?.(code)).catch((error) => win.console?.warn?.(`${LOG} language load failed:`, error));
      return;
    }
    const picker = target.closest('[data-slides-table-picker]');
    if (picker && !picker.disabled) {
      menus.close();
      if (!win.VeskaUI?.createTableSizePicker || !kept.ready) return;
      win.VeskaUI.createTableSizePicker({
        anchor: picker, rows: 8, columns: 10, label: text('insertTable', 'Insert table'),
        onPick: ({ rows, columns }) => send('insert', { type: 'table', options: { rows, columns } }),
      });
      return;
    }
    const control = target.closest('[data-slides-command]');
    if (!control || control.disabled || control.getAttribute('aria-disabled') === 'true') return;
    menus.close();
    overflow?.close();
    if (control.hasAttribute('data-ribbon-page-action') && !(kept.commands || []).includes(control.dataset.slidesCommand)) return;
    runControl(control);
  }

  function onChange(event) {
    const input = event.target.closest?.('[data-ribbon-control]');
    if (!input) return;
    // Live fields already sent their value while it was typed.
    if (input.dataset.veskaLiveHandled === '1' && input.dataset.ribbonSentValue === input.value) return;
    sendField(input);
  }

  function onInput(event) {
    const input = event.target.closest?.('[data-ribbon-control]');
    if (!input || !isLiveField(input.dataset.ribbonControl) || input.type === 'color') return;
    event.veskaLiveHandled = true;
    input.dataset.ribbonSentValue = input.value;
    sendField(input);
  }

  // ----- state -----

  function describe(el) {
    return {
      command: el.getAttribute('data-slides-command') || '',
      payload: parsePayload(el.getAttribute('data-command-payload')),
      tool: el.dataset.ribbonTool, shapeType: el.dataset.shapeType, ink: el.dataset.inkTool,
      aid: el.dataset.ribbonAid, mediaFlag: el.dataset.mediaFlag,
    };
  }

  // A button that runs an editor command with its payload (menu entries carry the menu item role).
  function commandButton(className, command, payload, { menuItem = false } = {}) {
    const button = doc.createElement('button');
    button.type = 'button';
    button.className = className;
    if (menuItem) button.setAttribute('role', 'menuitem');
    button.dataset.slidesCommand = command;
    button.dataset.commandPayload = JSON.stringify(payload);
    return button;
  }

  // The catalogue's families in order, sorted again only when the catalogue changed.
  let catalogueOrder = { source: null, count: -1, sorted: [] };
  function catalogueFamilies() {
    const catalogue = win.VeskaFontCatalog;
    const entries = Array.isArray(catalogue) ? catalogue : catalogue?.families || [];
    if (catalogueOrder.source === entries && catalogueOrder.count === entries.length) return catalogueOrder.sorted;
    const families = entries.map((entry) => (typeof entry === 'string' ? entry : entry?.family)).filter(Boolean);
    const sorted = [...new Set(families)].sort((a, b) => a.localeCompare(b, 'en', { sensitivity: 'base' }));
    catalogueOrder = { source: entries, count: entries.length, sorted };
    return sorted;
  }

  function syncFonts(s) {
    const select = root.querySelector('[data-ribbon-control="font-family"]');
    if (!select) return true;
    if (doc.activeElement === select) return false;
    const sorted = [...s.$catalogue];
    const used = (s.usedFonts || []).filter(Boolean).slice(0, 3);
    const current = String(fieldValue('font-family', s));
    if (!sorted.includes(current)) sorted.push(current);
    const list = used.length && sorted.length ? [...used, SEPARATOR, ...sorted] : [...used, ...sorted];
    const signature = list.join('\n');
    if (select.dataset.fontList !== signature) {
      select.dataset.fontList = signature;
      select.replaceChildren(...list.map((name, index) => {
        const option = doc.createElement('option');
        option.value = name === SEPARATOR && index === used.length ? '' : name;
        option.textContent = name;
        if (name === SEPARATOR && index === used.length) option.disabled = true;
        return option;
      }));
    }
    if (select.value !== current) select.value = current;
    if (select.style.fontFamily !== current) select.style.fontFamily = current;
  }

  function syncStyles(s) {
    const tiles = root.querySelector('[data-ribbon-styles]');
    const popup = root.querySelector('[data-hestral-popup="more-styles"]');
    const styles = Array.isArray(s.paragraphStyles) ? s.paragraphStyles : [];
    const fixed = [['normal', 'normal', 'Normal'], ['title', 'title', 'Title'], ['heading1', 'roleHeading1', 'Heading 1'], ['heading2', 'roleHeading2', 'Heading 2']];
    const tile = (id, name, style = {}) => {
      const button = commandButton('ribbon-button orvane-style-tile', 'text-style-apply', { kind: 'paragraph', styleId: id });
      const sample = doc.createElement('span');
      sample.className = 'orvane-style-sample';
      sample.textContent = name;
      Object.assign(sample.style, {
        fontFamily: style.fontFamily || '', fontWeight: style.fontWeight || '', fontStyle: style.fontStyle || '',
        textDecoration: style.textDecoration || '', textTransform: style.textTransform || '', color: style.color || '', fontSize: '14px',
      });
      const meta = doc.createElement('span');
      meta.className = 'orvane-style-meta';
      meta.textContent = style.fontFamily ? `${style.fontFamily} ${Math.round(Number(style.fontSize) || 0) || ''}`.trim() : '';
      button.append(sample, meta);
      button.title = name;
      return button;
    };
    const signature = JSON.stringify(styles);
    if (tiles && tiles.dataset.signature !== signature) {
      tiles.dataset.signature = signature;
      stale();
      tiles.replaceChildren(...fixed.map(([id, key, fallback]) => {
        const own = styles.find((entry) => entry?.id === id);
        return tile(id, own?.name || text(key, fallback), own?.style);
      }));
      if (popup) {
        const more = styles.filter((entry) => entry && !fixed.some(([id]) => id === entry.id));
        popup.replaceChildren(...(more.length ? more.map((entry) => tile(entry.id, entry.name || entry.id, entry.style))
          : [Object.assign(doc.createElement('div'), { className: 'hestral-menu-note', textContent: text('noAdditionalStyles', 'No additional styles') })]));
      }
    }
  }

  function syncMasters(s) {
    const select = root.querySelector('[data-ribbon-control="slide-master"]');
    if (!select) return true;
    if (doc.activeElement === select) return false;
    const masters = Array.isArray(s.masterPages) ? s.masterPages : [];
    const list = [['none', text('none', 'None')], ...masters.map((m) => [m.id, m.name || text('master', 'Master')])];
    const signature = JSON.stringify(list);
    if (select.dataset.signature !== signature) {
      select.dataset.signature = signature;
      select.replaceChildren(...list.map(([value, name]) => Object.assign(doc.createElement('option'), { value, textContent: name })));
    }
    const id = s.slideMasterId || 'none';
    select.value = list.some(([value]) => value === id) ? id : 'none';
  }

  function syncLayouts(s) {
    const popup = root.querySelector('[data-hestral-popup="layouts"]');
    if (!popup) return;
    const layouts = Array.isArray(s.slideLayouts) ? s.slideLayouts : [];
    const signature = JSON.stringify([layouts, s.slideLayoutName, s.slideLayoutMixed]);
    if (popup.dataset.signature === signature) return;
    popup.dataset.signature = signature;
    stale();
    if (!layouts.length) {
      popup.replaceChildren(Object.assign(doc.createElement('div'), { className: 'hestral-menu-note', textContent: text('noLayouts', 'No presentation layouts.') }));
      return;
    }
    popup.replaceChildren(...layouts.map((layout) => {
      const card = commandButton('orvane-layout-card', 'slide-layout-select', { value: layout.name }, { menuItem: true });
      const preview = doc.createElement('span');
      preview.className = 'orvane-layout-preview';
      for (const box of (layout.placeholders || []).slice(0, 8)) {
        const cell = doc.createElement('span');
        const clamp = (v, d) => Math.min(100, Math.max(0, Number.isFinite(Number(v)) ? Number(v) : d));
        const x = clamp(box.xPct, 0);
        const y = clamp(box.yPct, 0);
        const w = Math.max(3, Math.min(100 - x, clamp(box.wPct, 20)));
        const hgt = Math.max(3, Math.min(100 - y, clamp(box.hPct, 12)));
        Object.assign(cell.style, { left: `${x}%`, top: `${y}%`, width: `${w}%`, height: `${hgt}%` });
        preview.append(cell);
      }
      const name = doc.createElement('span');
      name.textContent = layout.displayName || layout.name;
      card.append(preview, name);
      if (!s.slideLayoutMixed && s.slideLayoutName === layout.name) card.classList.add('active');
      return card;
    }));
  }

  // The saved slide templates, each inserting a slide made from it, above the menu's own items.
  function syncPageTemplates(s) {
    const popup = root.querySelector('[data-hestral-popup="page-templates"]');
    if (!popup) return;
    const templates = Array.isArray(s.pageTemplates) ? s.pageTemplates : [];
    const signature = JSON.stringify(templates);
    if (popup.dataset.signature === signature) return;
    popup.dataset.signature = signature;
    stale();
    for (const old of popup.querySelectorAll('[data-page-template-entry]')) old.remove();
    const entries = templates.length ? templates.map((template) => {
      const item = commandButton('hestral-menu-item', 'slide-template-insert', { id: template.id }, { menuItem: true });
      item.textContent = template.name;
      return item;
    }) : [Object.assign(doc.createElement('div'), { className: 'hestral-menu-note', textContent: text('noPageTemplates', 'No slide templates yet.') })];
    for (const entry of entries) entry.dataset.pageTemplateEntry = '';
    popup.prepend(...entries);
  }

  // ----- state: only what changed -----
  // Each part of the ribbon that shows the state (a command control, a field, a list, the theme
  // button...) remembers which state keys it read the last time it was brought in line; a new state
  // brings in line only the parts that read a key whose value changed. A part that could not be
  // brought in line (a field that had the focus) is done again with the next state.
  let view = null; // the state as last shown, with the page's own inputs ($catalogue, $theme)
  const parts = new Map(); // kind of work -> element -> { reads: Set of keys | null }
  let elements = null; // the ribbon's state-bearing elements, gathered once per ribbon content
  const stale = () => { elements = null; };
  let watcher = null;

  // The keys whose value differs between two states (lists compared by content, the command list by
  // identity: it is one array until a command is registered).
  function changedKeys(before, after) {
    if (!before) return null;
    const changed = new Set();
    for (const key of new Set([...Object.keys(before), ...Object.keys(after)])) {
      const a = before[key];
      const b = after[key];
      if (Object.is(a, b)) continue;
      if (key !== 'commands' && key !== '$catalogue' && a && b && typeof a === 'object' && typeof b === 'object') {
        try { if (JSON.stringify(a) === JSON.stringify(b)) continue; } catch { /* compared as changed */ }
      }
      changed.add(key);
    }
    return changed;
  }

  // Runs `update(state)` for a part (a kind of work, on an element or on the whole ribbon) when a key
  // it read last time changed (or it never ran); the keys it reads now are remembered. `update`
  // answers false when it must run again with the next state.
  function bringInLine(kind, el, changed, update) {
    let records = parts.get(kind);
    if (!records) parts.set(kind, (records = new WeakMap()));
    const owner = el || root;
    let record = records.get(owner);
    if (!record) records.set(owner, (record = { reads: null }));
    if (record.reads && changed && ![...record.reads].some((key) => changed.has(key))) return;
    const reads = new Set();
    const tracked = new Proxy(view, { get(target, key) { if (typeof key === 'string') reads.add(key); return target[key]; } });
    record.reads = update(tracked) === false ? null : reads;
  }

  function gather() {
    if (elements) return elements;
    if (!watcher && win.MutationObserver) {
      // Elements the ribbon's menus add or remove later (recent files, rebuilt lists) are found again;
      // other changes (the history list it holds, labels) leave the gathered elements as they are.
      watcher = new win.MutationObserver((records) => {
        const bearing = (node) => node.nodeType === 1 && (node.matches(STATE_BEARING) || node.querySelector(STATE_BEARING));
        if (records.some((record) => [...record.addedNodes, ...record.removedNodes].some(bearing))) stale();
      });
      watcher.observe(root, { childList: true, subtree: true });
    }
    elements = {
      commands: [...root.querySelectorAll('[data-slides-command]')],
      // A command control that is also one of these is brought in line as one part (below).
      menuTriggers: [...root.querySelectorAll(`:is(${MENU_TRIGGER}):not([data-slides-command])`)],
      shadow: [...root.querySelectorAll('[data-ribbon-state="shadow"]:not([data-slides-command])')],
      effects: [...root.querySelectorAll('[data-ribbon-state="effects"]:not([data-slides-command])')],
      objectFields: [...root.querySelectorAll('[data-ribbon-control^="object-"]')],
      themes: [...root.querySelectorAll('[data-ribbon-theme]')],
      done: [...root.querySelectorAll('[data-ribbon-done]')],
      fields: [...root.querySelectorAll('[data-ribbon-control]')],
    };
    if (!win.MutationObserver) {
      const gathered = elements;
      elements = null;
      return gathered;
    }
    return elements;
  }

  // What a control names (its command, payload, tool...), read from its attributes once.
  const descriptions = new WeakMap();
  function described(el) {
    const payload = el.getAttribute('data-command-payload');
    let entry = descriptions.get(el);
    if (!entry || entry.payload !== payload) descriptions.set(el, (entry = { payload, control: describe(el) }));
    return entry.control;
  }

  function syncCommandControl(el, s) {
    const result = controlState(described(el), s);
    // A control the page itself answers (About) stays usable without its editor command.
    if (result.missing && el.hasAttribute('data-ribbon-page-action')) { result.missing = false; result.disabled = false; }
    // A control that stands for the shadow or the effects follows what the selection allows.
    const gate = el.dataset.ribbonState;
    if (gate === 'shadow' || gate === 'effects') setProperty(el, 'disabled', (gate === 'shadow' ? s.canShadow : s.canEffects) === false);
    else setProperty(el, 'disabled', result.disabled);
    toggleClass(el, 'ribbon-unavailable', result.missing);
    if (el.dataset.ribbonUnavailable) {
      // A control that says why it cannot be used: that text as its tooltip while it is missing.
      el.dataset.ribbonTitle ??= el.title;
      const [key, fallback] = el.dataset.ribbonUnavailable.split('|');
      setProperty(el, 'title', result.missing ? text(key, fallback) : el.dataset.ribbonTitle);
    }
    setAttribute(el, 'aria-disabled', !s.ready || result.disabled ? 'true' : null);
    if (result.pressed !== null) {
      setAttribute(el, 'aria-pressed', String(result.pressed));
      toggleClass(el, 'active', result.pressed === true);
    }
    if (el.matches(MENU_TRIGGER)) syncMenuTrigger(el, s);
  }

  // A menu trigger that stands for a tool or an aid is shown active while it is on.
  function syncMenuTrigger(el, s) {
    toggleClass(el, 'active', el.dataset.ribbonTool ? s.activeTool === el.dataset.ribbonTool : Boolean(s[el.dataset.ribbonAid]));
  }

  function syncField(input, s) {
    if (doc.activeElement === input) return false;
    const kind = input.dataset.ribbonControl;
    if (kind === 'font-family' || kind === 'slide-master') return true;
    const value = fieldValue(kind, s);
    if (value === undefined) return true;
    if (input.type === 'color') {
      const hex = /^#[0-9a-f]{6}$/i.test(String(value)) ? String(value) : '';
      if (hex) setProperty(input, 'value', hex);
      setAttribute(input, 'data-color-value', value === 'transparent' ? 'transparent' : null);
      const key = input.dataset.colorMenuInput || kind;
      for (const bar of root.querySelectorAll(`[data-color-menu-trigger="${key}"] .color-bar`)) {
        if (bar.style.getPropertyValue('--swatch') !== (hex || 'transparent')) bar.style.setProperty('--swatch', hex || 'transparent');
      }
    } else if (input.value !== String(value)) {
      input.value = String(value);
    }
    return true;
  }

  function syncTheme(el, s) {
    const dark = (s.uiTheme || s.$theme) === 'dark';
    const label = el.querySelector('.label');
    if (label) {
      setAttribute(label, 'data-i18n', dark ? 'lightMode' : 'darkMode');
      const caption = dark ? text('lightMode', 'Light Mode') : text('darkMode', 'Dark Mode');
      setProperty(label, 'textContent', caption);
      setProperty(el, 'title', caption);
    }
    const icon = el.querySelector('[data-lucide]');
    const name = dark ? 'sun' : 'moon';
    if (icon && icon.getAttribute('data-lucide') !== name) {
      icon.setAttribute('data-lucide', name);
      win.VeskaIcons?.hydrate?.(el);
    }
  }

  function syncState(update) {
    if (update && typeof update === 'object') kept = { ...kept, ...update };
    if (!root) return;
    const next = { ...kept, $catalogue: catalogueFamilies(), $theme: doc.documentElement.getAttribute('data-theme') };
    const changed = changedKeys(view, next);
    view = next;
    toggleClass(root, 'editor-not-ready', !next.ready);
    // The lists first: their new buttons are controls brought in line below.
    bringInLine('fonts', null, changed, syncFonts);
    bringInLine('styles', null, changed, syncStyles);
    bringInLine('masters', null, changed, syncMasters);
    bringInLine('layouts', null, changed, syncLayouts);
    bringInLine('page-templates', null, changed, syncPageTemplates);
    const found = gather();
    for (const el of found.commands) bringInLine('command', el, changed, (s) => syncCommandControl(el, s));
    // Menu triggers that stand for a tool or an aid.
    for (const el of found.menuTriggers) {
      bringInLine('menu-trigger', el, changed, (s) => syncMenuTrigger(el, s));
    }
    for (const el of found.shadow) bringInLine('shadow', el, changed, (s) => setProperty(el, 'disabled', s.canShadow === false));
    for (const el of found.effects) bringInLine('effects', el, changed, (s) => setProperty(el, 'disabled', s.canEffects === false));
    // Shadow, effect and corner fields follow what the selection allows.
    for (const el of found.objectFields) {
      bringInLine('allowed', el, changed, (s) => {
        setProperty(el, 'disabled', controlState({ command: FIELD_COMMANDS[el.dataset.ribbonControl] }, s).disabled);
        const trigger = el.dataset.colorMenuInput && el.parentElement?.querySelector(`[data-color-menu-trigger="${el.dataset.colorMenuInput}"]`);
        if (trigger) setProperty(trigger, 'disabled', el.disabled);
      });
    }
    for (const el of found.themes) bringInLine('theme', el, changed, (s) => syncTheme(el, s));
    // The Done button shows only outside the slide scope.
    for (const el of found.done) bringInLine('done', el, changed, (s) => setProperty(el, 'hidden', !s.slideEditScope || s.slideEditScope === 'slide'));
    // Field values.
    for (const input of found.fields) bringInLine('field', input, changed, (s) => syncField(input, s));
    // Colour extras of the object fill and the slide background.
    bringInLine('colour-extras', null, changed, (s) => {
      const fill = root.querySelector('[data-color-menu-input="fill-color"]');
      if (fill) {
        setAttribute(fill, 'data-color-gradient-enabled', s.canGradientFill ? '1' : '0');
        setAttribute(fill, 'data-color-picture-enabled', s.canImageFill ? '1' : '0');
      }
      const background = root.querySelector('[data-color-menu-input="slide-background-color"]');
      if (background) setAttribute(background, 'data-color-remove-enabled', s.slideHasBackgroundImage ? '1' : '0');
    });
    // Contextual tabs.
    if (contextual) {
      bringInLine('contextual', null, changed, (s) => {
        if (!s.ready) return;
        const visible = contextualVisibility(s);
        const entering = visible.masterSlide && !masterShown;
        const leaving = !visible.masterSlide && masterShown && activeTab() === 'masterSlide';
        contextual.sync(visible, entering ? { activate: 'masterSlide' } : {});
        if (leaving) setTab('slide');
        masterShown = visible.masterSlide;
      });
    }
  }

  function syncFromEditor() {
    const api = editor();
    try {
      const current = api?.getState?.();
      if (current) syncState(current);
    } catch (error) {
      win.console?.warn?.(`${LOG} Ribbon state is not ready yet.`, error);
      syncState({ ready: false });
    }
  }

  // ----- building -----

  function build() {
    const fresh = createRibbonMarkup(doc, { text });
    const old = doc.querySelector('.veska-slides-ribbon');
    const history = doc.getElementById('historyPopover');
    if (old) {
      if (history && old.contains(history)) doc.body.append(history);
      old.replaceWith(fresh);
    } else {
      const workspace = doc.querySelector('.workspace');
      if (workspace) workspace.before(fresh);
      else doc.body.prepend(fresh);
    }
    if (history) fresh.append(history);
    root = fresh;
    builtCatalog = loader()?.catalog ?? null;
    // A new ribbon: every part is brought in line with the next state.
    watcher?.disconnect();
    watcher = null;
    elements = null;
    view = null;
    for (const node of root.querySelectorAll('[data-recording-playback]')) {
      node.hidden = true;
      node.classList.add('hidden');
    }
    menus = createMenus(root, { win });
    contextual = win.VeskaUI?.createContextualRibbonController?.({
      rootNode: root, tabSelector: '.slides-ribbon-tab', panelSelector: '.slides-ribbon-panel', fallbackTab: 'home', activateTab: setTab,
    }) || null;
    masterShown = false;
    // The first tab is chosen before the overflow exists: the overflow lays the ribbon out once,
    // below, when its icons and states are in.
    overflow = null;
    setTab('home');
    overflow = createRibbonOverflow(root, { win, menus, text });
    win.VeskaUI?.hydrate?.(root);
    win.VeskaIcons?.hydrate?.(root);
    root.addEventListener('click', onClick);
    root.addEventListener('input', onInput, true);
    root.addEventListener('change', onChange);
    syncState();
    // Laid out again now that its icons and states are in: which groups fit is known before the
    // ribbon is first drawn.
    overflow.relayout();
  }

  function dispose() {
    overflow?.destroy();
    menus?.destroy();
    root?.removeEventListener('click', onClick);
    root?.removeEventListener('input', onInput, true);
    root?.removeEventListener('change', onChange);
  }

  doc.body.classList.add('veska-slides-profile');
  const heading = doc.querySelector('.slides-panel-header [data-i18n="slides"]');
  if (heading) heading.textContent = text('slides', 'Slides');
  build();

  // With the editor's first state the ribbon is laid out at once (which groups fit, which go to
  // the overflow menu), so the editor's first frame on screen already shows it as it stays.
  listen(win, 'veska:slides-ready', (event) => {
    syncState({ ...(event.detail || {}), ready: true });
    overflow?.relayout();
  });
  listen(win, 'veska:slides-state', (event) => syncState(event.detail || {}));
  // What names a ribbon control apart from its texts, so that a rebuilt ribbon can find it again.
  const KEY_ATTRIBUTES = ['id', 'data-slides-command', 'data-command-payload', 'data-ribbon-tab', 'data-hestral-menu',
    'data-veska-hestral-settings-open', 'data-veska-pembrix-evidence-open', 'data-ribbon-control', 'data-shape-type',
    'data-ribbon-tool', 'data-ink-tool', 'data-insert-type', 'data-flow-type'];
  function controlKey(node) {
    const parts = KEY_ATTRIBUTES.filter((name) => node.hasAttribute(name)).map((name) => `${name}=${node.getAttribute(name)}`);
    return parts.length ? { tag: node.tagName.toLowerCase(), key: parts.join('|') } : null;
  }

  // A new language rebuilds the ribbon in it, on the same tab and with focus on the same control;
  // the same language announced again (every saved settings change does) leaves it alone.
  let builtLocale = null;
  listen(win, 'veska:locale-changed', (event) => {
    const locale = event?.detail?.locale || '';
    if (builtLocale !== null && locale === builtLocale) return;
    const first = builtLocale === null;
    builtLocale = locale;
    // The first language announced after the ribbon was built with its catalogue already in place
    // (start-up: the catalogue loaded while the page was parsed) needs no second build.
    if (first && builtCatalog !== null && loader()?.catalog === builtCatalog) return;
    const tab = activeTab();
    const focused = root?.contains(doc.activeElement) ? controlKey(doc.activeElement) : null;
    dispose();
    build();
    if (tab && root.querySelector(`.slides-ribbon-tab[data-ribbon-tab="${tab}"]`)) setTab(tab);
    syncFromEditor();
    if (focused) {
      const again = [...root.querySelectorAll(focused.tag)].find((node) => controlKey(node)?.key === focused.key);
      again?.focus?.({ preventScroll: true });
    }
  });
  listen(doc, 'veska:color-extra', (event) => {
    const command = event.detail?.command;
    if (command && root?.contains(event.target)) send(command, {});
  });
  win.setTimeout(() => {
    const api = editor();
    try {
      const state = api?.refresh?.() || api?.getState?.();
      if (state) syncState({ ...state, ready: state.ready !== false });
    } catch (error) {
      win.console?.warn?.(`${LOG} Ribbon state is not ready yet.`, error);
    }
  }, 0);

  return {
    root: () => root,
    state: () => ({ ...kept }),
    setTab,
    sync: syncState,
    destroy() {
      dispose();
      for (const fn of cleanups.splice(0)) fn();
    },
  };
}
