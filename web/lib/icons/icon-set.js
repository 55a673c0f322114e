// The icon operations over a table of icon bodies (inner SVG markup of 24 x 24 outline icons).

const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const escape = (v) => String(v).replace(/[&<>"']/g, (c) => ESC[c]);

export function createIconSet(bodies) {
  const table = Object.freeze({ ...(bodies || {}) });
  const own = (name) => typeof name === 'string' && Object.prototype.hasOwnProperty.call(table, name);

  function has(name) {
    return own(name);
  }

  function svg(name, className) {
    const body = own(name) ? table[name] : (table.square || '');
    const cls = className ? `lucide-icon ${escape(className)}` : 'lucide-icon';
    return `<svg class="${cls}" xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor"`
      + ' stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false">'
      + `${body}</svg>`;
  }

  // Each icon's markup is parsed once per document; its hosts get copies of that element (the
  // ribbon alone holds hundreds of icons, and parsing markup for each took a noticeable part of the
  // page's start).
  const parsed = new WeakMap();  // document -> Map(name -> svg element)
  function iconElement(doc, name) {
    let icons = parsed.get(doc);
    if (!icons) { icons = new Map(); parsed.set(doc, icons); }
    let icon = icons.get(name);
    if (!icon) {
      const template = doc.createElement('template');
      template.innerHTML = svg(name);
      icon = template.content.firstElementChild;
      icons.set(name, icon);
    }
    return icon.cloneNode(true);
  }

  function hydrate(root) {
    const scope = root || (typeof document !== 'undefined' ? document : null);
    if (!scope || typeof scope.querySelectorAll !== 'function') return 0;
    const nodes = [...scope.querySelectorAll('[data-lucide]')];
    if (typeof scope.hasAttribute === 'function' && scope.hasAttribute('data-lucide')) nodes.unshift(scope);
    for (const node of nodes) {
      const name = node.getAttribute('data-lucide') || 'square';
      // The markup comes from the built-in icon table only; the name is never written into it.
      node.replaceChildren(iconElement(node.ownerDocument, name));
      node.classList.add('lucide-host');
      if (own(name)) node.removeAttribute('data-veska-icon-fallback');
      else node.setAttribute('data-veska-icon-fallback', '1');
    }
    return nodes.length;
  }

  return Object.freeze({ svg, hydrate, has });
}
