// A control whose menu is open shows no tooltip. The web view asks for the tooltip under the
// pointer again whenever the page changes beneath it, so the title of the control just clicked came
// up over the menu it had opened. While a control says it is expanded (`aria-expanded="true"`), its
// title is kept aside; it comes back when the control is collapsed.
const KEPT = 'data-veska-expanded-title';

function settle(element) {
  const expanded = element.getAttribute('aria-expanded') === 'true';
  if (expanded && element.hasAttribute('title')) {
    element.setAttribute(KEPT, element.getAttribute('title'));
    element.removeAttribute('title');
  } else if (!expanded && element.hasAttribute(KEPT)) {
    // A title given to the control meanwhile is the newer one.
    if (!element.hasAttribute('title')) element.setAttribute('title', element.getAttribute(KEPT));
    element.removeAttribute(KEPT);
  }
}

// Watches the whole document (only the `aria-expanded` attribute, so nothing else wakes it).
export function quietTooltipsOfOpenMenus(doc) {
  const Observer = doc?.defaultView?.MutationObserver;
  if (!Observer || !doc.documentElement) return null;
  const observer = new Observer((records) => {
    for (const record of records) settle(record.target);
  });
  observer.observe(doc.documentElement, { subtree: true, attributes: true, attributeFilter: ['aria-expanded'] });
  return observer;
}
