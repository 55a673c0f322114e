// The cards of the page list, kept from one render to the next. A page's card stays in the list and
// is patched in place (number, state classes, drag, tooltip, name and master name), so the list
// keeps its scroll offsets and the focused card keeps the focus. Thumbnails are never drawn on the
// path of a command, a keystroke or a drag: a render only marks the cards to check, and once the
// editor is idle the cards on screen (an IntersectionObserver tells which) are checked and their
// thumbnails drawn again where what they show changed, a few at a time so input is never held up.
// Cards scrolled into view later are checked then.
//
// What a thumbnail draws is summed up by its signature, compared part by part:
//   - the document settings it is drawn with (page size, object and typography defaults, project
//     colour, …), the catalogue texts some objects fall back to, and which page libraries are loaded;
//   - the page's assigned master page, whole;
//   - the page number, only when a page-number field is drawn;
//   - what the page's text frames take from elsewhere: the slice of a linked story a frame shows, the
//     shared style of its story, and the edit proxy of a frame on a path that is being edited;
//   - the page itself, without its name, notes and transition, and without its objects: a card
//     whose signature is unchanged is still brought up to date in place, which compares each
//     object with what its picture was drawn from and draws only those that changed (cheaper than
//     writing the page out as text, and a page of many objects is checked without a long pause).
// A page whose signature cannot be taken (an object that cannot be read) is drawn every time.
import { assignedMasterPage } from '../../model/scene.js';
import { finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { editorGlobal, markPerformance } from '../host.js';
import { t } from '../i18n.js';
import { state } from '../state.js';
import { htmlNode } from './dom.js';
import { canvasHookValue, hasCanvasHook } from './hooks.js';
import { effectiveTextStyle } from './objects.js';
import { pageSizeOf } from './page-geometry.js';
import { placeChildren } from './place-children.js';

const record = (value) => (isPlainObject(value) ? value : {});
const listOf = (value) => (Array.isArray(value) ? value : []);

// Settings only the player, the file or the property fields read.
const UNDRAWN_SETTINGS = new Set(['startSlideId', 'protection', 'measurementUnit', 'navigation', 'startup', 'loop',
  'viewerBackground', 'viewerDoNotScale', 'accessibility']);
// Page fields shown on the card or used by the player only.
const UNDRAWN_PAGE_FIELDS = ['name', 'notesText', 'transition', 'autoAdvance'];
// Catalogue texts drawn by objects that leave their own text empty.
const FALLBACK_TEXTS = ['flowProcess', 'comment', 'audio', 'formula', 'chart'];
const PAGE_LIBRARIES = ['VeskaIcons', 'VeskaCharts', 'VeskaDtpTextFlow', 'VeskaDtpTextPath', 'VeskaTextWrapGeometry'];

// ----- signatures -----

function sharedKey(project) {
  const settings = record(project.settings);
  const drawn = {};
  for (const key of Object.keys(settings)) if (!UNDRAWN_SETTINGS.has(key)) drawn[key] = settings[key];
  return JSON.stringify([pageSizeOf(project), drawn, FALLBACK_TEXTS.map((key) => t(key)),
    PAGE_LIBRARIES.map((name) => Boolean(globalThis[name]))]);
}

// What every thumbnail of one render shares; master pages are summed up once per render.
function thumbnailSignatureContext(project) {
  return { project, shared: sharedKey(project), masters: new Map(), linkedText: hasCanvasHook('text:html') };
}

function masterSummary(context, master) {
  if (!isPlainObject(master)) return { key: '', objects: [] };
  let summary = context.masters.get(master);
  if (!summary) {
    summary = { key: JSON.stringify(master), objects: [...listOf(master.objects), ...listOf(master.topObjects)] };
    context.masters.set(master, summary);
  }
  return summary;
}

// The signature of a page's thumbnail: a list of texts, or null when the page cannot be summed up.
function thumbnailSignature(context, slide, index) {
  try {
    const { project } = context;
    const master = masterSummary(context, assignedMasterPage(slide, project));
    const outside = [];
    let numbered = false;
    for (const objects of [listOf(slide.objects), master.objects]) {
      for (const object of objects) {
        if (!isPlainObject(object) || object.type !== 'text') continue;
        const content = record(object.content);
        if (content.pageNumberField) numbered = true;
        if (content.prevFrameId) outside.push(['style', object.id, effectiveTextStyle(object, project)]);
        if (context.linkedText) {
          const html = canvasHookValue('text:html', object, { project, slide, pageIndex: index, thumbnail: true });
          if (typeof html === 'string') outside.push(['html', object.id, html]);
        }
        if (content.textPathTargetId && state.inlineTextEditId === object.id) outside.push(['editing', object.id]);
      }
    }
    const page = { ...slide };
    for (const key of UNDRAWN_PAGE_FIELDS) delete page[key];
    delete page.objects;
    return [context.shared, master.key, numbered ? String(index) : '', JSON.stringify(outside), JSON.stringify(page)];
  } catch {
    return null;
  }
}

function sameSignature(a, b) {
  return Boolean(a && b) && a.length === b.length && a.every((part, i) => part === b[i]);
}

// ----- cards -----

// How long the editor must be quiet before thumbnails are checked, and how long one slice of
// thumbnail work may take before it hands the page back for input and painting.
export const THUMBNAIL_SETTLE_MS = 120;
const SLICE_MS = 12;

// list element → { cards: page id → card, observer, visible: Set of card roots, timer, … }
const lists = new WeakMap();

function listRecord(list) {
  let kept = lists.get(list);
  if (!kept) {
    kept = {
      cards: new Map(), visible: new Set(), reported: new WeakSet(), observer: null, timer: 0, waits: 0,
      buildThumbnail: null, project: null, pages: new Map(), current: null, changedAt: -Infinity, settle: THUMBNAIL_SETTLE_MS,
      cardHeight: 0,
    };
    const Observer = editorGlobal().IntersectionObserver;
    if (typeof Observer === 'function') {
      kept.observer = new Observer((entries) => {
        let more = false;
        for (const entry of entries) {
          kept.reported.add(entry.target);
          if (entry.isIntersecting) {
            kept.visible.add(entry.target);
            if (entry.target.__veskaCard?.check) more = true;
          } else {
            kept.visible.delete(entry.target);
          }
        }
        // A card that came into view by scrolling is drawn at once; one that came with a render
        // (a page added) waits out the render's quiet time like the others.
        if (more) scheduleThumbnails(list, settleLeft(kept));
      }, { root: list, rootMargin: '200px 0px' });
    }
    lists.set(list, kept);
  }
  return kept;
}

function createCard(doc, kept) {
  const root = htmlNode(doc, 'div', 'slide-card');
  root.tabIndex = 0;
  const card = {
    root,
    number: htmlNode(doc, 'span', 'slide-number'),
    thumb: htmlNode(doc, 'div', 'slide-thumb slide-thumb-pending'),
    label: htmlNode(doc, 'span', 'slide-label'),
    master: htmlNode(doc, 'span', 'slide-master-label'),
    signature: null,
    check: true,
  };
  root.__veskaCard = card;
  root.append(card.number, card.thumb, card.label, card.master);
  // A card is laid out only near the view, and stands in at a guessed height until then. A new
  // card guesses the height of those already seen: one added at the list's end and scrolled to
  // otherwise took its own height a frame later, the list scrolled back by the difference and the
  // whole list was painted again.
  if (kept.cardHeight) root.style.containIntrinsicSize = `auto ${kept.cardHeight}px`;
  if (kept.observer) kept.observer.observe(root);
  return card;
}

function assign(node, key, value) {
  if (node[key] !== value) node[key] = value;
}

function patchCard(card, page, aspect) {
  const { root } = card;
  const classes = ['slide-card'];
  if (page.current) classes.push('active');
  if (page.selected) classes.push('page-selected');
  if (page.facing) classes.push(`page-side-${page.side}`);
  assign(root, 'className', classes.join(' '));
  if (root.dataset.slideId !== String(page.slide.id)) root.dataset.slideId = page.slide.id;
  if (root.dataset.pageSide !== page.side) root.dataset.pageSide = page.side;
  assign(root, 'tabIndex', 0);
  const ariaSelected = page.selected || page.current ? 'true' : 'false';
  if (root.getAttribute('aria-selected') !== ariaSelected) root.setAttribute('aria-selected', ariaSelected);
  assign(root, 'draggable', page.draggable);
  assign(root, 'title', page.title);
  assign(card.number, 'textContent', String(page.index + 1));
  assign(card.label, 'textContent', page.name);
  assign(card.master, 'textContent', page.masterName);
  assign(card.master, 'title', `Master: ${page.masterName}`);
  // A thumbnail not drawn yet keeps the page's shape, so the list does not jump when it comes.
  if (card.thumb.style.aspectRatio !== aspect) card.thumb.style.aspectRatio = aspect;
}

function hasBoundConnector(objects) {
  return objects.some((object) => isPlainObject(object) && object.type === 'connector'
    && Boolean(record(object.content).fromId || record(object.content).toId));
}

// Drawing settles a connector bound to other objects (it takes its geometry from its ends), so a
// page or master with one is summed up again after drawing.
function settledByDrawing(context, slide) {
  try {
    const master = assignedMasterPage(slide, context.project);
    if (isPlainObject(master) && hasBoundConnector(masterSummary(context, master).objects)) {
      context.masters.delete(master);
      return true;
    }
    return hasBoundConnector(listOf(slide.objects));
  } catch {
    return true;
  }
}

// The scale of a thumbnail scene: the thumbnail's width over the page's. Every thumbnail of the
// list is as wide as the others, so one width read serves the whole list.
function scaleScene(scene, width) {
  if (!width) return;
  const pageWidth = finiteNumber(scene.dataset.projectWidth) ?? 1;
  const scale = roundTo(width / pageWidth, 6);
  const transform = `scale(${scale}, ${scale})`;
  if (scene.style.transform !== transform) scene.style.transform = transform;
}

// Checks one card: draws its thumbnail again when what it shows changed.
function refreshThumbnail(card, page, context, buildThumbnail, doc, width) {
  card.check = false;
  let signature = card.signature ? thumbnailSignature(context, page.slide, page.index) : undefined;
  if (signature && sameSignature(signature, card.signature)) {
    // Only objects can have changed: the pictures of those that did are drawn again in place.
    buildThumbnail(doc, context.project, page.slide, page.index, card.thumb);
    return false;
  }
  const thumb = buildThumbnail(doc, context.project, page.slide, page.index, card.thumb);
  const scene = thumb.querySelector(':scope > .slide-thumb-scene');
  if (scene) scaleScene(scene, width);
  if (thumb !== card.thumb) card.root.replaceChild(thumb, card.thumb);
  card.thumb = thumb;
  const settled = settledByDrawing(context, page.slide);
  if (signature === undefined || (signature && settled)) signature = thumbnailSignature(context, page.slide, page.index);
  card.signature = signature;
  return true;
}

function thumbnailWidth(kept) {
  for (const card of kept.cards.values()) {
    if (card.root.isConnected && card.thumb.clientWidth) return card.thumb.clientWidth;
  }
  return 0;
}

// One slice of thumbnail work: the visible cards that wait for a check, nearest the current card
// first; with no observer (or nothing known to be visible yet), the cards in list order.
function drawThumbnails(list, { all = false } = {}) {
  const kept = lists.get(list);
  if (!kept || !kept.project || !list.isConnected) return 0;
  kept.timer = 0;
  const started = clock();
  const waiting = [...kept.cards.values()].filter((card) => card.check && card.root.parentNode === list);
  // Cards the observer has not reported on yet (just added) are waited for a little.
  if (kept.observer && !all && kept.waits < 20 && waiting.some((card) => !kept.reported.has(card.root))) {
    kept.waits += 1;
    scheduleThumbnails(list, 30);
    return 0;
  }
  kept.waits = 0;
  const unknown = (card) => !kept.reported.has(card.root);
  const onScreen = kept.observer && !all ? waiting.filter((card) => kept.visible.has(card.root) || unknown(card)) : waiting;
  const context = thumbnailSignatureContext(kept.project);
  const doc = list.ownerDocument;
  const width = thumbnailWidth(kept);
  let drawn = 0;
  for (const card of onScreen) {
    const page = kept.pages.get(card);
    if (!page) { card.check = false; continue; }
    try {
      if (refreshThumbnail(card, page, context, kept.buildThumbnail, doc, width)) drawn += 1;
    } catch {
      card.check = false;
    }
    if (!all && clock() - started > SLICE_MS) break;
  }
  const left = onScreen.some((card) => card.check);
  if (left && !all) {
    scheduleThumbnails(list, 0);
  } else if (!waiting.some((card) => card.check && (all || !kept.observer || kept.visible.has(card.root) || unknown(card)))) {
    list.dataset.thumbnails = 'drawn';
    kept.cardHeight = cardContentHeight(kept.current?.root) || kept.cardHeight;
    markPerformance('veska:slide-list-drawn');
  }
  return drawn;
}

// The content height of a card laid out on screen, read when the list is drawn and quiet (the
// height a new card stands in at, see createCard).
function cardContentHeight(root) {
  if (!root?.isConnected) return 0;
  const style = root.ownerDocument.defaultView.getComputedStyle(root);
  const edges = ['paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth']
    .reduce((sum, key) => sum + (Number.parseFloat(style[key]) || 0), 0);
  return Math.max(0, root.getBoundingClientRect().height - edges);
}

const clock = () => editorGlobal().performance?.now?.() ?? Date.now();

// What is left of the quiet time after the list's last render or change.
function settleLeft(kept) {
  return Math.max(0, kept.changedAt + kept.settle - clock());
}

function noteChange(kept, settle = THUMBNAIL_SETTLE_MS) {
  kept.changedAt = clock();
  kept.settle = settle;
}

function scheduleThumbnails(list, delay = THUMBNAIL_SETTLE_MS) {
  const kept = lists.get(list);
  if (!kept) return;
  const global = editorGlobal();
  if (kept.timer) global.clearTimeout(kept.timer);
  list.dataset.thumbnails = 'pending';
  // Once the editor was quiet that long, the frame of the last change is painted first: the
  // thumbnails are drawn in the task after it, never before it.
  const frame = typeof global.requestAnimationFrame === 'function' ? global.requestAnimationFrame.bind(global) : null;
  const timer = global.setTimeout(() => {
    if (!frame || delay === 0) { drawThumbnails(list); return; }
    frame(() => global.setTimeout(() => { if (kept.timer === timer) drawThumbnails(list); }, 0));
  }, delay);
  kept.timer = timer;
}

function focusedCard(list) {
  const active = list.ownerDocument.activeElement;
  return active && active.parentNode === list && active.classList.contains('slide-card') ? active : null;
}

// Brings the page list in line with the pages to show. Each page is
// { slide, index, name, masterName, side, facing, current, selected, draggable, title };
// buildThumbnail (doc, project, slide, index, previous) draws a thumbnail or brings `previous` up to date. Cards are patched at once;
// thumbnails are checked once the editor is idle (`settle` ms after the last call).
export function syncSlideList(list, project, pages, { buildThumbnail, emptyText, settle = THUMBNAIL_SETTLE_MS }) {
  const doc = list.ownerDocument;
  const { scrollTop, scrollLeft } = list;
  const focused = focusedCard(list);
  const kept = listRecord(list);
  kept.project = project;
  kept.buildThumbnail = buildThumbnail;
  kept.pages = new Map();
  const size = pageSizeOf(project);
  const aspect = `${size.width} / ${size.height}`;
  const nodes = [];
  const placed = new Set();
  let current = null;
  for (const page of pages) {
    const id = page.slide.id;
    // A page without an id of its own (or sharing one) gets a card of this render only.
    const keep = typeof id === 'string' && id !== '' && !placed.has(id);
    if (keep) placed.add(id);
    let card = keep ? kept.cards.get(id) : null;
    if (!card) {
      card = createCard(doc, kept);
      if (keep) kept.cards.set(id, card);
    }
    patchCard(card, page, aspect);
    if (page.current) current = card;
    card.check = true;
    kept.pages.set(card, page);
    nodes.push(card.root);
  }
  if (!nodes.length) nodes.push(htmlNode(doc, 'div', 'pages-empty-filter', emptyText));
  // Setting the offsets lays the list out: only done when cards came, went or moved.
  if (placeChildren(list, nodes)) {
    list.scrollTop = scrollTop;
    list.scrollLeft = scrollLeft;
  }
  // A card that became current (a page added at the end of a long list) is scrolled into view.
  if (current && kept.current !== current) current.root.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  kept.current = current;
  // Cards of pages hidden by the filter stay kept; cards of removed pages go.
  const ids = new Set(listOf(project.slides).map((slide) => record(slide).id));
  for (const [id, card] of [...kept.cards]) {
    if (!ids.has(id)) {
      kept.cards.delete(id);
      if (kept.observer) kept.observer.unobserve(card.root);
      kept.visible.delete(card.root);
    }
  }
  if (focused && focused.parentNode === list && doc.activeElement !== focused) focused.focus({ preventScroll: true });
  noteChange(kept, settle);
  scheduleThumbnails(list, settle);
}

// The document changed without a render of the list: every card is checked once the editor is idle.
export function markSlideListChanged(list) {
  const kept = lists.get(list);
  if (!kept) return;
  for (const card of kept.cards.values()) card.check = true;
  noteChange(kept);
  scheduleThumbnails(list);
}

// Draws every waiting thumbnail of the list now, on screen or not (printing a list, tests).
export function drawSlideThumbnailsNow(list) {
  const kept = lists.get(list);
  if (!kept) return;
  if (kept.timer) editorGlobal().clearTimeout(kept.timer);
  drawThumbnails(list, { all: true });
}

// Rescales every drawn thumbnail (the list changed its width).
export function rescaleSlideThumbnails(list) {
  const kept = lists.get(list);
  if (!kept) return;
  const width = thumbnailWidth(kept);
  for (const card of kept.cards.values()) {
    const scene = card.thumb.querySelector(':scope > .slide-thumb-scene');
    if (scene) scaleScene(scene, width);
  }
}
