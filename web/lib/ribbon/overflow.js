// The ribbon's overflow: groups that do not fit a panel move, whole and working, into the panel's
// "…" menu, and move back when there is room again. Groups are moved, not copied, so their fields,
// menus and colour buttons keep working inside the menu.
import { placeMenu } from './menus.js';

const GROUP_SELECTOR = ':scope > .ribbon-group, :scope > .hestral-ribbon-group';
// Floating parts of the page that belong to a control in the menu: a press on them keeps it open.
const KEEP_OPEN = '.veska-font-size-menu, .hestral-popover, .veska-ui-popover, .veska-doc-shape-picker, .veska-color-picker, '
  + '.veska-table-size-picker';

// Splits a large button's caption into word spans so that it wraps between words.
function splitCaption(label, doc) {
  if (label.dataset.words === label.textContent) return;
  const words = label.textContent.trim().split(/\s+/).filter(Boolean);
  if (words.length < 2) { label.dataset.words = label.textContent; return; }
  const parts = [];
  words.forEach((word, index) => {
    if (index) parts.push(doc.createTextNode(' '));
    parts.push(Object.assign(doc.createElement('span'), { className: 'orvane-caption-word', textContent: word }));
  });
  label.replaceChildren(...parts);
  label.dataset.words = label.textContent;
}

const outerWidth = (el, win) => {
  const style = win.getComputedStyle(el);
  return el.getBoundingClientRect().width + (parseFloat(style.marginLeft) || 0) + (parseFloat(style.marginRight) || 0);
};

// root: the ribbon; menus: its menu controller (placement and open state); text: catalogue lookup.
export function createRibbonOverflow(root, { win, menus, text }) {
  const doc = root.ownerDocument;
  const panels = [];

  function close(entry, { focus = false } = {}) {
    if (entry.menu.hidden) return;
    entry.menu.hidden = true;
    entry.button.setAttribute('aria-expanded', 'false');
    if (focus) entry.button.focus();
  }
  const closeAll = () => { for (const entry of panels) close(entry); };

  function mark(list, className) {
    list.forEach((group, index) => group.classList.toggle(className, index === list.length - 1));
  }

  function layout(entry) {
    const { panel, button, menu, groups } = entry;
    const focused = doc.activeElement;
    close(entry);
    // Back into the panel in order, touching only groups that are out of place.
    for (let index = groups.length - 1; index >= 0; index -= 1) {
      const next = groups[index + 1] || button;
      if (groups[index].nextElementSibling !== next) panel.insertBefore(groups[index], next);
    }
    try {
      place(entry);
    } finally {
      if (focused && focused !== doc.activeElement && focused.isConnected) focused.focus({ preventScroll: true });
    }
  }

  function place(entry) {
    const { panel, button, menu, groups } = entry;
    for (const label of panel.querySelectorAll('.ribbon-button.large .label')) splitCaption(label, doc);
    for (const group of groups) group.classList.remove('orvane-last-group', 'orvane-last-overflow-group');
    button.hidden = true;
    if (!panel.classList.contains('active') || !panel.clientWidth) return;
    const style = win.getComputedStyle(panel);
    const gap = parseFloat(style.columnGap || style.gap) || 0;
    const inner = panel.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
    const visible = groups.filter((group) => win.getComputedStyle(group).display !== 'none');
    const widths = visible.map((group) => outerWidth(group, win));
    const total = widths.reduce((sum, width) => sum + width, 0) + gap * Math.max(0, visible.length - 1);
    if (total <= inner + 0.5) {
      mark(visible, 'orvane-last-group');
      return;
    }
    button.hidden = false;
    let used = outerWidth(button, win);
    let cut = visible.length;
    for (let index = 0; index < visible.length; index += 1) {
      const need = widths[index] + gap;
      if (used + need > inner + 0.5) { cut = index; break; }
      used += need;
    }
    cut = Math.max(1, cut);
    const moved = cut < visible.length ? groups.slice(groups.indexOf(visible[cut])) : [];
    menu.append(...moved);
    // Rounding can still leave the button past the panel's edge: move more groups then.
    const edge = () => panel.getBoundingClientRect().right - (parseFloat(style.paddingRight) || 0);
    let kept = groups.filter((group) => group.parentElement === panel);
    while (kept.length > 1 && button.getBoundingClientRect().right > edge() + 0.5) {
      menu.prepend(kept.pop());
    }
    kept = groups.filter((group) => group.parentElement === panel);
    mark(kept, 'orvane-last-group');
    mark(groups.filter((group) => group.parentElement === menu), 'orvane-last-overflow-group');
  }

  function open(entry) {
    closeAll();
    menus.close();
    placeMenu(entry.menu, entry.button, win);
    entry.button.setAttribute('aria-expanded', 'true');
  }

  for (const panel of root.querySelectorAll('.slides-ribbon-panel')) {
    const name = text('more', 'More...');
    const button = doc.createElement('button');
    Object.assign(button, { type: 'button', className: 'veska-ribbon-overflow-button orvane-ribbon-overflow-button', title: name, textContent: '…', hidden: true });
    button.setAttribute('aria-label', name);
    button.setAttribute('aria-haspopup', 'true');
    button.setAttribute('aria-expanded', 'false');
    const menu = doc.createElement('div');
    menu.className = 'orvane-ribbon-overflow-menu';
    menu.setAttribute('role', 'group');
    menu.setAttribute('aria-label', name);
    menu.hidden = true;
    const groups = [...panel.querySelectorAll(GROUP_SELECTOR)];
    panel.append(button, menu);
    const entry = { panel, button, menu, groups, layout: () => layout(entry) };
    button.addEventListener('click', (event) => {
      event.stopPropagation();
      if (menu.hidden) open(entry);
      else close(entry);
    });
    // The UI kit leaves a panel alone that already has an overflow.
    panel.__veskaOverflow = { layout: entry.layout, menu, button };
    panels.push(entry);
  }

  const onPointer = (event) => {
    const target = event.target;
    for (const entry of panels) {
      if (entry.menu.hidden || entry.menu.contains(target) || entry.button.contains(target)) continue;
      if (target.closest?.(KEEP_OPEN)) continue;
      close(entry);
    }
  };
  const onKey = (event) => {
    if (event.key !== 'Escape' || menus.isOpen()) return;
    const entry = panels.find((item) => !item.menu.hidden);
    if (entry) close(entry, { focus: true });
  };
  let frame = 0;
  const relayoutActive = () => {
    if (frame) return;
    frame = win.requestAnimationFrame(() => {
      frame = 0;
      for (const entry of panels) if (entry.panel.classList.contains('active')) entry.layout();
    });
  };
  doc.addEventListener('pointerdown', onPointer, true);
  doc.addEventListener('keydown', onKey);
  win.addEventListener('resize', relayoutActive);
  win.addEventListener('veska:hestral-settings-applied', relayoutActive);
  const observer = typeof win.ResizeObserver === 'function' ? new win.ResizeObserver(relayoutActive) : null;
  observer?.observe(root);

  return {
    // A panel that becomes active is laid out again; one that becomes inactive closes its menu.
    panelActivated(key) {
      for (const entry of panels) {
        if (entry.panel.dataset.ribbonPanel === key) entry.layout();
        else close(entry);
      }
    },
    relayout: () => { for (const entry of panels) entry.layout(); },
    close: closeAll,
    destroy() {
      closeAll();
      if (frame) win.cancelAnimationFrame(frame);
      observer?.disconnect();
      doc.removeEventListener('pointerdown', onPointer, true);
      doc.removeEventListener('keydown', onKey);
      win.removeEventListener('resize', relayoutActive);
      win.removeEventListener('veska:hestral-settings-applied', relayoutActive);
    },
  };
}
