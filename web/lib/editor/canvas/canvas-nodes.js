// The object elements of the canvas, kept from one render to the next. Each element is stored with
// a copy of the object's data it was built from (compared value by value) and the draw key of
// everything else its element shows: its place in a group, the selection and editing state that
// concerns it, the text a linked story gives it, the objects it follows or wraps around, and the
// document settings every element shares. A render builds an element again only when its object or
// key changed, or when something outside the renderer changed the element itself (a live drag
// writes its position straight into the element); elements whose object left are removed, and the
// rest are moved only where the order changed.
import { rootObjects } from '../../core/objects.js';
import { absolutePosition } from '../../model/scene.js';
import { isPlainObject } from '../../model/util.js';
import { UNCOPIABLE, copyValue, sameValue } from '../../model/value-copy.js';
import { logWarning } from '../host.js';
import { t } from '../i18n.js';
import { state } from '../state.js';
import { syncConnectorGeometry } from './connectors.js';
import { canvasHookValue, hasCanvasHook } from './hooks.js';
import { createEditorObject, createFailedObjectPlaceholder, effectiveTextStyle, selectedIdSet } from './objects.js';
import { adoptElement, skipChildRun } from './dom.js';
import { placeChildren } from './place-children.js';
import { sortedByZ } from './thumbnails.js';

export const CANVAS_FAILURE = '[Veska Orvane] Canvas object render failed; keeping the canvas available.';

const record = (value) => (isPlainObject(value) ? value : {});
const SEP = '\u0001';
// Catalogue texts drawn by objects that leave their own text empty.
const FALLBACK_TEXTS = ['flowProcess', 'comment', 'audio', 'formula', 'chart'];
const PAGE_LIBRARIES = ['VeskaIcons', 'VeskaCharts', 'VeskaDtpTextFlow', 'VeskaDtpTextPath', 'VeskaTextWrapGeometry', 'katex', 'VeskaKaTeX'];

// canvas element → Map(entry name → { node, key, cssText, innerCss, className })
const keptByCanvas = new WeakMap();

function json(value) {
  try {
    return JSON.stringify(value) ?? '';
  } catch {
    return `\u0002${Math.random()}`; // cannot be summed up: drawn every time
  }
}

// What every element of one render shares: document settings, catalogue texts, libraries, the
// scope being edited and an isolated group (not for thumbnails, which show neither). A change here
// redraws every element.
export function sharedDrawKey(project, extra = '', { thumbnail = false } = {}) {
  const isolation = record(state.isolationContext);
  return [json(record(project).settings), FALLBACK_TEXTS.map((key) => t(key)).join(SEP),
    PAGE_LIBRARIES.map((name) => (globalThis[name] ? 1 : 0)).join(''), thumbnail ? '' : state.activeScope || 'slide',
    thumbnail ? '' : isolation.id || '', extra].join(SEP);
}

// Editing state by object id: the state fields that name the object (the frame being edited, the
// path whose nodes are edited, the picture being cropped, the selected object, …) and the records
// that point at it (a table's cell selection or cell edit).
function editingStateById() {
  const byId = new Map();
  const add = (id, text) => {
    if (typeof id !== 'string' || !id) return;
    byId.set(id, byId.has(id) ? `${byId.get(id)}${SEP}${text}` : text);
  };
  for (const [key, value] of Object.entries(state)) {
    if (key === 'currentSlideId' || key === 'activeMasterPageId' || key === 'pageSelectionAnchorId') continue;
    if (typeof value === 'string') add(value, key);
    else if (isPlainObject(value) && typeof value.objectId === 'string') add(value.objectId, `${key}=${json(value)}`);
  }
  return byId;
}

// The frame of every object of the lists (the shapes text wraps around).
function geometryKey(lists) {
  const parts = [];
  for (const list of lists) {
    for (const o of list) {
      if (isPlainObject(o)) parts.push(`${o.id},${o.x},${o.y},${o.width},${o.height},${o.rotation},${o.z},${o.visible},${o.parentId}`);
    }
  }
  return parts.join(';');
}

function createRenderKeys(context, layers, { ids, editing }) {
  const linkedText = hasCanvasHook('text:html');
  let geometry = null;
  const allLists = [...new Set(layers.map((layer) => layer[2]).filter(Array.isArray))];
  const imageFlags = `${state.imageAdjustmentsPreviewOriginal === true}${state.imageAdjustmentLivePreview ? 1 : 0}`;
  // The key of everything but the object's own data, which is compared with a copy (`sameObject`).
  return function drawKey(object, scope, base, list) {
    const parts = [scope, base];
    if (object.parentId) {
      const position = absolutePosition(object, list);
      parts.push(`@${position.x},${position.y}`);
    }
    if (scope === (state.activeScope || 'slide') && ids.has(object.id)) {
      parts.push(`selected:${ids.size}`);
      if (object.type === 'image') parts.push(imageFlags);
    }
    const edit = editing.get(object.id);
    if (edit) parts.push(edit);
    if (object.type === 'text') {
      const content = record(object.content);
      if (linkedText) parts.push(json(canvasHookValue('text:html', object, context)));
      if (content.prevFrameId || content.nextFrameId) parts.push(json(effectiveTextStyle(object, context.project)));
      if (content.pageNumberField) parts.push(`page:${context.pageIndex}`);
      if (content.textPathTargetId) parts.push(json(list.find((o) => isPlainObject(o) && o.id === content.textPathTargetId)));
      if (record(object.style).wrapAroundObjects === true) {
        if (geometry === null) geometry = geometryKey(allLists);
        parts.push(geometry);
      }
    }
    return parts.join(SEP);
  };
}

// Whether the object still holds the data its element was built from.
const sameObject = (entry, object) => entry.copy !== UNCOPIABLE && sameValue(entry.copy, object);

// The attributes are read as stored (the style read as text would be written out every time).
const styleOf = (node) => (node ? node.getAttribute('style') ?? '' : '');

function intact(entry) {
  const { node } = entry;
  if (!node.isConnected && entry.placed) return false;
  if (styleOf(node) !== entry.cssText || node.getAttribute('class') !== entry.className) return false;
  const inner = node.firstElementChild;
  return inner === entry.inner && styleOf(inner) === entry.innerCss;
}

// What the canvas's elements had written to them since the last render drew them: a canvas that is
// watched (`watch`) notes every change of an element's style or class and of a parent's children,
// so that a render compares the stored attributes (`intact`) only of the elements changed meanwhile
// (a live drag writes its position straight into the element); reading them for every element of
// a crowded page cost more than the rest of keeping it. Answers null where nothing can watch (every
// kept element is then checked), else the Set of elements written to.
function touchedNodes(kept, canvas) {
  if (!kept.watcher) {
    const Observer = canvas.ownerDocument?.defaultView?.MutationObserver;
    if (typeof Observer !== 'function') return null;
    // Records are handed to the callback at the end of each task and would leave the queue then.
    kept.written = new Set();
    kept.watcher = new Observer((records) => noteTouched(kept, records));
    kept.watcher.observe(canvas, { subtree: true, childList: true, attributes: true, attributeFilter: ['style', 'class'] });
    skipChildRun(canvas, () => objectRun(kept));
    return null; // nothing was watched before: check every element this once
  }
  noteTouched(kept, kept.watcher.takeRecords());
  const touched = kept.written;
  kept.written = new Set();
  return touched;
}

// Notes the elements written to; a child taken out of the run of object elements the last render
// placed, or put into it, ends the run (see `objectRun`).
function noteTouched(kept, records) {
  const { written: touched, run } = kept;
  for (const record of records) {
    touched.add(record.target);
    for (const node of record.removedNodes) {
      touched.add(node);
      if (run?.nodes.has(node)) kept.run = null;
    }
    if (run && record.addedNodes.length && run.nodes.has(record.previousSibling) && run.nodes.has(record.nextSibling)) kept.run = null;
  }
}

function stopWatching(kept) {
  kept.watcher?.disconnect();
  kept.watcher = null;
  kept.run = null;
}

// The first and last of the object elements the last render placed side by side, while they stand
// so: chrome is put on the canvas before or after them, never among them.
function objectRun(kept) {
  if (!kept.run || !kept.watcher) return null;
  noteTouched(kept, kept.watcher.takeRecords());
  const { run } = kept;
  return run && run.first.parentNode === run.last.parentNode && run.first.parentNode ? run : null;
}

// An element kept on the canvas since the last render (not one parked off it meanwhile, which
// nothing watched) that nothing wrote to.
const untouched = (touched, entry) => touched !== null && entry.placed && !touched.has(entry.node) && !touched.has(entry.inner);

// What an element's draw key reads besides the object itself and the render's shared state: the
// other objects of its list (a group's member is placed by its group; a text frame shows its linked
// story, the path it runs on, the shapes it wraps around).
const readsOthers = (object) => object.type === 'text' || Boolean(object.parentId);

// The state every draw key of one render reads besides the objects: selection, editing state, the
// page shown. Two renders with the same summary and the same objects give unchanged objects the
// same key.
function renderState(context, thumbnail) {
  // A thumbnail shows no selection and no editing state.
  if (thumbnail) return { ids: new Set(), editing: new Map(), summary: '' };
  const ids = selectedIdSet();
  const editing = editingStateById();
  const summary = [[...ids].join(','), [...editing].join(';'), state.activeScope || 'slide', context.pageIndex,
    state.imageAdjustmentsPreviewOriginal === true, state.imageAdjustmentLivePreview ? 1 : 0, hasCanvasHook('text:html')].join(SEP);
  return { ids, editing, summary };
}

function buildEntry(object, scope, base, list, context, key, build) {
  let node;
  let failed = false;
  if (build) {
    node = build(object, base, list, context);
  } else {
    try {
      node = createEditorObject(object, scope, base, list, context);
    } catch (error) {
      logWarning(CANVAS_FAILURE, object.id, object.type, error);
      failed = true;
      try { node = createFailedObjectPlaceholder(object, scope, base, list, context.doc); } catch { node = null; }
    }
  }
  if (!node) return null;
  const inner = node.firstElementChild;
  // A failed object is tried again at the next render.
  return {
    node, key: failed ? `\u0002failed${Math.random()}` : key, copy: failed ? UNCOPIABLE : copyValue(object),
    cssText: styleOf(node), className: node.getAttribute('class'), inner, innerCss: styleOf(inner), placed: false,
  };
}

// A rebuilt element takes the place of its predecessor on the page by turning the predecessor into
// it (see `adoptElement`): replacing an object's element would repaint every object around it.
function takeOver(previous, entry) {
  const old = previous.node;
  const fresh = entry.node;
  if (old === fresh || old.namespaceURI !== fresh.namespaceURI || old.localName !== fresh.localName) return;
  adoptElement(old, fresh);
  entry.node = old;
  entry.inner = old.firstElementChild;
  entry.cssText = styleOf(old);
  entry.className = old.getAttribute('class');
  entry.innerCss = styleOf(entry.inner);
  entry.placed = previous.placed;
}

// Bound connectors take their geometry from the objects they join, before anything is summed up.
function settleConnectors(layers) {
  const seen = new Set();
  const moved = new Set();
  for (const [, , list] of layers) {
    if (!Array.isArray(list) || seen.has(list)) continue;
    seen.add(list);
    for (const object of list) {
      if (!isPlainObject(object) || object.type !== 'connector') continue;
      const c = record(object.content);
      if (c.fromId || c.toId) {
        try {
          if (syncConnectorGeometry(object, list)) moved.add(object.id);
        } catch { /* drawn as stored */ }
      }
    }
  }
  return moved;
}

// The object elements of the layers, in drawing order: kept where their key is unchanged, built
// where it changed. Answers { nodes, built } (built: how many elements were made anew).
// `build(object, base, list, context)` makes the elements of a thumbnail scene instead of the
// canvas's own (no selection or editing state in their keys; null when an object cannot be drawn).
// `park` keeps up to that many elements of objects no longer drawn (those of the slide left
// behind), so that going back to a slide finds its elements built.
//
// `written` (a Set of object ids: what the edit in progress said it wrote to) lets an element whose
// object is the very object it was last drawn for, and not one of those, be kept without comparing
// the object; such elements are compared later by `checkKeptElements`.
export function objectNodesFor(canvas, layers, context, shared, { build = null, park = 0, written = null, watch = false } = {}) {
  let kept = keptByCanvas.get(canvas);
  if (!kept || kept.shared !== shared) {
    if (kept) stopWatching(kept);
    kept = { shared, entries: new Map(), parked: new Map(), unchecked: new Set(), drawn: null, watcher: null, written: null, run: null };
    keptByCanvas.set(canvas, kept);
  }
  const moved = settleConnectors(layers);
  const touched = watch ? touchedNodes(kept, canvas) : null;
  const trusted = written instanceof Set
    ? (entry, object) => entry.object === object && !written.has(object.id) && !moved.has(object.id)
    : () => false;
  const shown = renderState(context, Boolean(build));
  const { summary } = shown;
  const drawKey = createRenderKeys(context, layers, shown);
  const nodes = [];
  const used = new Map();
  let built = 0;
  const drawn = [];
  const keep = (name, entry, object, scope, base, list, at) => {
    if (kept.parked.size) kept.parked.delete(name);
    entry.object = object;
    entry.z = object.z;
    entry.parentId = object.parentId;
    entry.readsOthers = readsOthers(object);
    used.set(name, entry);
    nodes.push(entry.node);
    drawn.push({ name, scope, base, list, at });
  };
  // One object: kept where its key is unchanged, built where it changed.
  const draw = (name, object, scope, base, list, at) => {
    const key = drawKey(object, scope, base, list);
    let entry = kept.entries.get(name) ?? kept.parked.get(name);
    const skip = Boolean(entry) && entry.key === key && trusted(entry, object);
    if (entry) kept.unchecked.delete(entry);
    if (!entry || entry.key !== key || !(skip || sameObject(entry, object)) || !((skip && untouched(touched, entry)) || intact(entry))) {
      const previous = entry;
      entry = buildEntry(object, scope, base, list, context, key, build);
      built += 1;
      if (entry && previous?.node.parentNode === canvas) takeOver(previous, entry);
    } else if (skip) {
      kept.unchecked.add(entry);
    }
    if (entry) keep(name, entry, object, scope, base, list, at);
  };
  const last = kept.drawn;
  const again = written instanceof Set && touched !== null && last !== null && sameDrawing(last, layers, summary, written, moved, kept.entries);
  if (again) {
    // The same objects in the same lists, drawn with the same state, and none that the edit wrote
    // moved in the drawing order: only the written ones and those whose key reads other objects are
    // looked at, every other element is kept as it is (compared once idle, `checkKeptElements`).
    for (const { name, scope, base, list, at: [i, j] } of last.order) {
      const object = layers[i][1][j];
      const entry = kept.entries.get(name);
      if (entry && entry.object === object && !entry.readsOthers && !written.has(object.id) && !moved.has(object.id) && untouched(touched, entry)) {
        kept.unchecked.add(entry);
        keep(name, entry, object, scope, base, list, [i, j]);
      } else {
        draw(name, object, scope, base, list, [i, j]);
      }
    }
  } else {
    // The page's own list stands behind several layers: its top-level objects are found once.
    const rootsByList = new Map();
    const positions = new Map();
    layers.forEach(([scope, objects, list, base], i) => {
      let roots = rootsByList.get(list);
      if (!roots) { roots = new Set(rootObjects(list)); rootsByList.set(list, roots); }
      objects.forEach((object, j) => positions.set(object, j));
      for (const object of sortedByZ(objects.filter((o) => isPlainObject(o) && roots.has(o)))) {
        let name = `${scope}${SEP}${object.id}`;
        if (used.has(name)) name = `${name}${SEP}${base}${SEP}${used.size}`;
        draw(name, object, scope, base, list, [i, positions.get(object)]);
      }
      positions.clear();
    });
  }
  // The same elements as the last render (an object that failed to draw is left out).
  const same = again && used.size === kept.entries.size;
  if (park > 0 && !same) {
    // The renderer takes parked elements out of the page itself: they stay usable while detached.
    for (const [name, entry] of kept.entries) {
      if (used.has(name)) continue;
      entry.placed = false;
      kept.parked.delete(name);
      kept.parked.set(name, entry);
    }
    for (const name of kept.parked.keys()) {
      if (kept.parked.size <= park) break;
      kept.parked.delete(name);
    }
  }
  kept.entries = used;
  kept.drawn = { summary, layers: layers.map(([scope, objects, list, base]) => [scope, objects.slice(), list, base]), order: drawn };
  if (kept.unchecked.size && !same) {
    // Elements no longer drawn need no check.
    const live = new Set(used.values());
    for (const entry of kept.unchecked) if (!live.has(entry)) kept.unchecked.delete(entry);
  }
  return { nodes, built, entries: used };
}

// Whether a render may keep the last drawing order: the same state summary, the same lists with the
// same objects at the same places (an object replaced by another of the same id, as an undo does,
// counts as written), and every object that may have changed (written, moved by its connection or
// replaced) still at the z and in the group it was drawn with.
function sameDrawing(last, layers, summary, written, moved, entries) {
  if (last.summary !== summary || last.layers.length !== layers.length) return false;
  const changed = new Set([...written, ...moved]);
  for (let i = 0; i < layers.length; i += 1) {
    const [scope, objects, list, base] = layers[i];
    const [lastScope, lastObjects, lastList, lastBase] = last.layers[i];
    if (scope !== lastScope || list !== lastList || base !== lastBase || objects.length !== lastObjects.length) return false;
    for (let j = 0; j < objects.length; j += 1) {
      const object = objects[j];
      if (object === lastObjects[j]) continue;
      if (!isPlainObject(object) || !isPlainObject(lastObjects[j]) || object.id !== lastObjects[j].id) return false;
      changed.add(object.id);
    }
  }
  if (!changed.size) return true;
  for (const { name, at: [i, j] } of last.order) {
    const object = layers[i][1][j];
    if (!changed.has(object.id)) continue;
    const entry = entries.get(name);
    if (!entry || entry.z !== object.z || entry.parentId !== object.parentId) return false;
  }
  // An object written that was not drawn (not a top-level object before) may be one now.
  const drawnIds = new Set(last.order.map(({ at: [i, j] }) => layers[i][1][j].id));
  for (const id of changed) {
    if (drawnIds.has(id)) continue;
    for (const [, objects] of layers) if (objects.some((o) => isPlainObject(o) && o.id === id)) return false;
  }
  return true;
}

// Compares the objects of the elements a render kept without comparing (see `written`), until
// `stop()` answers true. Answers { done, stale }: stale when one of them changed since it was drawn
// (the canvas must be drawn again).
export function checkKeptElements(canvas, stop = () => false) {
  const kept = keptByCanvas.get(canvas);
  if (!kept) return { done: true, stale: false };
  let count = 0;
  for (const entry of kept.unchecked) {
    if (count && count % 8 === 0 && stop()) return { done: false, stale: false };
    count += 1;
    kept.unchecked.delete(entry);
    if (!sameObject(entry, entry.object)) {
      kept.unchecked.clear();
      return { done: true, stale: true };
    }
  }
  return { done: true, stale: false };
}

// Marks the entries as placed on the canvas (an entry whose element is later taken out of the page
// by someone else is built again).
export function notePlaced(entries, canvas = null) {
  for (const entry of entries.values()) entry.placed = true;
  // What the render wrote to its own elements is no change from outside.
  const kept = canvas ? keptByCanvas.get(canvas) : null;
  if (kept?.watcher) {
    kept.watcher.takeRecords();
    kept.written.clear();
    const nodes = [...entries.values()].map((entry) => entry.node);
    const first = nodes[0];
    const last = nodes[nodes.length - 1];
    let placed = Boolean(first) && first.parentNode === canvas;
    for (let i = 1; placed && i < nodes.length; i += 1) placed = nodes[i - 1].nextSibling === nodes[i];
    kept.run = placed ? { first, last, nodes: new Set(nodes) } : null;
  }
}

// The kept element of an object on the canvas, if it is drawn there.
export function keptObjectNode(canvas, id, scope) {
  const kept = keptByCanvas.get(canvas);
  if (!kept) return null;
  const entry = kept.entries.get(`${scope}${SEP}${id}`);
  return entry && entry.node.parentNode === canvas ? entry.node : null;
}

// Forgets every kept element of the canvas (the next render builds all of them).
export function forgetCanvasNodes(canvas) {
  const kept = keptByCanvas.get(canvas);
  if (kept) stopWatching(kept);
  keptByCanvas.delete(canvas);
}

export { placeChildren };
