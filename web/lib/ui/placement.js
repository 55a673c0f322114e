// Geometry of floating surfaces: where a node goes beside an anchor or at a point, kept inside the window.

export function floatingRect({ width, height, anchor, viewWidth, viewHeight, gap = 5, margin = 8 }) {
  const maxW = Math.max(120, viewWidth - margin * 2);
  const maxH = Math.max(80, viewHeight - margin * 2);
  const w = Math.min(width > 0 ? width : 240, maxW);
  const h = Math.min(height > 0 ? height : 120, maxH);
  const a = anchor || { left: margin, top: margin, right: margin, bottom: margin };
  const left = Math.min(Math.max(a.left, margin), Math.max(margin, viewWidth - margin - w));
  let top = a.bottom + gap;
  if (top + h > viewHeight - margin) top = Math.max(margin, a.top - h - gap);
  return { left, top, width: w, height: h };
}

// Placement of a popover against an anchor: right…, left…, top… or below; "…-end" aligns the far edges.
export function popoverPoint({ width, height, anchor, placement = 'bottom-start', gap = 5 }) {
  const p = String(placement || 'bottom-start');
  const end = p.endsWith('end');
  if (p.startsWith('right')) return { x: anchor.right + gap, y: end ? anchor.bottom - height : anchor.top };
  if (p.startsWith('left')) return { x: anchor.left - gap - width, y: end ? anchor.bottom - height : anchor.top };
  if (p.startsWith('top')) return { x: end ? anchor.right - width : anchor.left, y: anchor.top - gap - height };
  return { x: end ? anchor.right - width : anchor.left, y: anchor.bottom + gap };
}

// Keeps a box of the given size inside the bounds, its top-left corner as near the point as possible.
export function clampIntoBounds({ x, y, width, height, bounds }) {
  const left = Math.max(bounds.left, Math.min(x, bounds.right - width));
  const top = Math.max(bounds.top, Math.min(y, bounds.bottom - height));
  return { left, top };
}
