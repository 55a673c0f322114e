// The ribbon's own menus: one open at a time, placed under (or above) their trigger inside the
// visual viewport, closed by a press outside or Escape.

const MARGIN = 8;
// A press on the colour picker opened from a menu's field leaves the menu open.
const PICKER = '.veska-color-picker, .color-picker';

// Fixed position, measured hidden at the origin, left-aligned with the anchor and kept inside the
// visual viewport; below the anchor when it fits, else above it; corrected for the element's zoom.
export function placeMenu(popup, trigger, win) {
  popup.style.position = 'fixed';
  popup.style.left = '0px';
  popup.style.top = '0px';
  popup.style.visibility = 'hidden';
  popup.hidden = false;
  const zoom = Number.parseFloat(win.getComputedStyle(trigger).zoom) || 1;
  const anchor = trigger.getBoundingClientRect();
  const box = popup.getBoundingClientRect();
  const view = win.visualViewport;
  const viewWidth = view?.width || win.innerWidth;
  const viewHeight = view?.height || win.innerHeight;
  let left = Math.min(anchor.left, viewWidth - box.width - MARGIN);
  left = Math.max(MARGIN, left);
  let top = anchor.bottom + 4;
  if (top + box.height > viewHeight - MARGIN) top = Math.max(MARGIN, anchor.top - box.height - 4);
  popup.style.left = `${left / zoom}px`;
  popup.style.top = `${top / zoom}px`;
  popup.style.visibility = '';
}

export function createMenus(root, { win }) {
  const doc = root.ownerDocument;
  let open = null;

  const popupOf = (trigger) => root.querySelector(`[data-hestral-popup="${trigger.getAttribute('data-hestral-menu')}"]`)
    || doc.querySelector(`[data-hestral-popup="${trigger.getAttribute('data-hestral-menu')}"]`);

  const place = (popup, trigger) => placeMenu(popup, trigger, win);

  function close({ focus = false } = {}) {
    if (!open) return;
    const { trigger, popup } = open;
    popup.hidden = true;
    trigger.setAttribute('aria-expanded', 'false');
    open = null;
    if (focus) trigger.focus();
  }

  function toggle(trigger, { keyboard = false, before } = {}) {
    const popup = popupOf(trigger);
    if (!popup) return;
    const wasOpen = open && open.trigger === trigger;
    close();
    if (wasOpen) return;
    before?.(popup, trigger);
    place(popup, trigger);
    trigger.setAttribute('aria-expanded', 'true');
    open = { trigger, popup };
    if (keyboard) popup.querySelector('button:not(:disabled)')?.focus();
  }

  const onPointer = (event) => {
    if (!open) return;
    const target = event.target;
    if (open.popup.contains(target) || open.trigger.contains(target) || target.closest?.(PICKER)) return;
    close();
  };
  const onKey = (event) => {
    if (event.key === 'Escape' && open) {
      event.stopPropagation();
      close({ focus: true });
    }
  };
  doc.addEventListener('pointerdown', onPointer, true);
  doc.addEventListener('keydown', onKey, true);

  return {
    toggle,
    close,
    isOpen: () => Boolean(open),
    openTrigger: () => open?.trigger || null,
    destroy() {
      close();
      doc.removeEventListener('pointerdown', onPointer, true);
      doc.removeEventListener('keydown', onKey, true);
    },
  };
}
