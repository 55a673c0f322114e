// Every object of a document with its place: the master pages (lower and top layers), then the slides.
import { record } from './text.js';

const list = (value) => (Array.isArray(value) ? value.filter((item) => item && typeof item === 'object') : []);

export function masterPagesOf(project) {
  const doc = record(project);
  return [doc.master, ...list(doc.masterPages)].filter((page) => page && typeof page === 'object');
}

// translate(key) names the top layer ("Keep on top").
export function objectContexts(project, translate = (key) => key) {
  const out = [];
  for (const master of masterPagesOf(project)) {
    const name = String(master.name ?? '');
    const objects = list(master.objects);
    const topObjects = list(master.topObjects);
    for (const object of objects) {
      out.push({ object, objects, scope: 'master', masterPageId: String(master.id ?? ''), slideId: '', slide: null, placeName: name });
    }
    const topName = `${name} · ${translate('keepAboveSlideContent')}`;
    for (const object of topObjects) {
      out.push({ object, objects: topObjects, scope: 'masterTop', masterPageId: String(master.id ?? ''), slideId: '', slide: null, placeName: topName });
    }
  }
  for (const slide of list(record(project).slides)) {
    const objects = list(slide.objects);
    for (const object of objects) {
      out.push({ object, objects, scope: 'slide', masterPageId: '', slideId: String(slide.id ?? ''), slide, placeName: String(slide.name ?? '') });
    }
  }
  return out;
}

// The object's page position: its own plus its parents' offsets.
export function absolutePosition(object, objects) {
  let x = Number(object?.x) || 0;
  let y = Number(object?.y) || 0;
  const seen = new Set([object]);
  let node = object;
  for (let step = 0; step < 50 && node?.parentId; step += 1) {
    const parent = objects.find((item) => item?.id === node.parentId);
    if (!parent || seen.has(parent)) break;
    seen.add(parent);
    x += Number(parent.x) || 0;
    y += Number(parent.y) || 0;
    node = parent;
  }
  return { x, y };
}

export const isDataUrl = (value) => /^data:/i.test(String(value ?? '').trim());
export const isBase64DataUrl = (value) => /^data:[^,]*;base64,/i.test(String(value ?? '').trim());
export const isWebAddress = (value) => /^https?:\/\//i.test(String(value ?? '').trim());

// Payload bytes of a Base64 data URL: length·3/4 less the padding.
export function dataUrlBytes(value) {
  const text = String(value ?? '').trim();
  const comma = text.indexOf(',');
  if (comma < 0) return 0;
  const payload = text.slice(comma + 1).replace(/\s+/g, '');
  const padding = payload.endsWith('==') ? 2 : payload.endsWith('=') ? 1 : 0;
  return Math.max(0, Math.floor((payload.length * 3) / 4) - padding);
}

// Image and audio objects without a source; video without a source, embed or video address.
export function isMissingMedia(object) {
  const type = object?.type;
  const content = record(object?.content);
  const has = (value) => typeof value === 'string' && value.trim() !== '';
  if (type === 'image' || type === 'audio') return !has(content.src);
  if (type === 'video') return !has(content.src) && !has(content.embedUrl) && !has(content.videoUrl);
  return false;
}

// How many objects of the document miss their media (the places are not gathered).
export function missingMediaCount(project) {
  const doc = record(project);
  let count = 0;
  const add = (objects) => {
    if (!Array.isArray(objects)) return;
    for (const object of objects) if (object && typeof object === 'object' && isMissingMedia(object)) count += 1;
  };
  for (const master of masterPagesOf(project)) {
    add(master.objects);
    add(master.topObjects);
  }
  for (const slide of list(doc.slides)) add(slide.objects);
  return count;
}

export function missingMediaContexts(project, translate) {
  return objectContexts(project, translate).filter((context) => isMissingMedia(context.object));
}
