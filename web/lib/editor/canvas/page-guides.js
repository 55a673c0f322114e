// The page geometry on screen: margin, column and bleed guides, the facing-page companion beside the
// edited page, and the command that fills the columns with linked text frames.
import { assignedMasterPage, slideObjectsForRender, visibleMasterObjectsForSlide } from '../../model/scene.js';
import { normalizeObject } from '../../model/objects.js';
import { finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { commitHistory } from '../history.js';
import { t, tf } from '../i18n.js';
import { renderAll } from '../render.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { childrenMatching, htmlNode } from './dom.js';
import { canvasHookValue, runCanvasHooks } from './hooks.js';
import {
  columnFrameGeometry, documentBleed, documentColumnLayout, effectivePageMargins, facingPagesEnabled, hasDocumentBleed,
  hasPageMargins, pageSizeOf, pageSpreadInfo,
} from './page-geometry.js';
import { currentCanvasSlide, currentSlideIndex, editingMasterScope } from './scene.js';
import { appendThumbnailScope, pageBackgroundStyle } from './thumbnails.js';

const px = (value) => `${roundTo(value, 3)}px`;

function guide(doc, className, left, top, width, height, title) {
  const node = htmlNode(doc, 'div', className);
  Object.assign(node.style, { left: px(left), top: px(top), width: px(width), height: px(height) });
  node.title = title;
  node.setAttribute('aria-hidden', 'true');
  return node;
}

export function bleedGuideElement(doc, project, zoom, offsetX = 0, className = 'document-bleed-guide') {
  const bleed = documentBleed(project);
  const page = pageSizeOf(project);
  return guide(doc, className, offsetX - bleed.left * zoom, -bleed.top * zoom,
    (page.width + bleed.left + bleed.right) * zoom, (page.height + bleed.top + bleed.bottom) * zoom, 'Bleed');
}

// Margin and column guides of a page in document pixels, and with `includeBleed` its bleed guide
// (display pixels, for the stage) when the document has a bleed.
function documentGuideNodes(doc, pageIndex, { includeBleed = false, stageOffsetX = 0, project = state.project } = {}) {
  const guides = [];
  const page = pageSizeOf(project);
  const margins = effectivePageMargins(pageIndex, project);
  if (hasPageMargins(margins)) {
    guides.push(guide(doc, 'document-margin-guide', margins.left, margins.top,
      Math.max(0, page.width - margins.left - margins.right), Math.max(0, page.height - margins.top - margins.bottom), 'Slide margins'));
  }
  const layout = documentColumnLayout(project, pageIndex);
  if (layout.count >= 2) {
    columnFrameGeometry(project, pageIndex).forEach((frame, index) => {
      guides.push(guide(doc, 'document-column-guide', frame.x, frame.y, frame.width, frame.height, tf('columnGuide', { n: index + 1 })));
    });
  }
  const bleed = includeBleed && hasDocumentBleed(project) ? bleedGuideElement(doc, project, state.zoom, stageOffsetX) : null;
  return { guides, bleed };
}

// Margin and column guides of a page on a host in document pixels.
export function appendDocumentGuidesToHost(host, pageIndex, { project = state.project } = {}) {
  if (!host || !project) return;
  for (const node of documentGuideNodes(host.ownerDocument, pageIndex, { project }).guides) host.appendChild(node);
}

// The guides as drawn stay where they are when they come out the same: each is as large as the
// page, and drawn again it would have the whole page painted again with every edit.
function keepOrReplace(old, fresh, insert) {
  if (old.length === fresh.length && old.every((node, i) => node.isEqualNode(fresh[i]))) return;
  for (const node of old) node.remove();
  for (const node of fresh) insert(node);
}

// The canvas's own guides, kept by the canvas's render between edits.
export const DOCUMENT_GUIDE_SELECTOR = '.document-margin-guide, .document-column-guide';

export function renderDocumentPageGuides() {
  const canvas = els.canvas;
  if (!canvas || !state.project) return;
  const editingMaster = editingMasterScope();
  const index = editingMaster ? 0 : Math.max(0, currentSlideIndex());
  const info = pageSpreadInfo(index, state.project);
  const offset = !editingMaster && info.side === 'right' && facingPagesEnabled(state.project) ? pageSizeOf(state.project).width * state.zoom : 0;
  const { guides, bleed } = documentGuideNodes(canvas.ownerDocument, index, { includeBleed: Boolean(els.canvasStage), stageOffsetX: offset });
  keepOrReplace(childrenMatching(canvas, DOCUMENT_GUIDE_SELECTOR), guides,
    (node) => canvas.appendChild(node));
  const stage = els.canvasStage;
  if (stage) {
    keepOrReplace(childrenMatching(stage, '.document-bleed-guide:not(.spread-companion-bleed)'), bleed ? [bleed] : [],
      (node) => stage.insertBefore(node, els.canvasFrame && els.canvasFrame.parentNode === stage ? els.canvasFrame : stage.firstChild));
  }
}

function pageName(slide, index) {
  return slide && typeof slide.name === 'string' && slide.name ? slide.name : tf('slideDefault', { n: index + 1 });
}

// Finishes any in-place edit and makes the companion page current.
export function openCompanionPage(slideId) {
  runCanvasHooks('edit:finish');
  state.currentSlideId = slideId;
  state.selectedSlideIds = new Set([slideId]);
  state.pageSelectionAnchorId = slideId;
  state.activeScope = 'slide';
  state.isolationContext = null;
  state.selectedObjectId = '';
  state.selectedObjectIds = new Set();
  renderAll();
}

function companionFrame(doc, project, index) {
  const slide = project.slides[index];
  const page = pageSizeOf(project);
  const frame = htmlNode(doc, 'div', 'spread-companion-frame');
  frame.tabIndex = 0;
  frame.setAttribute('role', 'button');
  frame.dataset.slideId = slide.id;
  frame.title = `${t('page')} ${index + 1}: ${pageName(slide, index)}`;
  Object.assign(frame.style, { width: px(page.width * state.zoom), height: px(page.height * state.zoom) });
  const scene = htmlNode(doc, 'div', 'spread-companion-canvas');
  Object.assign(scene.style, pageBackgroundStyle(slide, project), {
    width: px(page.width), height: px(page.height), transform: `scale(${roundTo(state.zoom, 6)})`,
  });
  const master = assignedMasterPage(slide, project);
  appendThumbnailScope(scene, [...visibleMasterObjectsForSlide(master, slide, 'master')], 0, index, { project });
  appendThumbnailScope(scene, slideObjectsForRender(slide, 'master', project), 0, index, { project });
  appendThumbnailScope(scene, slideObjectsForRender(slide, 'page', project), 10000, index, { project });
  appendThumbnailScope(scene, slideObjectsForRender(slide, 'masterTop', project), 20000, index, { project });
  appendThumbnailScope(scene, [...visibleMasterObjectsForSlide(master, slide, 'masterTop')], 20000, index, { project });
  appendDocumentGuidesToHost(scene, index, { project });
  frame.appendChild(scene);
  frame.appendChild(htmlNode(doc, 'span', 'spread-page-label', `${index + 1} · ${pageName(slide, index)}`));
  const open = (event) => {
    if (event.type === 'keydown' && event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    openCompanionPage(slide.id);
  };
  frame.addEventListener('click', open);
  frame.addEventListener('keydown', open);
  return frame;
}

// The other page of a facing-page spread beside the edited page (or an empty slot).
export function renderSpreadCompanion() {
  const stage = els.canvasStage;
  const frame = els.canvasFrame;
  const project = state.project;
  if (!stage || !project) return;
  for (const old of childrenMatching(stage, '.spread-empty-slot, .spread-companion-frame, .spread-companion-bleed')) old.remove();
  const spread = !editingMasterScope() && facingPagesEnabled(project);
  stage.classList.toggle('facing-spread', spread);
  if (frame) frame.style.left = '0px';
  if (!spread) return;
  const doc = stage.ownerDocument;
  const page = pageSizeOf(project);
  const index = Math.max(0, currentSlideIndex(project));
  const info = pageSpreadInfo(index, project);
  const width = page.width * state.zoom;
  if (info.side === 'right' && frame) frame.style.left = px(width);
  const otherSide = info.side === 'right' ? 'left' : 'right';
  const otherLeft = info.side === 'right' ? 0 : width;
  let node;
  if (info.companionIndex >= 0 && project.slides[info.companionIndex]) {
    node = companionFrame(doc, project, info.companionIndex);
    node.classList.add(`spread-page-${otherSide}`);
    if (hasDocumentBleed(project)) stage.appendChild(bleedGuideElement(doc, project, state.zoom, otherLeft, 'document-bleed-guide spread-companion-bleed'));
  } else {
    node = htmlNode(doc, 'div', `spread-empty-slot spread-slot-${otherSide}`);
    Object.assign(node.style, { width: px(width), height: px(page.height * state.zoom) });
  }
  Object.assign(node.style, { position: 'absolute', left: px(otherLeft), top: '0px' });
  stage.appendChild(node);
}

// One linked text frame per column of the current page.
export function createLinkedTextFramesFromColumns() {
  runCanvasHooks('edit:finish');
  state.activeScope = 'slide';
  state.isolationContext = null;
  const project = state.project;
  const slide = currentCanvasSlide(project);
  const flow = globalThis.VeskaDtpTextFlow;
  const index = Math.max(0, currentSlideIndex(project));
  const frames = project ? columnFrameGeometry(project, index) : [];
  if (!slide || !flow || typeof flow.link !== 'function' || !frames.length || frames.some((f) => f.width < 20 || f.height < 24)) {
    showToast(t('columnFramesUnavailable'), 'error');
    return [];
  }
  const highest = slide.objects.reduce((max, object) => Math.max(max, finiteNumber(object && object.z) ?? 0), 0);
  const created = [];
  for (const [column, frame] of frames.entries()) {
    const defaults = canvasHookValue('object:defaults', 'text');
    const raw = {
      ...(isPlainObject(defaults) ? defaults : {}),
      type: 'text',
      name: tf('columnTextFrame', { n: column + 1 }),
      x: frame.x, y: frame.y, width: frame.width, height: frame.height, rotation: 0,
      z: highest + 1 + column,
      content: { html: '', text: '', prevFrameId: '', nextFrameId: '', textPathTargetId: '' },
    };
    raw.style = { ...(isPlainObject(raw.style) ? raw.style : {}), columns: 1 };
    const object = normalizeObject(raw, highest + 1 + column, project);
    object.content.html = '';
    object.content.text = '';
    object.content.storyRootId = object.id;
    slide.objects.push(object);
    created.push(object);
  }
  let refused = false;
  for (let i = 0; i + 1 < created.length && !refused; i += 1) {
    refused = flow.link(project, created[i].id, created[i + 1].id) === false;
  }
  if (typeof flow.layoutAll === 'function') {
    try { flow.layoutAll(project); } catch { /* the canvas render lays out again */ }
  }
  state.selectedObjectIds = new Set(created.map((object) => object.id));
  state.selectedObjectId = created.length ? created[0].id : '';
  commitHistory();
  renderAll();
  if (refused) showToast(t('columnFramesUnavailable'), 'error');
  else showToast(tf('columnFramesCreated', { n: created.length }));
  return created;
}
