// The document's settings, metadata, media library and editing aids.
import { EDITOR_FONT_FAMILIES } from '../fonts/catalog.js';
import { normalizeFontFamilyName } from '../fonts/names.js';
import { assetHash, dataUrlKind, normalizeEmbeddedMediaDataUrl } from '../media/data-url.js';
import { DEFAULT_PROJECT_COLOR, normalizeHexColor, normalizeProjectPalette } from './colors.js';
import { modelText } from './i18n.js';
import { currentProject } from './state.js';
import {
  atLeast, flagFalse, flagTrue, intRange, isPlainObject, makeId, nowIso, oneOf, range, roundTo, text, textOr, trimmed,
} from './util.js';

export const RETIRED_SETTINGS = Object.freeze(['viewerHideTitlebar', 'viewerWindowShadow', 'viewerWindowRadius', 'buttonDefaults']);
export const PAGE_MIN = 72;
export const PAGE_MAX = 7680;

export function normalizePageDimension(value, fallback) {
  const n = range(value, -Infinity, Infinity, fallback);
  return Math.min(PAGE_MAX, Math.max(PAGE_MIN, roundTo(n, 4)));
}

function sides(value, withInsideOutside) {
  const v = isPlainObject(value) ? value : {};
  const out = { ...v };
  for (const key of ['top', 'right', 'bottom', 'left']) out[key] = atLeast(v[key], 0, 0);
  if (withInsideOutside) {
    out.inside = atLeast(v.inside, 0, out.left);
    out.outside = atLeast(v.outside, 0, out.right);
  }
  return out;
}

export function normalizeTypographyDefaults(value) {
  const v = isPlainObject(value) ? value : {};
  return {
    ...v,
    fontFamily: normalizeFontFamilyName(v.fontFamily),
    color: normalizeHexColor(v.color, '#000000'),
    fontSize: range(v.fontSize, 8, 240, 14),
    fontWeight: intRange(v.fontWeight, 100, 900, 400),
    lineHeight: range(v.lineHeight, 0.7, 3, 1.2),
  };
}

const MEDIA_CONTROLLER = {
  video: { width: 520, height: 293, background: '#111820', color: '#ffffff', trackColor: '#65716d', controlColor: '#ffffff' },
  audio: { width: 460, height: 44, background: '#ffffff', color: '#344054', trackColor: '#dbe7e2', controlColor: '#ffffff' },
};

function normalizeMediaController(value, kind, projectColor) {
  const v = isPlainObject(value) ? value : {};
  const d = MEDIA_CONTROLLER[kind];
  return {
    ...v,
    width: range(v.width, 10, 7680, d.width),
    height: range(v.height, 10, 7680, d.height),
    controls: flagTrue(v.controls),
    showSeek: flagTrue(v.showSeek),
    showDuration: flagTrue(v.showDuration),
    showVolume: flagTrue(v.showVolume),
    background: normalizeHexColor(v.background, d.background),
    color: normalizeHexColor(v.color, d.color),
    fill: normalizeHexColor(v.fill, projectColor || DEFAULT_PROJECT_COLOR),
    trackColor: normalizeHexColor(v.trackColor, d.trackColor),
    controlColor: normalizeHexColor(v.controlColor, d.controlColor),
    radius: range(v.radius, 0, 100, 8),
  };
}

export function normalizeMediaControllerDefaults(value, projectColor) {
  const v = isPlainObject(value) ? value : {};
  return {
    ...v,
    video: normalizeMediaController(v.video, 'video', projectColor),
    audio: normalizeMediaController(v.audio, 'audio', projectColor),
  };
}

export function normalizeObjectDefaults(value) {
  const v = isPlainObject(value) ? value : {};
  const shape = isPlainObject(v.shape) ? v.shape : {};
  return {
    ...v,
    shape: {
      ...shape,
      fill: normalizeHexColor(shape.fill, '#e8eef2'),
      borderColor: normalizeHexColor(shape.borderColor, '#667085'),
      borderWidth: range(shape.borderWidth, 0, 30, 1),
      radius: range(shape.radius, 0, 300, 0),
      lineStyle: oneOf(shape.lineStyle, ['solid', 'dashed', 'dotted'], 'solid'),
    },
  };
}

function normalizeHiddenFonts(value, typographyFamily) {
  const out = [];
  for (const entry of Array.isArray(value) ? value : []) {
    if (typeof entry !== 'string') continue;
    const family = normalizeFontFamilyName(entry);
    if (family === typographyFamily || out.includes(family) || !EDITOR_FONT_FAMILIES.includes(family)) continue;
    out.push(family);
  }
  return out;
}

// Settings of a document; the slide list is needed only for startSlideId, checked later.
export function normalizeSettings(value) {
  const s = isPlainObject(value) ? { ...value } : {};
  s.width = normalizePageDimension(s.width, 1280);
  s.height = normalizePageDimension(s.height, 720);
  s.measurementUnit = oneOf(s.measurementUnit, ['px', 'mm', 'inch'], 'px');
  s.documentIntent = oneOf(s.documentIntent, ['screen', 'print', 'custom'], 'screen');
  const pageLayout = isPlainObject(s.pageLayout) ? s.pageLayout : {};
  s.pageLayout = {
    ...pageLayout,
    facingPages: flagFalse(pageLayout.facingPages),
    firstPageSide: oneOf(pageLayout.firstPageSide, ['right', 'left'], 'right'),
  };
  s.margins = sides(s.margins, true);
  s.bleed = sides(s.bleed, true);
  const layout = isPlainObject(s.layout) ? s.layout : {};
  s.layout = { ...layout, columns: intRange(layout.columns, 1, 12, 1), gutter: atLeast(layout.gutter, 0, 24) };
  s.projectColor = typeof s.projectColor === 'string' && s.projectColor.trim() ? s.projectColor : DEFAULT_PROJECT_COLOR;
  s.viewerBackground = typeof s.viewerBackground === 'string' && s.viewerBackground.trim() ? s.viewerBackground : '#0b0f14';
  s.viewerDoNotScale = flagFalse(s.viewerDoNotScale);
  s.startSlideId = text(s.startSlideId);
  s.loop = flagFalse(s.loop);
  const navigation = isPlainObject(s.navigation) ? s.navigation : {};
  s.navigation = {
    ...navigation,
    show: flagTrue(navigation.show),
    showCounter: flagTrue(navigation.showCounter),
    keyboard: true,
    clickAdvance: true,
    hideCursor: true,
    cursorIdleSeconds: 3,
  };
  const startup = isPlainObject(s.startup) ? s.startup : {};
  s.startup = {
    ...startup,
    showLoading: flagTrue(startup.showLoading),
    showStartScreen: flagFalse(startup.showStartScreen),
    startButtonText: textOr(startup.startButtonText, modelText('start')),
    autoFullscreen: flagFalse(startup.autoFullscreen),
    restartBehavior: oneOf(startup.restartBehavior, ['beginning', 'resume'], 'beginning'),
    endBehavior: oneOf(startup.endBehavior, ['stay', 'restart'], 'stay'),
  };
  const accessibility = isPlainObject(s.accessibility) ? s.accessibility : {};
  s.accessibility = {
    ...accessibility,
    language: trimmed(accessibility.language) || 'en',
    respectReducedMotion: flagTrue(accessibility.respectReducedMotion),
    announcePageChanges: flagTrue(accessibility.announcePageChanges),
  };
  // Colours that fall back to the project colour take it in its normalised form, so they stay stable.
  const projectPaint = normalizeHexColor(s.projectColor, s.projectColor);
  s.palette = normalizeProjectPalette(s.palette, projectPaint);
  s.typographyDefaults = normalizeTypographyDefaults(s.typographyDefaults);
  s.hiddenFonts = normalizeHiddenFonts(s.hiddenFonts, s.typographyDefaults.fontFamily);
  s.protection = { enabled: false, passwordHash: '', ...(isPlainObject(s.protection) ? s.protection : {}) };
  s.mediaControllerDefaults = normalizeMediaControllerDefaults(s.mediaControllerDefaults, projectPaint);
  s.objectDefaults = normalizeObjectDefaults(s.objectDefaults);
  for (const key of RETIRED_SETTINGS) delete s[key];
  return s;
}

export function normalizeMetadata(value) {
  const m = isPlainObject(value) ? { ...value } : { id: makeId('presentation'), title: modelText('newPresentation') };
  for (const key of ['author', 'subject', 'description', 'keywords', 'category', 'coverSrc', 'coverFileName']) {
    m[key] = text(m[key]);
  }
  m.createdAt = textOr(m.createdAt, nowIso());
  m.updatedAt = textOr(m.updatedAt, m.createdAt);
  const icon = text(m.iconSrc);
  m.iconSrc = /^data:image\/(png|jpeg);base64,/i.test(icon.slice(0, 32)) ? icon : '';
  m.iconFileName = m.iconSrc ? text(m.iconFileName) : '';
  return m;
}

export function normalizeAssets(list, mediaCache = new Map()) {
  const out = [];
  for (const entry of Array.isArray(list) ? list : []) {
    if (!isPlainObject(entry) || typeof entry.dataUrl !== 'string') continue;
    const kind = dataUrlKind(entry.dataUrl);
    if (!kind) continue;
    const dataUrl = normalizeEmbeddedMediaDataUrl(entry.dataUrl, mediaCache);
    const trimStart = atLeast(entry.trimStart, 0, 0);
    const trimEnd = atLeast(entry.trimEnd, 0, 0);
    out.push({
      id: trimmed(entry.id) || assetHash(dataUrl) || makeId('asset'),
      kind,
      name: textOr(entry.name, `Media asset ${out.length + 1}`),
      dataUrl,
      size: Math.max(0, Math.round(atLeast(entry.size, 0, 0))),
      createdAt: textOr(entry.createdAt, nowIso()),
      source: textOr(entry.source, 'project'),
      duration: atLeast(entry.duration, 0, 0),
      trimStart,
      trimEnd: trimEnd > trimStart ? trimEnd : 0,
    });
  }
  return out;
}

export function normalizeEditorBlock(value, pageWidth, pageHeight) {
  const e = isPlainObject(value) ? value : {};
  const rulers = isPlainObject(e.rulers) ? e.rulers : {};
  const guides = isPlainObject(e.guides) ? e.guides : {};
  const items = (Array.isArray(guides.items) ? guides.items : []).filter(isPlainObject).slice(0, 100).map((g, i) => {
    const axis = oneOf(g.axis, ['x', 'y'], 'x');
    return {
      ...g,
      id: textOr(g.id, `guide-${i + 1}`),
      axis,
      position: range(g.position, 0, axis === 'x' ? pageWidth : pageHeight, Math.min(100, axis === 'x' ? pageWidth : pageHeight)),
    };
  });
  return {
    ...e,
    showGrid: flagFalse(e.showGrid),
    gridSize: intRange(e.gridSize, 2, 200, 20),
    snapEnabled: flagTrue(e.snapEnabled),
    snapToGrid: flagFalse(e.snapToGrid),
    snapToObjects: flagTrue(e.snapToObjects),
    showObjectBounds: flagTrue(e.showObjectBounds),
    showLinkedTextFrames: flagTrue(e.showLinkedTextFrames),
    rulers: { ...rulers, show: flagTrue(rulers.show) },
    guides: { ...guides, show: flagTrue(guides.show), snap: flagTrue(guides.snap), items },
  };
}

// Accessors over the current document, with their defaults filled in.

export function typographyDefaults(source = currentProject()) {
  const settings = isPlainObject(source) && isPlainObject(source.settings) ? source.settings : {};
  if (!isPlainObject(settings.typographyDefaults)) {
    return { fontFamily: 'Inter', color: '#000000', fontSize: 14, fontWeight: 400, lineHeight: 1.2 };
  }
  return normalizeTypographyDefaults(settings.typographyDefaults);
}

export function objectDefaults(source = currentProject()) {
  const settings = isPlainObject(source) && isPlainObject(source.settings) ? source.settings : {};
  return normalizeObjectDefaults(settings.objectDefaults);
}

export function mediaControllerDefaults(source = currentProject()) {
  const settings = isPlainObject(source) && isPlainObject(source.settings) ? source.settings : {};
  const color = typeof settings.projectColor === 'string' && settings.projectColor.trim()
    ? settings.projectColor : DEFAULT_PROJECT_COLOR;
  return normalizeMediaControllerDefaults(settings.mediaControllerDefaults, normalizeHexColor(color, color));
}
