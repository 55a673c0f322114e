// The presentation document: constructors and the normaliser that turns any stored or pasted document
// into a valid one.
import { normalizeHexColor } from './colors.js';
import { gradientFillCss, gradientTypeValue, syncGradientStops } from './gradient.js';
import { interfaceLanguage, modelText } from './i18n.js';
import { normalizePresentationLayout, standardPresentationLayouts, LAYOUT_LIMIT, STANDARD_PAGE_MM } from './layouts.js';
import { isPresentationObject, normalizeObjectWith, objectContextFromProject } from './objects.js';
import { normalizeImageAdjustmentPreset, normalizeStylePreset } from './presets.js';
import {
  normalizeAssets, normalizeEditorBlock, normalizeMetadata, normalizeSettings, normalizeTypographyDefaults,
  normalizeMediaControllerDefaults, normalizeObjectDefaults,
} from './settings.js';
import { normalizeSlideAnimationSequence } from './animation.js';
import { ensureOrvaneBuiltinParagraphStyles, normalizeCharacterStyles, refreshAllTextStyleReferences } from './text-styles.js';
import {
  atLeast, deepCopy, flagTrue, isPlainObject, makeId, numberOr, oneOf, range, roundTo, text, textOr, trimmed,
} from './util.js';
import { DEFAULT_PROJECT_COLOR, defaultProjectPalette } from './colors.js';

export const PROJECT_SCHEMA = 'veska.orvane.presentation';
export const PROJECT_FORMAT_VERSION = 1;
export const PROJECT_TYPE = 'presentation';
export const PROJECT_APP = 'Veska Orvane';
export const PRESET_LIMIT = 100;

export class InvalidProjectError extends Error {
  constructor() {
    super(modelText('invalidProject'));
    this.name = 'InvalidProjectError';
  }
}

// Slide background: colour, image and fit, and for a gradient its geometry and stops.
export function normalizeSlideBackground(raw) {
  const b = isPlainObject(raw) ? deepCopy(raw) : {};
  b.color = normalizeHexColor(b.color, '#ffffff');
  b.image = text(b.image);
  b.fit = oneOf(b.fit, ['cover', 'contain', 'fill'], 'cover');
  if (!['color', 'gradient', 'image'].includes(b.fillType)) {
    if (b.image) b.fillType = 'image';
    else if (b.gradientStops !== undefined || b.gradientColor1 !== undefined || b.gradientColor2 !== undefined) b.fillType = 'gradient';
    else b.fillType = 'color';
  }
  if (b.fillType === 'gradient') {
    b.gradientType = gradientTypeValue(b.gradientType);
    b.gradientShape = oneOf(b.gradientShape, ['circle', 'ellipse'], 'circle');
    b.gradientAngle = numberOr(b.gradientAngle, b.gradientType === 'linear' ? 90 : 0);
    b.gradientCenterX = range(b.gradientCenterX, 0, 100, 50);
    b.gradientCenterY = range(b.gradientCenterY, 0, 100, 50);
    b.gradientCustomSize = flagTrue(b.gradientCustomSize);
    b.gradientRadiusX = range(b.gradientRadiusX, 2, 300, 70);
    b.gradientRadiusY = range(b.gradientRadiusY, 2, 300, b.gradientRadiusX);
    b.fill = b.color;
    syncGradientStops(b, b.color);
  }
  return b;
}

export function slideBackgroundFillCss(background, geometry) {
  const b = normalizeSlideBackground(background);
  return b.fillType === 'gradient' ? gradientFillCss(b, b.color, geometry) : b.color;
}

export function createSlide(index = 1) {
  return {
    id: makeId('slide'),
    name: modelText('slideDefault', { n: index }),
    background: { color: '#ffffff', image: '', fit: 'cover', fillType: 'color' },
    transition: { type: 'fade', duration: 0.35 },
    autoAdvance: 0,
    objects: [],
    masterPageId: '',
    layoutName: 'title-content',
    notesText: '',
    animationSequence: [],
  };
}

export function createBlankProject() {
  const masterId = makeId('master-page');
  const slide = createSlide(1);
  slide.masterPageId = masterId;
  slide.layoutName = 'title-slide';
  const width = 1280;
  const height = 720;
  return {
    schema: PROJECT_SCHEMA,
    formatVersion: PROJECT_FORMAT_VERSION,
    projectType: PROJECT_TYPE,
    app: PROJECT_APP,
    metadata: {
      id: makeId('presentation'),
      title: modelText('newPresentation'),
      author: '',
      subject: '',
      description: '',
      keywords: '',
      category: '',
      createdAt: new Date().toISOString(),
      updatedAt: new Date().toISOString(),
      coverSrc: '',
      coverFileName: '',
      iconSrc: '',
      iconFileName: '',
    },
    settings: {
      width,
      height,
      measurementUnit: 'px',
      documentIntent: 'screen',
      pageLayout: { facingPages: false, firstPageSide: 'right' },
      margins: { top: 0, right: 0, bottom: 0, left: 0, inside: 0, outside: 0 },
      bleed: { top: 0, right: 0, bottom: 0, left: 0 },
      layout: { columns: 1, gutter: 24 },
      projectColor: DEFAULT_PROJECT_COLOR,
      viewerBackground: '#0b0f14',
      viewerDoNotScale: false,
      startSlideId: slide.id,
      loop: false,
      navigation: { show: true, showCounter: true, keyboard: true, clickAdvance: true, hideCursor: true, cursorIdleSeconds: 3 },
      startup: {
        showLoading: true, showStartScreen: false, startButtonText: modelText('start'), autoFullscreen: false,
        restartBehavior: 'beginning', endBehavior: 'stay',
      },
      accessibility: { language: interfaceLanguage(), respectReducedMotion: true, announcePageChanges: true },
      palette: defaultProjectPalette(DEFAULT_PROJECT_COLOR),
      typographyDefaults: normalizeTypographyDefaults({}),
      hiddenFonts: [],
      protection: { enabled: false, passwordHash: '' },
      mediaControllerDefaults: normalizeMediaControllerDefaults({}, DEFAULT_PROJECT_COLOR),
      objectDefaults: normalizeObjectDefaults({}),
    },
    editor: {
      showGrid: false,
      gridSize: 20,
      snapEnabled: true,
      snapToGrid: false,
      snapToObjects: true,
      showObjectBounds: true,
      showLinkedTextFrames: true,
      rulers: { show: true },
      guides: { show: true, snap: true, items: [] },
    },
    paragraphStyles: ensureOrvaneBuiltinParagraphStyles([]),
    characterStyles: [],
    stylePresets: [],
    imageAdjustmentPresets: [],
    assets: [],
    presentationLayouts: standardPresentationLayouts(),
    pageSizeMm: { ...STANDARD_PAGE_MM },
    pageReferencePx: { width, height },
    master: { id: masterId, name: 'A-Master', objects: [], topObjects: [] },
    masterPages: [],
    slides: [slide],
  };
}

// An id that repeats an earlier one of the same list is re-issued, so every object stays reachable.
function normalizeObjectList(list, ctx) {
  const out = [];
  const ids = new Set();
  const source = Array.isArray(list) ? list : [];
  for (let i = 0; i < source.length; i += 1) {
    const raw = source[i];
    if (!isPresentationObject(raw)) continue;
    const object = normalizeObjectWith(raw, i + 1, ctx);
    if (ids.has(object.id)) object.id = makeId('object');
    ids.add(object.id);
    out.push(object);
  }
  return out;
}

function masterLetterName(index) {
  return `${String.fromCharCode(Math.min(90, 66 + index))}-Master`;
}

function normalizeMasters(doc, ctx) {
  const master = isPlainObject(doc.master) ? doc.master : {};
  doc.master = {
    ...master,
    id: trimmed(master.id) || makeId('master-page'),
    name: trimmed(master.name) || 'A-Master',
    objects: normalizeObjectList(master.objects, ctx),
    topObjects: normalizeObjectList(master.topObjects, ctx),
  };
  const used = new Set([doc.master.id]);
  doc.masterPages = (Array.isArray(doc.masterPages) ? doc.masterPages : []).filter(isPlainObject).map((page, index) => {
    let name;
    if (typeof page.name !== 'string') name = masterLetterName(index);
    else name = page.name.trim() || `Master ${index + 2}`;
    let id = trimmed(page.id) || makeId('master-page');
    if (used.has(id)) id = makeId('master-page');
    used.add(id);
    return {
      id,
      name,
      objects: normalizeObjectList(page.objects, ctx),
      topObjects: normalizeObjectList(page.topObjects, ctx),
    };
  });
}

function normalizeSlide(raw, index, ctx) {
  const s = isPlainObject(raw) ? raw : {};
  const transition = isPlainObject(s.transition) ? s.transition : {};
  const objects = normalizeObjectList(s.objects, ctx);
  const stored = (Array.isArray(s.objects) ? s.objects : []).filter(isPlainObject);
  return {
    id: trimmed(s.id) || makeId('slide'),
    name: textOr(s.name, modelText('slideDefault', { n: index + 1 })),
    background: normalizeSlideBackground(s.background),
    transition: { type: textOr(transition.type, 'none'), duration: numberOr(transition.duration, 0.35) },
    autoAdvance: atLeast(s.autoAdvance, 0, 0),
    objects,
    masterPageId: text(s.masterPageId),
    layoutName: text(s.layoutName),
    notesText: text(s.notesText),
    animationSequence: normalizeSlideAnimationSequence(normalizeSlideAnimationSequence(s.animationSequence, stored), objects),
  };
}

function eachMediaObject(doc, fn) {
  const lists = [doc.master.objects, doc.master.topObjects];
  for (const page of doc.masterPages) lists.push(page.objects, page.topObjects);
  for (const slide of doc.slides) lists.push(slide.objects);
  for (const list of lists) for (const object of list) if (object.type === 'video' || object.type === 'audio') fn(object);
}

function fillDurationHints(doc) {
  const durations = new Map();
  for (const asset of doc.assets) {
    if (asset.duration > 0 && !durations.has(asset.dataUrl)) durations.set(asset.dataUrl, asset.duration);
  }
  if (!durations.size) return;
  eachMediaObject(doc, (object) => {
    const { content } = object;
    if (!content.src || content.durationHint > 0) return;
    const duration = durations.get(content.src);
    if (duration > 0) content.durationHint = duration;
  });
}

function pageBox(value, fallback) {
  const v = isPlainObject(value) ? value : {};
  return { ...v, width: atLeast(v.width, 1, fallback.width), height: atLeast(v.height, 1, fallback.height) };
}

// A normalised deep copy of a stored document; throws InvalidProjectError for anything that is not a
// presentation. The input is never changed.
export function normalizeProject(raw) {
  if (!isPlainObject(raw) || raw.projectType !== PROJECT_TYPE || !Array.isArray(raw.slides)) {
    throw new InvalidProjectError();
  }
  const doc = deepCopy(raw);
  doc.schema = PROJECT_SCHEMA;
  doc.formatVersion = PROJECT_FORMAT_VERSION;
  doc.projectType = PROJECT_TYPE;
  doc.app = PROJECT_APP;

  const mediaCache = new Map();
  doc.metadata = normalizeMetadata(doc.metadata);
  doc.assets = normalizeAssets(doc.assets, mediaCache);
  doc.settings = normalizeSettings(doc.settings);
  const { width, height } = doc.settings;

  doc.editor = normalizeEditorBlock(doc.editor, width, height);
  delete doc.variables;

  doc.paragraphStyles = ensureOrvaneBuiltinParagraphStyles(doc.paragraphStyles);
  doc.characterStyles = normalizeCharacterStyles(doc.characterStyles);
  doc.stylePresets = (Array.isArray(doc.stylePresets) ? doc.stylePresets.filter(isPlainObject) : [])
    .slice(0, PRESET_LIMIT).map((preset, index) => normalizeStylePreset(preset, index));
  doc.imageAdjustmentPresets = (Array.isArray(doc.imageAdjustmentPresets) ? doc.imageAdjustmentPresets.filter(isPlainObject) : [])
    .slice(0, PRESET_LIMIT).map((preset, index) => normalizeImageAdjustmentPreset(preset, index));

  doc.pageSizeMm = pageBox(doc.pageSizeMm, { width: roundTo((width * 25.4) / 96, 4), height: roundTo((height * 25.4) / 96, 4) });
  doc.pageReferencePx = pageBox(doc.pageReferencePx, { width, height });

  const ctx = { ...objectContextFromProject(doc), mediaCache };
  const layouts = [];
  for (const layout of Array.isArray(doc.presentationLayouts) ? doc.presentationLayouts : []) {
    if (layouts.length >= LAYOUT_LIMIT) break;
    const normalised = normalizePresentationLayout(layout, (objects) => normalizeObjectList(objects, ctx));
    if (normalised) layouts.push(normalised);
  }
  doc.presentationLayouts = layouts.length ? layouts : standardPresentationLayouts();
  delete doc.components;

  normalizeMasters(doc, ctx);

  const slides = doc.slides.filter(isPlainObject);
  if (!slides.length) slides.push(createSlide(1));
  doc.slides = slides.map((slide, index) => normalizeSlide(slide, index, ctx));
  const slideIds = new Set();
  for (const slide of doc.slides) {
    if (slideIds.has(slide.id)) slide.id = makeId('slide');
    slideIds.add(slide.id);
  }

  fillDurationHints(doc);

  const masterIds = new Set([doc.master.id, ...doc.masterPages.map((page) => page.id)]);
  for (const slide of doc.slides) {
    if (slide.masterPageId !== 'none' && !masterIds.has(slide.masterPageId)) slide.masterPageId = doc.master.id;
  }
  if (!doc.slides.some((slide) => slide.id === doc.settings.startSlideId)) doc.settings.startSlideId = doc.slides[0].id;

  refreshAllTextStyleReferences(doc, { assumeSanitized: true });
  return doc;
}

export function isProjectDocument(value) {
  return isPlainObject(value) && value.projectType === PROJECT_TYPE && Array.isArray(value.slides);
}

