// Move, resize and rotate sessions, and the one-tool controller the editor's shape tool uses.
import { isObject, num } from './numbers.js';
import { resizeObjectBounds, rotationDelta } from './bounds.js';
import { createPrimitiveDrawSession, primitiveObjectPatch, updatePrimitiveDrawSession } from './draw.js';
import { canonicalDrawType } from './vocab.js';

const MODES = ['move', 'resize', 'rotate'];

export function createTransformSession(object, mode, pointer, options = {}) {
  const o = isObject(options) ? options : {};
  const obj = isObject(object) ? object : {};
  const src = isObject(o.initial) ? o.initial : obj;
  const initial = {
    x: num(src.x ?? src.left, 0),
    y: num(src.y ?? src.top, 0),
    width: Math.max(1, num(src.width, 1)),
    height: Math.max(1, num(src.height, 1)),
    rotation: num(src.rotation, 0),
  };
  const start = { x: num(pointer && pointer.x, 0), y: num(pointer && pointer.y, 0) };
  const baseScale = num(o.deltaScale, 1);
  return {
    object,
    mode: MODES.includes(mode) ? mode : 'move',
    initial,
    start,
    current: { ...start },
    center: isObject(o.center)
      ? { x: num(o.center.x, 0), y: num(o.center.y, 0) }
      : { x: initial.x + initial.width / 2, y: initial.y + initial.height / 2 },
    handle: o.handle || 'se',
    lockAspect: Boolean(o.lockAspect),
    minWidth: Math.max(1, num(o.minWidth, 10)),
    minHeight: Math.max(1, num(o.minHeight, 10)),
    deltaScaleX: num(o.deltaScaleX, baseScale),
    deltaScaleY: num(o.deltaScaleY, baseScale),
    minDrag: num(o.minDrag, 2),
    moved: false,
    patch: { ...initial },
  };
}

export function updateTransformSession(session, pointer, options = {}) {
  if (!session) return null;
  const o = isObject(options) ? options : {};
  const p = { x: num(pointer && pointer.x, session.current.x), y: num(pointer && pointer.y, session.current.y) };
  session.current = p;
  const rawDx = p.x - session.start.x;
  const rawDy = p.y - session.start.y;
  if (Math.hypot(rawDx, rawDy) >= session.minDrag) session.moved = true;
  const base = o.deltaScale !== undefined ? num(o.deltaScale, 1) : undefined;
  const sx = num(o.deltaScaleX, base ?? session.deltaScaleX);
  const sy = num(o.deltaScaleY, base ?? session.deltaScaleY);
  const dx = rawDx * sx;
  const dy = rawDy * sy;
  const init = session.initial;
  if (session.mode === 'rotate') {
    session.patch = {
      ...init,
      rotation: rotationDelta(session.center, session.start, p, init.rotation, { snap: o.snap, snapStep: o.snapStep ?? 15 }),
    };
  } else if (session.mode === 'resize') {
    const b = resizeObjectBounds(init, session.handle, dx, dy, {
      rotation: o.rotation ?? init.rotation,
      lockAspect: o.lockAspect ?? session.lockAspect,
      minWidth: session.minWidth,
      minHeight: session.minHeight,
    });
    session.patch = { x: b.left, y: b.top, width: b.width, height: b.height, rotation: init.rotation };
  } else {
    session.patch = { ...init, x: init.x + dx, y: init.y + dy };
  }
  return session.patch;
}

export function finishTransformSession(session, pointer, options) {
  if (!session) return null;
  if (pointer) updateTransformSession(session, pointer, options);
  return {
    committed: session.moved,
    mode: session.mode,
    handle: session.handle,
    patch: { ...session.patch },
    initial: { ...session.initial },
  };
}

export function createObjectUxController(options = {}) {
  const o = isObject(options) ? options : {};
  let tool = { type: 'select', shapeType: o.shapeType || 'rectangle', oneShot: o.oneShot !== false };
  let draw = null;
  let transform = null;

  const controller = {
    activate(type, next = {}) {
      const t = type === 'select' ? 'select' : canonicalDrawType(type);
      if (!t) return controller.state();
      const n = isObject(next) ? next : {};
      tool = {
        type: t,
        shapeType: n.shapeType || tool.shapeType || 'rectangle',
        oneShot: n.oneShot !== undefined ? n.oneShot !== false : (o.oneShot !== false),
      };
      draw = null;
      transform = null;
      return controller.state();
    },
    cancel(cancelOptions = {}) {
      draw = null;
      transform = null;
      if (!isObject(cancelOptions) || cancelOptions.resetTool !== false) tool = { ...tool, type: 'select' };
      return controller.state();
    },
    state() {
      return { tool: { ...tool }, drawing: Boolean(draw), transforming: Boolean(transform) };
    },
    beginDraw(point, drawOptions = {}) {
      if (tool.type === 'select') return null;
      const d = isObject(drawOptions) ? drawOptions : {};
      draw = createPrimitiveDrawSession(tool.type, point, { ...d, shapeType: d.shapeType || tool.shapeType });
      return draw;
    },
    updateDraw(point, drawOptions) {
      if (!draw) return null;
      return updatePrimitiveDrawSession(draw, point, drawOptions);
    },
    finishDraw(point, drawOptions) {
      if (!draw) return null;
      if (point) updatePrimitiveDrawSession(draw, point, drawOptions);
      const session = draw;
      draw = null;
      const result = {
        committed: session.moved,
        type: session.type,
        shapeType: session.kind || null,
        patch: primitiveObjectPatch(session),
        session,
      };
      if (tool.oneShot) tool = { ...tool, type: 'select' };
      return result;
    },
    beginTransform(object, mode, pointer, transformOptions) {
      transform = createTransformSession(object, mode, pointer, transformOptions);
      return transform;
    },
    updateTransform(pointer, transformOptions) {
      return transform ? updateTransformSession(transform, pointer, transformOptions) : null;
    },
    finishTransform(pointer, transformOptions) {
      if (!transform) return null;
      const result = finishTransformSession(transform, pointer, transformOptions);
      transform = null;
      return result;
    },
    get draw() { return draw; },
    get transform() { return transform; },
    get tool() { return { ...tool }; },
  };
  return Object.freeze(controller);
}
