// Ribbon behaviour: canonical groups and commands, drop-down carets, live inputs, tabs, contextual
// tabs, the overflow menu of narrow panels and the font-size combo.
import { RIBBON_COMMANDS, RIBBON_GROUPS, FONT_SIZE_PRESETS } from './constants.js';
import { h, hydrateIcons, isVisible, bindRoving, a11y } from './dom.js';
import { openPopover, closeFloating } from './floating.js';
import { floatingRect } from './placement.js';

const GROUP_SELECTOR = '.ribbon-group, .hestral-ribbon-group';
const CAPTION_SELECTOR = '.group-label, .hestral-ribbon-group-label';
const PANEL_SELECTOR = '.ribbon-panel, .slides-ribbon-panel, .hestral-ribbon-panel, [data-ribbon-panel]';
const letters = (text) => String(text || '').toLowerCase().replace(/[^a-z]/g, '');

export function canonicalGroupKeyFromCaption(caption) {
  const word = letters(caption);
  if (!word) return '';
  for (const [key, aliases] of Object.entries(RIBBON_GROUPS)) {
    if (aliases.some((alias) => letters(alias) === word)) return key;
  }
  return '';
}

export function canonicalRibbonGroupKey(group) {
  if (!group) return '';
  const own = group.getAttribute('data-veska-ribbon-group');
  if (own && Object.prototype.hasOwnProperty.call(RIBBON_GROUPS, own)) return own;
  const caption = group.querySelector(CAPTION_SELECTOR);
  if (!caption) return '';
  return canonicalGroupKeyFromCaption(caption.getAttribute('data-i18n') || caption.textContent);
}

const within = (scope, selector) => {
  const root = scope || document;
  const list = Array.from(root.querySelectorAll(selector));
  if (root.matches && root.matches(selector)) list.unshift(root);
  return list;
};

export function canonicalizeRibbonGroups(scope) {
  let changed = 0;
  for (const group of within(scope, GROUP_SELECTOR)) {
    const key = canonicalRibbonGroupKey(group);
    if (!key) continue;
    const cls = `veska-ui-ribbon-${key}`;
    if (group.getAttribute('data-veska-ribbon-group') === key && group.classList.contains(cls)) continue;
    group.setAttribute('data-veska-ribbon-group', key);
    group.classList.add(cls);
    changed += 1;
  }
  return changed;
}

export function canonicalizeRibbonCommands(scope) {
  let changed = 0;
  for (const el of within(scope, '[data-veska-command]')) {
    const name = el.getAttribute('data-veska-command');
    const spec = Object.prototype.hasOwnProperty.call(RIBBON_COMMANDS, name) ? RIBBON_COMMANDS[name] : null;
    if (!spec) continue;
    let touched = false;
    const cls = `veska-ui-command-${name}`;
    if (!el.classList.contains(cls)) { el.classList.add(cls); touched = true; }
    const icon = el.querySelector('[data-lucide]');
    if (icon && icon.getAttribute('data-lucide') !== spec.icon) {
      icon.setAttribute('data-lucide', spec.icon);
      touched = true;
    }
    if (touched) changed += 1;
  }
  if (changed) hydrateIcons(scope || document);
  return changed;
}

export const TRIGGER_SELECTOR = '[data-hestral-menu], [data-color-menu-trigger], .file-menu-wrap > button, '
  + '.shape-fill-menu-wrap > button, .hestral-menu-trigger, .hestral-color-menu-trigger';
const MENU_SIBLING = '.file-popup, .hestral-menu, .hestral-popover';

function closeOtherAutoMenus(except) {
  for (const menu of document.querySelectorAll('.file-popup, .hestral-menu, .hestral-popover')) {
    if (menu !== except && !menu.hidden && menu.dataset.veskaAutoMenuOpen === '1') {
      menu.dataset.veskaAutoMenuOpen = '';
      closeFloating(menu, { restoreFocus: false });
    }
  }
}

export function canonicalizeRibbonDropdowns(scope) {
  let changed = 0;
  for (const trigger of within(scope, TRIGGER_SELECTOR)) {
    if (trigger.dataset.veskaDropdownBound === '1') continue;
    trigger.dataset.veskaDropdownBound = '1';
    changed += 1;
    const menuAttr = trigger.getAttribute('data-hestral-menu');
    const noCaret = trigger.getAttribute('data-veska-no-caret') === '1' || menuAttr === 'false';
    if (!noCaret) {
      trigger.classList.add('veska-ui-dropdown-trigger', 'veska-ui-split-trigger');
      let caret = trigger.querySelector('.veska-ribbon-caret, .hestral-menu-caret');
      if (!caret) {
        caret = h('span', { class: 'veska-ribbon-caret', 'aria-hidden': 'true' });
        trigger.append(caret);
      } else {
        caret.classList.add('veska-ribbon-caret');
        caret.setAttribute('aria-hidden', 'true');
      }
      if (!trigger.hasAttribute('aria-haspopup')) trigger.setAttribute('aria-haspopup', 'menu');
    }
    if (trigger.getAttribute('data-veska-auto-menu') === '1') {
      const menu = trigger.parentElement && trigger.parentElement.querySelector(MENU_SIBLING);
      if (!menu) continue;
      trigger.addEventListener('click', () => {
        if (!menu.hidden && menu.dataset.veskaAutoMenuOpen === '1') {
          menu.dataset.veskaAutoMenuOpen = '';
          closeFloating(menu, { restoreFocus: false });
          return;
        }
        closeOtherAutoMenus(menu);
        menu.dataset.veskaAutoMenuOpen = '1';
        openPopover(menu, { anchor: trigger, placement: 'bottom-start', gap: 5, margin: 8 });
      });
      menu.addEventListener('click', (event) => {
        if (!event.target.closest('button, [role="menuitem"]')) return;
        setTimeout(() => { menu.dataset.veskaAutoMenuOpen = ''; closeFloating(menu, { restoreFocus: false }); }, 0);
      });
    }
  }
  return changed;
}

const NOT_LIVE = new Set(['checkbox', 'radio', 'file', 'color', 'button', 'submit', 'reset', 'hidden', 'image']);

export function isRibbonLiveControl(control) {
  if (!control || !control.closest || !control.closest(PANEL_SELECTOR)) return false;
  if (control.tagName === 'TEXTAREA') return true;
  if (control.tagName !== 'INPUT') return false;
  return !NOT_LIVE.has(String(control.type || 'text').toLowerCase());
}

export function bindRibbonLiveInputs(scope) {
  const root = scope || document;
  if (root.__veskaRibbonLive) return root.__veskaRibbonLive;
  const bridged = new WeakMap();
  const onInput = (event) => {
    const control = event.target;
    if (!isRibbonLiveControl(control) || event.veskaLiveHandled || control.dataset.veskaLiveHandled === '1') return;
    bridged.set(control, control.value);
    const change = new Event('change', { bubbles: true });
    change.veskaBridged = true;
    control.dispatchEvent(change);
  };
  const onChange = (event) => {
    const control = event.target;
    if (event.veskaBridged || !bridged.has(control)) return;
    if (bridged.get(control) === control.value) event.stopImmediatePropagation();
    bridged.delete(control);
  };
  root.addEventListener('input', onInput, true);
  root.addEventListener('change', onChange, true);
  const api = {
    isLiveControl: isRibbonLiveControl,
    destroy() {
      root.removeEventListener('input', onInput, true);
      root.removeEventListener('change', onChange, true);
      delete root.__veskaRibbonLive;
    },
  };
  root.__veskaRibbonLive = api;
  return api;
}

const safeKey = (key) => String(key || '').toLowerCase().replace(/[^a-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '') || 'tab';
const tabKeyOf = (tab) => tab.getAttribute('data-ribbon-tab') || tab.getAttribute('data-tab') || tab.getAttribute('data-contextual') || tab.textContent.trim();
const tabVisible = (tab) => !tab.hidden && !tab.classList.contains('contextual-hidden') && !tab.disabled
  && tab.getAttribute('aria-hidden') !== 'true';

export function bindRibbonTabs(list) {
  if (!list) return null;
  if (list.__veskaRibbonTabs) return list.__veskaRibbonTabs;
  list.setAttribute('role', 'tablist');
  if (!list.getAttribute('aria-label') && !list.getAttribute('aria-labelledby')) list.setAttribute('aria-label', 'Ribbon tabs');
  let lastFocused = null;
  const tabs = () => Array.from(list.querySelectorAll('.ribbon-tab, .slides-ribbon-tab'));
  const sync = () => {
    const all = tabs();
    const visible = all.filter(tabVisible);
    const active = visible.find((t) => t.classList.contains('active'))
      || visible.find((t) => t.getAttribute('aria-selected') === 'true') || visible[0] || null;
    // Only what differs is written: this runs on every change of the tab list's classes.
    const set = (el, name, value) => { if (el.getAttribute(name) !== value) el.setAttribute(name, value); };
    const panels = Array.from((list.parentElement || document).querySelectorAll('.ribbon-panel, .slides-ribbon-panel'));
    const panelOf = (key) => panels.find((p) => (p.getAttribute('data-ribbon-panel') || p.getAttribute('data-panel') || p.getAttribute('data-contextual')) === key) || null;
    all.forEach((tab, i) => {
      const key = tabKeyOf(tab);
      set(tab, 'role', 'tab');
      if (!tab.id) tab.id = `veska-ribbon-tab-${safeKey(key)}-${i + 1}`;
      const panel = panelOf(key);
      const on = tab === active;
      set(tab, 'aria-selected', on ? 'true' : 'false');
      if (tab.tabIndex !== (on ? 0 : -1)) tab.tabIndex = on ? 0 : -1;
      if (panel) {
        if (!panel.id) panel.id = `veska-ribbon-panel-${safeKey(key)}-${i + 1}`;
        set(panel, 'role', 'tabpanel');
        set(panel, 'aria-labelledby', tab.id);
        if (panel.tabIndex !== -1) panel.tabIndex = -1;
        set(tab, 'aria-controls', panel.id);
        const exposed = on && panel.classList.contains('active') && !panel.hidden;
        set(panel, 'aria-hidden', exposed ? 'false' : 'true');
      }
    });
    const focused = document.activeElement;
    if (active && lastFocused && (!lastFocused.isConnected || !tabVisible(lastFocused))
      && (focused === document.body || focused === lastFocused || !focused)) {
      active.focus({ preventScroll: true });
      lastFocused = active;
    }
    return active;
  };
  list.addEventListener('keydown', (event) => {
    const tab = event.target.closest('.ribbon-tab, .slides-ribbon-tab');
    if (!tab) return;
    const visible = tabs().filter(tabVisible);
    const i = visible.indexOf(tab);
    let target = null;
    if (event.key === 'ArrowRight' || (event.ctrlKey && event.key === 'PageDown')) target = visible[(i + 1) % visible.length];
    else if (event.key === 'ArrowLeft' || (event.ctrlKey && event.key === 'PageUp')) target = visible[(i - 1 + visible.length) % visible.length];
    else if (event.key === 'Home') target = visible[0];
    else if (event.key === 'End') target = visible[visible.length - 1];
    else if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); tab.click(); return; }
    if (!target) return;
    event.preventDefault();
    target.focus();
    target.click();
  });
  list.addEventListener('click', (event) => {
    if (event.target.closest('.ribbon-tab, .slides-ribbon-tab')) queueMicrotask(sync);
  });
  list.addEventListener('focusin', (event) => {
    const tab = event.target.closest('.ribbon-tab, .slides-ribbon-tab');
    if (tab) lastFocused = tab;
  });
  const observer = new MutationObserver(() => sync());
  observer.observe(list, { subtree: true, childList: true, attributes: true, attributeFilter: ['class', 'hidden', 'disabled', 'aria-hidden'] });
  sync();
  const api = { sync, destroy() { observer.disconnect(); delete list.__veskaRibbonTabs; } };
  list.__veskaRibbonTabs = api;
  return api;
}

const CONTEXTUAL_CLASSES = ['contextual-ribbon-tab', 'contextual-tab', 'contextual-ribbon-panel', 'contextual-panel'];
const isContextual = (el) => CONTEXTUAL_CLASSES.some((c) => el.classList.contains(c)) || el.hasAttribute('data-contextual');

export function createContextualRibbonController(options = {}) {
  const {
    rootNode = document, tabSelector = '.ribbon-tab, .slides-ribbon-tab', panelSelector = '.ribbon-panel, .slides-ribbon-panel',
    fallbackTab = 'home', activateTab, tabKey, panelKey,
  } = options;
  const keyOfTab = (t) => (typeof tabKey === 'function' ? tabKey(t) : null) || t.getAttribute('data-contextual')
    || t.getAttribute('data-ribbon-tab') || t.getAttribute('data-tab') || '';
  const keyOfPanel = (p) => (typeof panelKey === 'function' ? panelKey(p) : null) || p.getAttribute('data-contextual')
    || p.getAttribute('data-ribbon-panel') || p.getAttribute('data-panel') || '';
  const tabs = () => Array.from(rootNode.querySelectorAll(tabSelector));
  const panels = () => Array.from(rootNode.querySelectorAll(panelSelector));
  const resync = () => {
    for (const list of rootNode.querySelectorAll('.ribbon-tabs, .slides-ribbon-tabs')) if (list.__veskaRibbonTabs) list.__veskaRibbonTabs.sync();
  };
  const activeKey = () => {
    const t = tabs().find((x) => x.classList.contains('active'));
    return t ? keyOfTab(t) : '';
  };
  const setActive = (key) => {
    if (typeof activateTab === 'function') activateTab(key);
    else {
      for (const t of tabs()) t.classList.toggle('active', keyOfTab(t) === key);
      for (const p of panels()) p.classList.toggle('active', keyOfPanel(p) === key);
    }
    resync();
  };
  // Only what differs is written: a ribbon restyled on every edit costs the whole frame. A panel's
  // `aria-hidden` belongs to the tab list (exposed only while its tab is the active one), so a
  // shown contextual panel is left to it; a hidden one is hidden here at once.
  const showContextual = (key, visible) => {
    let changed = false;
    const set = (el, name, value) => { if (el.getAttribute(name) !== value) { el.setAttribute(name, value); changed = true; } };
    for (const el of tabs().filter((t) => isContextual(t) && keyOfTab(t) === key)) {
      if (el.classList.contains('contextual-hidden') === visible) { el.classList.toggle('contextual-hidden', !visible); changed = true; }
      set(el, 'aria-hidden', visible ? 'false' : 'true');
      if (el.hidden) { el.hidden = false; changed = true; }
    }
    for (const el of panels().filter((p) => isContextual(p) && keyOfPanel(p) === key)) {
      if (el.classList.contains('contextual-hidden') === visible) { el.classList.toggle('contextual-hidden', !visible); changed = true; }
      if (!visible) set(el, 'aria-hidden', 'true');
      if (el.hidden) { el.hidden = false; changed = true; }
    }
    return changed;
  };
  const setVisible = (key, visible) => {
    if (showContextual(key, visible)) resync();
  };
  const sync = (map = {}, opts = {}) => {
    const fallback = opts.fallbackTab || fallbackTab;
    const focused = document.activeElement;
    const contextual = tabs().filter(isContextual);
    const shown = [];
    let changed = false;
    for (const tab of contextual) {
      const key = keyOfTab(tab);
      const on = Boolean(map && map[key]);
      if (on && !shown.includes(key)) shown.push(key);
      if (showContextual(key, on)) changed = true;
    }
    if (changed) resync();
    const current = tabs().find((t) => t.classList.contains('active'));
    let fellBack = false;
    if (current && isContextual(current) && !shown.includes(keyOfTab(current))) {
      setActive(fallback);
      fellBack = true;
    }
    if (opts.activate && shown.includes(opts.activate)) setActive(opts.activate);
    if (fellBack && focused && focused.matches && focused.matches(tabSelector) && !tabVisible(focused)) {
      const active = tabs().find((t) => t.classList.contains('active') && tabVisible(t));
      if (active) active.focus({ preventScroll: true });
    }
    return { active: activeKey(), visible: shown };
  };
  return { sync, setVisible, setActive, activeKey, hideAll: () => sync({}) };
}

function buttonText(button) {
  const clone = button.cloneNode(true);
  for (const el of clone.querySelectorAll('svg, [data-lucide], .lucide-host, .veska-ribbon-caret, .hestral-menu-caret, .veska-ui-icon')) el.remove();
  return clone.textContent.replace(/\s+/g, ' ').trim() || button.getAttribute('aria-label') || button.getAttribute('title') || 'Command';
}

const POPUP_SIBLINGS = '.file-popup, .hestral-popup-menu, .tool-group-menu, .shape-fill-menu, .list-gallery, .color-menu, '
  + '.hestral-color-menu, .veska-ui-popover, [role="menu"]';
function popupOf(button) {
  const id = button.getAttribute('aria-controls');
  if (id) { const el = document.getElementById(id); if (el) return el; }
  const key = button.getAttribute('data-hestral-menu');
  if (key) { const el = document.querySelector(`[data-hestral-popup="${CSS.escape(key)}"]`); if (el) return el; }
  const parent = button.parentElement;
  if (!parent) return null;
  return Array.from(parent.children).find((c) => c !== button && c.matches(POPUP_SIBLINGS)) || null;
}

function menuItems(container, depth, onChoose) {
  const out = [];
  const buttons = Array.from(container.querySelectorAll('button')).filter((b) => {
    if (b.disabled || b.hidden) return false;
    // Buttons of nested pop-ups appear as submenus of the button that owns them.
    for (let p = b.parentElement; p && p !== container; p = p.parentElement) if (p.matches(POPUP_SIBLINGS)) return false;
    return true;
  });
  for (const button of buttons) {
    if (button.closest('.veska-ribbon-overflow-button')) continue;
    const label = buttonText(button);
    const popup = depth < 3 ? popupOf(button) : null;
    const item = h('button', { type: 'button', class: 'veska-ribbon-overflow-item', role: 'menuitem' }, [h('span', { text: label })]);
    if (popup && popup.querySelector('button')) {
      const sub = h('div', { class: 'veska-ribbon-overflow-submenu', role: 'menu', hidden: true });
      sub.append(...menuItems(popup, depth + 1, onChoose));
      item.setAttribute('aria-haspopup', 'menu');
      item.setAttribute('aria-expanded', 'false');
      item.classList.add('has-submenu');
      const wrap = h('div', { class: 'veska-ribbon-overflow-branch' }, [item, sub]);
      const openSub = () => {
        for (const s of wrap.parentElement.querySelectorAll(':scope > .veska-ribbon-overflow-branch > .veska-ribbon-overflow-submenu')) {
          if (s !== sub) { s.hidden = true; s.previousElementSibling.setAttribute('aria-expanded', 'false'); }
        }
        sub.hidden = false;
        item.setAttribute('aria-expanded', 'true');
      };
      item.addEventListener('mouseenter', openSub);
      item.addEventListener('click', (e) => { e.stopPropagation(); if (sub.hidden) openSub(); else { sub.hidden = true; item.setAttribute('aria-expanded', 'false'); } });
      out.push(wrap);
    } else {
      item.addEventListener('click', (e) => onChoose(button, item, e));
      out.push(item);
    }
  }
  return out;
}

export function setupRibbonOverflow(scope) {
  let prepared = 0;
  for (const panel of within(scope, '.ribbon-panel, .slides-ribbon-panel')) {
    if (panel.__veskaOverflow) continue;
    prepared += 1;
    const button = h('button', {
      type: 'button', class: 'veska-ribbon-overflow-button', hidden: true, title: 'More', 'aria-label': 'More ribbon commands',
      'aria-haspopup': 'menu', 'aria-expanded': 'false', text: '…',
    });
    panel.append(button);
    const menu = h('div', { class: 'veska-ribbon-overflow-menu', role: 'menu', hidden: true });
    document.body.append(menu);
    const groups = () => Array.from(panel.children).filter((c) => c.matches(GROUP_SELECTOR));
    const choose = (target, item) => {
      const rect = item.getBoundingClientRect();
      closeMenu();
      const original = target.getBoundingClientRect;
      target.getBoundingClientRect = () => rect;
      try { target.click(); } finally { target.getBoundingClientRect = original; }
    };
    const build = (hidden) => {
      menu.textContent = '';
      for (const group of hidden) {
        const caption = group.querySelector('.group-label, .ribbon-group-label, .hestral-ribbon-group-label');
        const title = (caption && caption.textContent.trim()) || group.getAttribute('aria-label') || '';
        const section = h('div', { class: 'veska-ribbon-overflow-section', role: 'group', 'aria-label': title }, [
          h('div', { class: 'veska-ui-menu-caption', text: title })]);
        section.append(...menuItems(group, 0, choose));
        menu.append(section);
      }
    };
    const closeMenu = () => {
      if (menu.hidden) return;
      menu.hidden = true;
      button.setAttribute('aria-expanded', 'false');
    };
    const layout = () => {
      const all = groups();
      for (const g of all) g.classList.remove('veska-ribbon-overflow-hidden');
      button.hidden = true;
      closeMenu();
      const style = getComputedStyle(panel);
      const gap = parseFloat(style.columnGap || style.gap) || 0;
      const inner = panel.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
      const visible = all.filter((g) => isVisible(g));
      if (!visible.length) return;
      const widths = visible.map((g) => g.getBoundingClientRect().width);
      const total = widths.reduce((a, b) => a + b, 0) + gap * Math.max(0, visible.length - 1);
      if (total <= inner + 1) return;
      button.hidden = false;
      const usable = inner - Math.max(34, button.getBoundingClientRect().width) - gap;
      let used = 0;
      let keep = 0;
      for (let i = 0; i < visible.length; i += 1) {
        const need = widths[i] + (i > 0 ? gap : 0);
        if (i > 0 && used + need > usable) break;
        used += need;
        keep = i + 1;
      }
      keep = Math.max(1, Math.min(keep, visible.length - 1));
      const hidden = visible.slice(keep);
      for (const g of hidden) g.classList.add('veska-ribbon-overflow-hidden');
      build(hidden);
    };
    button.addEventListener('click', (event) => {
      event.stopPropagation();
      if (!menu.hidden) { closeMenu(); return; }
      menu.hidden = false;
      button.setAttribute('aria-expanded', 'true');
      menu.style.position = 'fixed';
      menu.style.minWidth = '220px';
      const a = button.getBoundingClientRect();
      const rect = floatingRect({ width: menu.offsetWidth, height: menu.offsetHeight, anchor: { left: a.right - menu.offsetWidth, right: a.right, top: a.top, bottom: a.bottom }, viewWidth: window.innerWidth, viewHeight: window.innerHeight, gap: 4, margin: 8 });
      menu.style.left = `${rect.left}px`;
      menu.style.top = `${rect.top}px`;
    });
    document.addEventListener('pointerdown', (event) => {
      if (!menu.hidden && !menu.contains(event.target) && !button.contains(event.target)) closeMenu();
    }, true);
    menu.addEventListener('keydown', (event) => { if (event.key === 'Escape') { closeMenu(); button.focus(); } });
    const schedule = () => requestAnimationFrame(layout);
    if (typeof ResizeObserver === 'function') new ResizeObserver(schedule).observe(panel);
    document.addEventListener('click', (event) => { if (event.target.closest && event.target.closest('.ribbon-tab, .slides-ribbon-tab')) schedule(); });
    panel.__veskaOverflow = { layout, menu, button };
    schedule();
  }
  return prepared;
}

export function upgradeFontSizeCombos(scope) {
  const root = scope || document;
  const fields = within(root, '.hestral-font-size, [data-ribbon-control="font-size"]').filter((el) => el.tagName === 'INPUT');
  for (const input of fields) {
    if (input.dataset.veskaFontSizeCombo === '1') continue;
    input.dataset.veskaFontSizeCombo = '1';
    input.dataset.veskaMin = input.min || '1';
    input.dataset.veskaMax = input.max || '240';
    input.dataset.veskaStep = input.step || '0.5';
    input.type = 'text';
    input.inputMode = 'decimal';
    const wrap = h('span', { class: 'veska-font-size-combo' });
    input.parentNode.insertBefore(wrap, input);
    const toggle = h('button', { type: 'button', class: 'veska-font-size-toggle', 'aria-label': 'Font size options', 'aria-haspopup': 'listbox', 'aria-expanded': 'false' }, [
      h('span', { class: 'veska-ribbon-caret', 'aria-hidden': 'true' })]);
    wrap.append(input, toggle);
    let menu = null;
    const close = () => {
      if (!menu) return;
      menu.remove();
      menu = null;
      toggle.setAttribute('aria-expanded', 'false');
      document.removeEventListener('pointerdown', outside, true);
    };
    const outside = (event) => { if (menu && !menu.contains(event.target) && !wrap.contains(event.target)) close(); };
    const open = () => {
      if (menu) { close(); return; }
      menu = h('div', { class: 'veska-font-size-menu', role: 'listbox', 'aria-label': 'Font size options' });
      for (const size of FONT_SIZE_PRESETS) {
        menu.append(h('button', { type: 'button', role: 'option', class: 'veska-ui-option', 'data-veska-option': '', 'data-size': size, 'aria-selected': String(Number(input.value) === size), text: String(size) }));
      }
      document.body.append(menu);
      const r = input.getBoundingClientRect();
      menu.style.position = 'fixed';
      menu.style.left = `${r.left}px`;
      menu.style.top = `${r.bottom + 3}px`;
      menu.style.minWidth = `${wrap.getBoundingClientRect().width}px`;
      toggle.setAttribute('aria-expanded', 'true');
      menu.addEventListener('click', (event) => {
        const b = event.target.closest('[data-size]');
        if (!b) return;
        input.value = b.getAttribute('data-size');
        input.dispatchEvent(new Event('input', { bubbles: true }));
        input.dispatchEvent(new Event('change', { bubbles: true }));
        close();
        input.focus();
      });
      menu.addEventListener('keydown', (event) => { if (event.key === 'Escape') { event.preventDefault(); close(); input.focus(); } });
      document.addEventListener('pointerdown', outside, true);
      const sel = menu.querySelector('[aria-selected="true"]') || menu.firstChild;
      sel.scrollIntoView({ block: 'nearest' });
    };
    toggle.addEventListener('click', open);
    input.addEventListener('keydown', (event) => {
      if (event.altKey && event.key === 'ArrowDown') { event.preventDefault(); open(); }
      else if (event.key === 'Escape' && menu) { event.preventDefault(); close(); }
    });
  }
  return fields.length;
}

export function bindGroupToolbar(group) {
  const a = a11y();
  if (a && typeof a.bindToolbarNavigation === 'function') return a.bindToolbarNavigation(group, { selector: 'button' });
  if (group.__veskaGroupToolbar) return group.__veskaGroupToolbar;
  group.setAttribute('role', 'toolbar');
  group.__veskaGroupToolbar = bindRoving(group, { selector: 'button', orientation: 'horizontal' });
  return group.__veskaGroupToolbar;
}
