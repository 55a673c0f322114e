// Page upgrade: applies the kit's roles, keyboard behaviour and canonical ribbon markup to a scope,
// and boots the kit once the document is ready.
import { VERSION } from './constants.js';
import {
  canonicalizeRibbonGroups, canonicalizeRibbonCommands, canonicalizeRibbonDropdowns, setupRibbonOverflow,
  bindRibbonTabs, bindRibbonLiveInputs, upgradeFontSizeCombos, bindGroupToolbar, TRIGGER_SELECTOR,
} from './ribbon.js';
import { bindContextMenu } from './floating.js';
import { bindGridGallery } from './pickers.js';

const within = (scope, selector) => {
  const root = scope || document;
  const list = Array.from(root.querySelectorAll ? root.querySelectorAll(selector) : []);
  if (root.matches && root.matches(selector)) list.unshift(root);
  return list;
};

// Everything an upgrade acts on: an added subtree with none of these is left alone (the editor adds
// slide objects and thumbnails with every edit).
const UPGRADED = [
  '.ribbon-group', '.hestral-ribbon-group', '.ribbon-tabs', '.slides-ribbon-tabs', '.ribbon-button', '.hestral-ribbon-button',
  '.context-menu', '.doc-object-context-menu', '.object-context-menu', '.veska-doc-shape-picker', '[data-veska-command]',
  TRIGGER_SELECTOR, '.ribbon-panel', '.slides-ribbon-panel', '.dialog-card', '.hestral-font-size', '[data-ribbon-control="font-size"]',
].join(', ');

const upgradable = (node) => node.matches(UPGRADED) || node.querySelector(UPGRADED) !== null;

export function hydrate(scope) {
  if (typeof document === 'undefined') return;
  const root = scope || document;
  if (document.documentElement.getAttribute('data-veska-ui-runtime') !== VERSION) {
    document.documentElement.setAttribute('data-veska-ui-runtime', VERSION);
  }
  for (const group of within(root, '.ribbon-group, .hestral-ribbon-group')) {
    group.classList.add('veska-ui-ribbon-group');
    if (!group.getAttribute('aria-label') && !group.getAttribute('aria-labelledby')) {
      const caption = group.querySelector('.group-label, .ribbon-group-label, .hestral-ribbon-group-label');
      const text = caption && caption.textContent.trim();
      if (text) group.setAttribute('aria-label', text);
    }
    bindGroupToolbar(group);
  }
  for (const list of within(root, '.ribbon-tabs, .slides-ribbon-tabs')) bindRibbonTabs(list);
  for (const button of within(root, '.ribbon-button, .hestral-ribbon-button')) {
    button.classList.add('veska-ui-ribbon-command');
    if (button.tagName === 'BUTTON' && button.getAttribute('type') !== 'button') button.type = 'button';
  }
  for (const menu of within(root, '.context-menu, .doc-object-context-menu, .object-context-menu')) bindContextMenu(menu);
  for (const picker of within(root, '.veska-doc-shape-picker')) {
    bindGridGallery(picker, { selector: 'button', columns: 3 });
  }
  canonicalizeRibbonGroups(root);
  canonicalizeRibbonCommands(root);
  canonicalizeRibbonDropdowns(root);
  setupRibbonOverflow(root);
  for (const card of within(root, '.dialog-card')) card.classList.add('veska-ui-dialog-card');
}

export function boot() {
  if (typeof document === 'undefined') return;
  const start = () => {
    const root = document.documentElement;
    if (root.getAttribute('data-veska-native-context-menu-blocked') !== '1') {
      root.setAttribute('data-veska-native-context-menu-blocked', '1');
      // Pages show only their own menus; the web view's menu would offer reload and inspect.
      document.addEventListener('contextmenu', (event) => event.preventDefault());
    }
    hydrate(document);
    bindRibbonLiveInputs(document);
    upgradeFontSizeCombos(document);
    if (root.getAttribute('data-veska-ui-observer') === '1' || !document.body) return;
    root.setAttribute('data-veska-ui-observer', '1');
    const observer = new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) {
          if (node.nodeType !== 1 || !upgradable(node) || node.closest('.veska-ribbon-overflow-menu')) continue;
          hydrate(node);
          upgradeFontSizeCombos(node);
        }
      }
    });
    observer.observe(document.body, { childList: true, subtree: true });
    window.__veskaUiObserver = observer;
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, { once: true });
  else start();
}
