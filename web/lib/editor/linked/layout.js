// The editor's linked-text layout cache: every story of two or more frames laid out once per canvas
// render (and when an edit begins), the slice each frame shows, and frames kept on their paths.
import { isPlainObject } from '../../model/util.js';
import { logWarning } from '../host.js';
import { state } from '../state.js';
import { ensureTextPathLayerOrder } from './text-path-order.js';

export const record = (value) => (isPlainObject(value) ? value : {});
export const flowLib = () => globalThis.VeskaDtpTextFlow || null;
export const pathLib = () => globalThis.VeskaDtpTextPath || null;
export const wrapLib = () => globalThis.VeskaTextWrapGeometry || null;

function cache() {
  if (!(state.dtpTextLayoutCache instanceof Map)) state.dtpTextLayoutCache = new Map();
  return state.dtpTextLayoutCache;
}

// Stories measured earlier, kept while their frames and surroundings are unchanged, so that a render
// measures only the stories an edit touched.
const storyLayouts = new Map();

// The fonts the page has loaded: a face that arrives changes every measurement.
function fontsKey() {
  const fonts = globalThis.document?.fonts;
  if (!fonts) return '';
  let loaded = 0;
  try { fonts.forEach((face) => { if (face.status === 'loaded') loaded += 1; }); } catch { /* no font list */ }
  return `${loaded}/${fonts.size}/${fonts.status}`;
}

export function refreshDtpTextLayout(project = state.project) {
  const flow = flowLib();
  if (!flow || !project) { state.dtpTextLayoutCache = new Map(); return state.dtpTextLayoutCache; }
  try {
    state.dtpTextLayoutCache = flow.layoutAll(project, { cache: storyLayouts, cacheKey: fontsKey() });
  } catch (error) {
    logWarning('Veska Orvane: linked text layout failed', error);
    storyLayouts.clear();
    state.dtpTextLayoutCache = new Map();
  }
  return state.dtpTextLayoutCache;
}

export function refreshDtpStoryLayout(objectOrRoot, project = state.project) {
  const flow = flowLib();
  if (!flow || !project) return cache();
  try {
    const frames = flow.chain(project, objectOrRoot);
    const map = cache();
    for (const [id, info] of map) if (frames.some((e) => e.object.id === id) || info.rootId === (frames[0] && frames[0].object.id)) map.delete(id);
    if (frames.length >= 2) for (const [id, info] of flow.layoutChain(project, frames)) map.set(id, info);
    return map;
  } catch (error) {
    logWarning('Veska Orvane: linked story layout failed', error);
    return refreshDtpTextLayout(project);
  }
}

export function dtpTextInfo(object) {
  const id = typeof object === 'string' ? object : record(object).id;
  return id ? cache().get(id) || null : null;
}

export function dtpStoryRootObject(object, project = state.project) {
  const flow = flowLib();
  if (!flow || !project || !object) return object || null;
  const entry = flow.rootEntry(project, object);
  return entry ? entry.object : object;
}

export function linkedChain(object, project = state.project) {
  const flow = flowLib();
  if (!flow || !project || !object) return [];
  try { return flow.chain(project, object); } catch { return []; }
}

export function dtpEffectiveTextStyle(object, project = state.project) {
  const flow = flowLib();
  if (flow && project) { try { return flow.effectiveTextStyle(project, object); } catch { /* own style */ } }
  return { ...record(record(object).style) };
}

// Keeps every frame on a path on its target: geometry, and the target right below the frame. A frame
// whose target is gone or may no longer carry text loses it.
export function syncDtpTextPathGeometry(objects) {
  const lib = pathLib();
  if (!lib || !Array.isArray(objects)) return;
  for (const object of objects) {
    const c = record(record(object).content);
    if (object.type !== 'text' || !c.textPathTargetId) continue;
    const target = objects.find((o) => o && o.id === c.textPathTargetId);
    if (!target || !lib.eligibleTarget(object, target)) { object.content = { ...c, textPathTargetId: '' }; continue; }
    lib.syncGeometry(object, target);
    ensureTextPathLayerOrder(object, target, objects);
  }
}

// A story frame's text is overset when its chain's last frame cannot hold the rest; a frame of its
// own (not on a path) when it cannot hold all of its text.
export function isOverset(object, project = state.project) {
  const info = dtpTextInfo(object);
  if (info) return Boolean(info.overset);
  const flow = flowLib();
  const id = record(object).id;
  if (!flow || !project || !id || typeof flow.frameOverflows !== 'function') return false;
  try {
    const entry = flow.textEntry(project, id);
    if (!entry || record(entry.object.content).textPathTargetId) return false;
    if (flow.chain(project, entry.object).length > 1) return false;
    return flow.frameOverflows(project, entry);
  } catch {
    return false;
  }
}
