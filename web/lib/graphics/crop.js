// Image crop insets (percent of the image's box on each side).
import { clampTo, isObject, num, round } from './numbers.js';
import { localPointerDelta } from './bounds.js';

const SIDES = ['top', 'right', 'bottom', 'left'];

export function normalizeCropInsets(crop) {
  const c = isObject(crop) ? crop : {};
  const out = {};
  for (const side of SIDES) out[side] = c[side] === undefined || c[side] === null ? 0 : clampTo(c[side], 0, 100);
  for (const [a, b] of [['left', 'right'], ['top', 'bottom']]) {
    const sum = out[a] + out[b];
    if (sum > 95) {
      const k = 95 / sum;
      out[a] = round(out[a] * k, 2);
      out[b] = round(out[b] * k, 2);
    }
  }
  return out;
}

export function cropInsetsFromEdgeDrag(initial, edge, dx, dy, width, height, rotation) {
  const crop = normalizeCropInsets(initial);
  const local = localPointerDelta(dx, dy, rotation);
  const w = Math.max(1, num(width, 1));
  const h = Math.max(1, num(height, 1));
  const px = (local.dx / w) * 100;
  const py = (local.dy / h) * 100;
  const next = { ...crop };
  if (edge === 'left') next.left = clampTo(crop.left + px, 0, 95 - crop.right);
  else if (edge === 'right') next.right = clampTo(crop.right - px, 0, 95 - crop.left);
  else if (edge === 'top') next.top = clampTo(crop.top + py, 0, 95 - crop.bottom);
  else if (edge === 'bottom') next.bottom = clampTo(crop.bottom - py, 0, 95 - crop.top);
  return normalizeCropInsets(next);
}

export function createCropInteractionController(options = {}) {
  const o = isObject(options) ? options : {};
  const normalize = typeof o.normalizeCrop === 'function' ? o.normalizeCrop : normalizeCropInsets;
  let state = null;

  function readCrop(target) {
    if (typeof o.getCrop === 'function') return o.getCrop(target);
    if (target && target.crop) return target.crop;
    return target && target.content ? target.content.crop : undefined;
  }

  function writeCrop(target, crop) {
    if (typeof o.setCrop === 'function') { o.setCrop(target, crop); return; }
    if (!target) return;
    if (target.crop) target.crop = crop;
    else {
      if (!isObject(target.content)) target.content = {};
      target.content.crop = crop;
    }
  }

  const controller = {
    begin(target, edge, pointer, beginOptions = {}) {
      if (!SIDES.includes(edge)) return null;
      const size = typeof o.getSize === 'function' ? o.getSize(target) : null;
      const rotation = typeof o.getRotation === 'function' ? o.getRotation(target) : (target && target.rotation);
      state = {
        target,
        edge,
        start: { x: num(pointer && pointer.x, 0), y: num(pointer && pointer.y, 0) },
        width: Math.max(1, num(size ? size.width : target && target.width, 1)),
        height: Math.max(1, num(size ? size.height : target && target.height, 1)),
        rotation: num(rotation, 0),
        initial: normalize(readCrop(target)),
        crop: null,
        moved: false,
        meta: isObject(beginOptions) ? beginOptions.meta : undefined,
      };
      state.crop = { ...state.initial };
      return { ...state };
    },
    update(pointer) {
      if (!state) return null;
      const p = { x: num(pointer && pointer.x, state.start.x), y: num(pointer && pointer.y, state.start.y) };
      const dx = p.x - state.start.x;
      const dy = p.y - state.start.y;
      if (Math.hypot(dx, dy) >= num(o.minDrag, 0)) state.moved = true;
      const raw = typeof o.compute === 'function'
        ? o.compute(state, p, { dx, dy })
        : cropInsetsFromEdgeDrag(state.initial, state.edge, dx, dy, state.width, state.height, state.rotation);
      state.crop = normalize(raw);
      writeCrop(state.target, state.crop);
      if (typeof o.onChange === 'function') o.onChange(state.crop, state);
      return state.crop;
    },
    finish(commit = true) {
      if (!state) return null;
      const ended = state;
      state = null;
      if (commit) {
        if (typeof o.onCommit === 'function') o.onCommit(ended.crop, ended);
      } else {
        writeCrop(ended.target, ended.initial);
        if (typeof o.onCancel === 'function') o.onCancel(ended.initial, ended);
      }
      return { committed: Boolean(commit), crop: commit ? ended.crop : ended.initial, moved: ended.moved };
    },
    cancel() { return controller.finish(false); },
    state() { return state ? { ...state } : null; },
  };
  return Object.freeze(controller);
}
