// Bounds of a presentation document, checked on the plain parsed document before anything
// normalises or draws it, and again before a save, so that whatever the program saves it can
// open again. Also the size of the document as its package entry, the room left in it for
// media, and the media that take the most of it.
import { MAX_ENTRY } from '../package/constants.js';
import { escapedJsonString, jsonEntry, jsonEntryPieces } from '../package/manifest.js';

export const DOCUMENT_LIMITS = Object.freeze({
  slides: 1000,
  objectsPerList: 1000, // on one slide, master page or layout
  objects: 20000, // in the whole document
  textLength: 1000000, // characters of one text; embedded media (data URLs) excepted
  chain: 200, // objects placed inside one another, or text frames one story runs through
});

// The content entry holds the document with its embedded media.
export const CONTENT_LIMIT_BYTES = MAX_ENTRY;
// Above this share of the limit an opened project is reported as nearly full.
export const NEARLY_FULL = 0.9;

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const count = (n) => Number(n).toLocaleString('en-US');

export function megabytes(bytes) {
  const value = bytes / (1024 * 1024);
  return `${value >= 10 ? Math.round(value) : Math.round(value * 10) / 10} MB`;
}

// The object lists of the document with where they are: [{ list, slide (1-based or 0) }].
function objectLists(doc) {
  const lists = [];
  const add = (list, slide) => {
    if (Array.isArray(list)) lists.push({ list, slide });
  };
  (Array.isArray(doc.slides) ? doc.slides : []).forEach((slide, index) => add(isRecord(slide) ? slide.objects : null, index + 1));
  for (const page of [doc.master, ...(Array.isArray(doc.masterPages) ? doc.masterPages : [])]) {
    if (isRecord(page)) {
      add(page.objects, 0);
      add(page.topObjects, 0);
    }
  }
  for (const layout of Array.isArray(doc.presentationLayouts) ? doc.presentationLayouts : []) {
    if (isRecord(layout)) add(layout.objects, 0);
  }
  return lists;
}

// Objects in the longest path through `next` (id → id; n links join n + 1 objects), cycles cut
// where they close, in linear time.
function longestChain(next) {
  const links = longestLinks(next);
  return links ? links + 1 : 0;
}

function longestLinks(next) {
  const length = new Map();
  let longest = 0;
  for (const start of next.keys()) {
    if (length.has(start)) continue;
    const path = [];
    const onPath = new Set();
    let id = start;
    while (id && next.has(id) && !length.has(id) && !onPath.has(id)) {
      path.push(id);
      onPath.add(id);
      id = next.get(id);
    }
    let tail = length.get(id) || 0;
    for (let i = path.length - 1; i >= 0; i -= 1) {
      tail += 1;
      length.set(path[i], tail);
    }
    longest = Math.max(longest, tail);
  }
  return longest;
}

// The longest text of the document outside embedded media: { length, slide }.
function longestText(doc, limit) {
  const nodes = [doc];
  const slides = [0];
  const topSlides = Array.isArray(doc.slides) ? doc.slides : [];
  while (nodes.length) {
    const node = nodes.pop();
    const slide = slides.pop();
    const children = Array.isArray(node) ? node : Object.values(node);
    for (const child of children) {
      if (typeof child === 'string') {
        if (child.length > limit && !child.startsWith('data:')) return { length: child.length, slide };
      } else if (child !== null && typeof child === 'object') {
        nodes.push(child);
        slides.push(node === topSlides ? topSlides.indexOf(child) + 1 : slide);
      }
    }
  }
  return null;
}

// The first bound the document passes, as a sentence for the user, or '' when it is within all.
export function documentLimitProblem(doc, limits = DOCUMENT_LIMITS) {
  if (!isRecord(doc)) return '';
  const slideCount = Array.isArray(doc.slides) ? doc.slides.length : 0;
  if (slideCount > limits.slides) {
    return `This presentation has ${count(slideCount)} slides; a presentation can hold up to ${count(limits.slides)}.`;
  }
  let total = 0;
  const lists = objectLists(doc);
  for (const { list, slide } of lists) {
    if (list.length > limits.objectsPerList) {
      const where = slide ? `Slide ${count(slide)}` : 'A master page or layout';
      return `${where} has ${count(list.length)} objects; a slide can hold up to ${count(limits.objectsPerList)}.`;
    }
    total += list.length;
  }
  if (total > limits.objects) {
    return `This presentation has ${count(total)} objects; a presentation can hold up to ${count(limits.objects)}.`;
  }
  const frames = new Map();
  for (const { list, slide } of lists) {
    const parents = new Map();
    for (const object of list) {
      if (!isRecord(object) || typeof object.id !== 'string') continue;
      if (object.parentId && typeof object.parentId === 'string') parents.set(object.id, object.parentId);
      const next = isRecord(object.content) ? object.content.nextFrameId : '';
      if (next && typeof next === 'string') frames.set(object.id, next);
    }
    const depth = longestChain(parents);
    if (depth > limits.chain) {
      const where = slide ? `Slide ${count(slide)}` : 'A master page or layout';
      return `${where} has ${count(depth)} objects placed inside one another; objects can be placed up to ${count(limits.chain)} deep.`;
    }
  }
  const story = longestChain(frames);
  if (story > limits.chain) {
    return `A story runs through ${count(story)} linked text frames; a story can run through up to ${count(limits.chain)}.`;
  }
  const text = longestText(doc, limits.textLength);
  if (text) {
    const where = text.slide ? ` on slide ${count(text.slide)}` : '';
    return `A text${where} has ${count(text.length)} characters; a text can hold up to ${count(limits.textLength)}.`;
  }
  return '';
}

// Bytes of a text in UTF-8, counting only the non-ASCII characters one by one.
export function utf8Length(text) {
  let extra = 0;
  const wide = /[\u0080-\uffff]/g;
  for (let match = wide.exec(text); match; match = wide.exec(text)) {
    const code = match[0].charCodeAt(0);
    // Two bytes up to U+07FF; a surrogate pair takes four bytes for its two units; else three.
    extra += code < 0x800 || (code >= 0xd800 && code < 0xe000) ? 1 : 2;
  }
  return text.length + extra;
}

// Bytes the document takes as its package entry (UTF-8), its long strings (embedded media)
// measured one by one rather than copied into a text of the whole entry.
export function contentBytes(doc) {
  const parts = jsonEntryPieces(doc);
  if (!parts) return utf8Length(jsonEntry(doc));
  let bytes = 0;
  for (const piece of parts.pieces) bytes += utf8Length(piece);
  for (const item of parts.long) {
    const escaped = escapedJsonString(item);
    bytes += escaped === null ? item.length + 2 : utf8Length(escaped);
  }
  return bytes;
}

// Bytes left for media before the document could not be saved any more.
export function contentRoom(doc, limit = CONTENT_LIMIT_BYTES) {
  return Math.max(0, limit - contentBytes(doc));
}

// The embedded media that take the most room: [{ name, slide, bytes }], largest first.
export function largestMedia(doc, limit = 3) {
  const found = [];
  const visit = (value, name, slide) => {
    const nodes = [value];
    let bytes = 0;
    while (nodes.length) {
      const node = nodes.pop();
      for (const child of Array.isArray(node) ? node : Object.values(node)) {
        if (typeof child === 'string' && child.startsWith('data:')) bytes += child.length;
        else if (child !== null && typeof child === 'object') nodes.push(child);
      }
    }
    if (bytes) found.push({ name, slide, bytes });
  };
  for (const { list, slide } of objectLists(doc)) {
    for (const object of list) {
      if (isRecord(object)) visit(object, String(object.name || object.type || 'Object'), slide);
    }
  }
  for (const asset of Array.isArray(doc.assets) ? doc.assets : []) {
    if (isRecord(asset)) visit(asset, String(asset.name || 'Media asset'), 0);
  }
  return found.sort((a, b) => b.bytes - a.bytes).slice(0, limit);
}

// The refusal of a save whose document would not fit its package entry, naming what to
// remove, or '' when it fits.
export function contentSizeProblem(doc, limit = CONTENT_LIMIT_BYTES) {
  const bytes = contentBytes(doc);
  if (bytes <= limit) return '';
  const largest = largestMedia(doc).map((m) => `"${m.name}"${m.slide ? ` on slide ${count(m.slide)}` : ' in the media library'} (${megabytes(m.bytes)})`);
  return `The project is too large to save: its slides and embedded media take ${megabytes(bytes)}, and a project can hold ${megabytes(limit)}. `
    + `Remove or replace media to free ${megabytes(bytes - limit)}${largest.length ? `; the largest are ${largest.join(', ')}` : ''}.`;
}

// The refusal of new media of `addedBytes` (as embedded text) that would not fit, or ''.
export function mediaRoomProblem(doc, addedBytes, limit = CONTENT_LIMIT_BYTES) {
  const room = contentRoom(doc, limit);
  if (addedBytes <= room) return '';
  return `This file would make the project too large to save: it needs ${megabytes(addedBytes)} and the project has ${megabytes(room)} left of the ${megabytes(limit)} it can hold. `
    + 'Remove pictures or media from the project to make room.';
}

// The notice for an opened project that is nearly full, or ''.
export function nearlyFullNotice(doc, limit = CONTENT_LIMIT_BYTES) {
  const bytes = contentBytes(doc);
  if (bytes < limit * NEARLY_FULL) return '';
  const room = Math.max(0, limit - bytes);
  return `This project takes ${megabytes(bytes)} of the ${megabytes(limit)} a project can hold: ${megabytes(room)} are left for new pictures and media.`;
}
