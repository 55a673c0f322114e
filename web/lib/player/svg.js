// Building SVG elements in the page that owns a given node.
export const SVG_NS = 'http://www.w3.org/2000/svg';

export function svgElement(doc, tag, attrs = {}) {
  const el = doc.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attrs)) {
    if (value !== undefined && value !== null && value !== false) el.setAttribute(name, String(value));
  }
  return el;
}

// An svg drawing in the 0..100 square stretched over its box.
export function squareSvg(doc, className, extra = {}) {
  return svgElement(doc, 'svg', {
    class: className, viewBox: '0 0 100 100', preserveAspectRatio: 'none', 'aria-hidden': 'true', ...extra,
  });
}
