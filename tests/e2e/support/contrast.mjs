// Text contrast as the page draws it: for every visible element with text of its own inside the
// given boxes, the text colour against the background it stands on (each ancestor's background
// colour blended under the next, up to the first opaque one, over the page's own background), with
// the element's and its ancestors' opacity applied to the text. Answers the ratios below `minimum`
// (WCAG contrast) as short descriptions. Disabled controls, text covered by another layer and text
// drawn over a picture or gradient (no colour to measure against) are left out and counted.
//
//   const { low, checked, skipped } = await app.execute(`${CONTRAST_SCRIPT}; return contrastOf(arguments[0], arguments[1]);`, [selectors, 4.5]);
export const CONTRAST_SCRIPT = String.raw`
function contrastOf(selectors, minimum) {
  const parse = (text) => {
    const m = /rgba?\(([^)]+)\)/.exec(text || '');
    if (!m) return null;
    const parts = m[1].split(/[\s,\/]+/).filter(Boolean).map(Number);
    return { r: parts[0], g: parts[1], b: parts[2], a: parts.length > 3 ? parts[3] : 1 };
  };
  const over = (top, under) => {
    const a = top.a + under.a * (1 - top.a);
    if (a === 0) return { r: 0, g: 0, b: 0, a: 0 };
    const mix = (k) => (top[k] * top.a + under[k] * under.a * (1 - top.a)) / a;
    return { r: mix('r'), g: mix('g'), b: mix('b'), a };
  };
  const luminance = (c) => {
    const lin = (v) => { const s = v / 255; return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  };
  const ratio = (a, b) => { const x = luminance(a); const y = luminance(b); return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05); };
  const pageBg = () => {
    for (const node of [document.body, document.documentElement]) {
      const c = parse(getComputedStyle(node).backgroundColor);
      if (c && c.a > 0) return { ...c, a: 1 };
    }
    return { r: 255, g: 255, b: 255, a: 1 };
  };
  // The colour behind the element, or null when a picture or gradient lies under the text.
  const backgroundOf = (el) => {
    const layers = [];
    for (let node = el; node && node.nodeType === 1; node = node.parentElement) {
      const style = getComputedStyle(node);
      if (style.backgroundImage && style.backgroundImage !== 'none') return null;
      const c = parse(style.backgroundColor);
      if (c && c.a > 0) {
        layers.push(c);
        if (c.a >= 1) break;
      }
    }
    let colour = pageBg();
    for (const layer of layers.reverse()) colour = over(layer, colour);
    return colour;
  };
  const opacityOf = (el) => {
    let value = 1;
    for (let node = el; node && node.nodeType === 1; node = node.parentElement) value *= Number(getComputedStyle(node).opacity);
    return value;
  };
  const ownText = (el) => {
    if (el instanceof HTMLInputElement) return ['text', 'number', 'search', 'email', 'url', 'tel', 'password', ''].includes(el.type) ? el.value : (el.type === 'button' || el.type === 'submit' ? el.value : '');
    if (el instanceof HTMLSelectElement) return el.selectedOptions[0]?.textContent || '';
    if (el instanceof HTMLTextAreaElement) return el.value;
    let text = '';
    for (const child of el.childNodes) if (child.nodeType === 3) text += child.nodeValue;
    return text.trim();
  };
  const shown = (el) => {
    const rect = el.getBoundingClientRect();
    if (rect.width < 2 || rect.height < 2) return false;
    if (rect.right <= 0 || rect.bottom <= 0 || rect.left >= innerWidth || rect.top >= innerHeight) return false;
    const style = getComputedStyle(el);
    return style.visibility === 'visible' && !el.closest('[hidden], [inert]');
  };
  // Whether the element is on top at the middle of its box (not covered by another layer).
  const onTop = (el) => {
    const rect = el.getBoundingClientRect();
    const hit = document.elementFromPoint(Math.min(innerWidth - 1, rect.left + rect.width / 2), Math.min(innerHeight - 1, rect.top + rect.height / 2));
    return !!hit && (el === hit || el.contains(hit) || hit.contains(el));
  };
  const disabled = (el) => !!el.closest(':disabled, [aria-disabled="true"], .disabled, .is-disabled');
  const describe = (el) => {
    const cls = typeof el.className === 'string' && el.className ? '.' + el.className.trim().split(/\s+/).slice(0, 2).join('.') : '';
    return el.tagName.toLowerCase() + (el.id ? '#' + el.id : '') + cls;
  };
  const low = [];
  let checked = 0;
  const skipped = { disabled: 0, picture: 0, covered: 0 };
  const seen = new Set();
  for (const selector of selectors) {
    for (const box of document.querySelectorAll(selector)) {
      for (const el of [box, ...box.querySelectorAll('*')]) {
        if (seen.has(el)) continue;
        seen.add(el);
        if (el.closest('svg, .canvas, .slide-thumb, .veska-runtime-stage, canvas, video, img')) continue;
        const text = ownText(el);
        if (!text || !text.trim() || !shown(el)) continue;
        if (!onTop(el)) { skipped.covered += 1; continue; }
        if (disabled(el)) { skipped.disabled += 1; continue; }
        const bg = backgroundOf(el);
        if (!bg) { skipped.picture += 1; continue; }
        const fg = parse(getComputedStyle(el).color);
        const fill = parse(getComputedStyle(el).webkitTextFillColor);
        const ink = fill && fill.a > 0 ? fill : fg;
        if (!ink) continue;
        const seenInk = over({ ...ink, a: ink.a * opacityOf(el) }, bg);
        const value = ratio(seenInk, bg);
        checked += 1;
        if (value < minimum) {
          const round = (c) => 'rgb(' + [c.r, c.g, c.b].map(Math.round).join(',') + ')';
          low.push(describe(el) + ' "' + text.trim().slice(0, 24) + '" ' + value.toFixed(2) + ':1 (' + round(seenInk) + ' on ' + round(bg) + ')');
        }
      }
    }
  }
  return { low, checked, skipped };
}
`;
