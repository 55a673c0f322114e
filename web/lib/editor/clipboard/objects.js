// Copy, cut and paste of slide objects. Inside the page objects travel through `objectClipboard`
// (full copies of any type); across documents and applications a selection of shapes and charts
// travels as a suite clipboard envelope inside clipboard HTML, anything else as its names in
// plain text. A paste tries the system clipboard's envelope first, then the internal clipboard.
import { normalizeChartContent, normalizeShapeType } from '../../model/deps.js';
import { isPresentationObject, normalizeObject } from '../../model/objects.js';
import { deepCopy, isPlainObject } from '../../model/util.js';
import { journal, logWarning, platform, editorGlobal } from '../host.js';
import { selectAllObjects, setSelection } from '../interaction/selection.js';
import { cloneObjectsWithNewIds } from '../objects/clone.js';
import { defaultObject } from '../objects/defaults.js';
import { deleteSelectedObject } from '../objects/delete.js';
import { activeObjects, commitAndRender, num, pageSize, record, selectedObjects } from '../objects/scope.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';

export const PASTE_OFFSET = 18;
export const SOURCE_APP = 'slides';
export const SOURCE_VERSION = '1.0.0-beta.0';
export const OWN_APP = 'orvane';
export const MIN_CHART = Object.freeze({ width: 120, height: 80 });
export const MIN_SHAPE = Object.freeze({ width: 20, height: 20 });

const ENGLISH = Object.freeze({
  copiedObjects: 'Objects copied.', pastedObjects: 'Objects pasted.', nothingToPaste: 'Nothing to paste: copy or cut an object first.',
});
export const clipboardText = (key) => {
  const value = state.translations?.[key];
  return typeof value === 'string' && value ? value : ENGLISH[key] || key;
};

// The internal clipboard (kept on the shared state so the menu and ribbon states can read it).
export function objectClipboard() {
  if (!Array.isArray(state.objectClipboard)) state.objectClipboard = [];
  return state.objectClipboard;
}

function setObjectClipboard(objects) {
  state.objectClipboard = objects.map((object) => deepCopy(object));
}

const envelopeModule = () => editorGlobal().VeskaClipboard || null;
const facadeClipboard = () => platform()?.clipboard || null;
const byLayer = (objects) => objects.map((object, index) => ({ object, index }))
  .sort((a, b) => (num(a.object.z) - num(b.object.z)) || (a.index - b.index))
  .map((entry) => entry.object);

export function slideClipboardItem(object, module = envelopeModule()) {
  if (!isPlainObject(object)) return null;
  if (object.type === 'shape') return module?.shapeItemFromPresentationObject?.(object) || null;
  if (object.type !== 'chart') return null;
  const content = record(object.content);
  return {
    type: 'chart',
    id: object.id,
    name: object.name || content.title || 'Chart',
    data: { config: deepCopy(content) },
    style: deepCopy(record(object.style)),
    geometry: { x: object.x, y: object.y, width: object.width, height: object.height, rotation: object.rotation },
    accessibility: deepCopy(record(object.accessibility)),
    native: deepCopy(object),
  };
}

// The system clipboard write of a copy: an envelope when every object is a shape or a chart,
// else the objects' names as text. The write starts at once (a web view accepts clipboard writes
// only inside the user's key press or click); the PNG rendering follows as a promise. Failures
// are only logged.
function writeSystemClipboard(objects) {
  const module = envelopeModule();
  const clipboard = facadeClipboard();
  if (!module || typeof clipboard?.write !== 'function') return Promise.resolve(false);
  const items = objects.map((object) => slideClipboardItem(object, module));
  if (!items.every(Boolean)) {
    const text = objects.map((object) => object.name || object.type || 'Object').join('\n');
    return Promise.resolve(clipboard.write({ text, html: '' }));
  }
  const envelope = module.createEnvelope({
    sourceApp: SOURCE_APP, sourceVersion: SOURCE_VERSION, items, metadata: { count: items.length },
  });
  const payload = module.clipboardPayload(envelope);
  if (payload.svg && typeof module.svgToPngDataUrl === 'function') {
    const geometry = record(envelope.items[0]?.geometry);
    payload.png = module.svgToPngDataUrl(payload.svg, num(geometry.width) || 640, num(geometry.height) || 360);
  }
  return Promise.resolve(clipboard.write(payload));
}

export function copySelectedObjects() {
  const objects = byLayer(selectedObjects(activeObjects()));
  if (!objects.length) return;
  setObjectClipboard(objects);
  writeSystemClipboard(objects).catch((error) => logWarning('[Veska Orvane] clipboard write failed:', error));
  notifyRibbonState();
  showToast(clipboardText('copiedObjects'));
}

export function cutSelectedObjects() {
  if (!selectedObjects(activeObjects()).length) return false;
  copySelectedObjects();
  return deleteSelectedObject();
}

const minSize = (value, fallback, minimum) => Math.max(minimum, num(value, fallback));

function foreignObject(item, module) {
  const type = item.type === 'chart' || item.type === 'shape' ? item.type : '';
  const object = type ? defaultObject(type) : null;
  if (!object) return null;
  const geometry = record(item.geometry);
  const data = record(item.data);
  if (type === 'chart') {
    const config = module?.embeddedChartConfig ? module.embeddedChartConfig(item) : deepCopy(record(data.config));
    object.content = normalizeChartContent(config);
  } else {
    object.content = { ...record(object.content), shapeType: normalizeShapeType(data.shapeType || 'rectangle'), text: typeof data.text === 'string' ? data.text : '' };
  }
  const minimum = type === 'chart' ? MIN_CHART : MIN_SHAPE;
  object.style = { ...record(object.style), ...deepCopy(record(item.style)) };
  object.width = minSize(geometry.width, object.width, minimum.width);
  object.height = minSize(geometry.height, object.height, minimum.height);
  object.rotation = num(geometry.rotation, 0);
  object.accessibility = { ...record(object.accessibility), ...deepCopy(record(item.accessibility)) };
  const page = pageSize();
  object.x = Math.round((page.width - object.width) / 2);
  object.y = Math.round((page.height - object.height) / 2);
  return normalizeObject(object, object.z);
}

// Records read from the system clipboard are outside input: only presentation objects, normalised
// (rich text sanitised, fields checked) the way a document's objects are on opening.
const trustedNatives = (items) => items.map((item) => item.native).filter(isPresentationObject)
  .map((object) => normalizeObject(object, num(object.z, 1)));

export function objectsFromHestralClipboard(envelope, inPlace = false, module = envelopeModule()) {
  const items = Array.isArray(envelope?.items) ? envelope.items.filter(isPlainObject) : [];
  if (!items.length) return [];
  const offset = inPlace ? 0 : PASTE_OFFSET;
  if (envelope?.source?.app === SOURCE_APP && items.every((item) => isPlainObject(item.native))) {
    return cloneObjectsWithNewIds(trustedNatives(items), offset, { scope: activeObjects() });
  }
  return items.map((item) => foreignObject(item, module)).filter(Boolean);
}

export function commitPastedObjects(copies, sourceApp = OWN_APP) {
  if (!Array.isArray(copies) || !copies.length) return false;
  const objects = activeObjects();
  const highest = objects.length ? Math.max(...objects.map((object) => num(object?.z))) : 0;
  const ordered = byLayer(copies);
  ordered.forEach((copy, rank) => { copy.z = highest + rank + 1; });
  objects.push(...ordered);
  setSelection(ordered.map((copy) => copy.id), ordered[0].id);
  setObjectClipboard(ordered);
  commitAndRender();
  const kinds = [...new Set(ordered.map((copy) => copy.type))];
  journal()?.record?.('object-paste', {
    count: ordered.length, kinds, slideId: state.currentSlideId, sourceApp: sourceApp || OWN_APP,
  });
  showToast(clipboardText('pastedObjects'));
  return true;
}

async function envelopePaste(inPlace) {
  try {
    const module = envelopeModule();
    const clipboard = facadeClipboard();
    if (!module || typeof clipboard?.read !== 'function') return false;
    const envelope = module.envelopeFromClipboard(await clipboard.read());
    const copies = objectsFromHestralClipboard(envelope, inPlace, module);
    if (!copies.length) return false;
    return commitPastedObjects(copies, envelope?.source?.app || OWN_APP);
  } catch (error) {
    logWarning('[Veska Orvane] clipboard read failed; pasting from the editor clipboard:', error);
    return false;
  }
}

async function paste(inPlace) {
  if (!state.project) return false;
  if (await envelopePaste(inPlace)) return true;
  const held = objectClipboard();
  if (!held.length) {
    showToast(clipboardText('nothingToPaste'));
    return false;
  }
  const copies = cloneObjectsWithNewIds(held, inPlace ? 0 : PASTE_OFFSET, { scope: activeObjects() });
  return commitPastedObjects(copies, OWN_APP);
}

export const pasteObjects = () => paste(false);
export const pasteObjectsInPlace = () => paste(true);

export { selectAllObjects };
