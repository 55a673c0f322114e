// The player's own normalisation of a presentation document: a deep copy in which every value the
// player reads exists, is typed and lies in its range. The caller's document is never changed. The
// rules are the player's (groups are flattened, unknown slide keys dropped), not the editor's.
import { isPresentationObjectType } from '../core/objects.js';
import { normalizePathContent } from '../core/path.js';
import {
  normalizeAnimationSequence, normalizeMotionPath, normalizeObjectAnimationPart,
} from './animation-model.js';
import { rt, rtf } from './env.js';
import { normalizeBlendMode, normalizeSlideBackground } from './fills.js';
import { sanitizeRichTextHtml, plainTextToRichHtml } from './richtext.js';
import { normalizeRuntimeTableMerges } from './tables.js';
import { clamp, isRecord, num, oneOf, record, text } from './util.js';
import { FLOWCHART_TYPES, SHAPE_TYPES, runtimeNormalizeConnectorAnchor } from './vector-geometry.js';

export const PRESENTATION_SCHEMA = 'veska.orvane.presentation';
const LINE_STYLES = ['solid', 'dashed', 'dotted'];
const LINE_MARKERS = ['none', 'arrow', 'circle', 'square'];
const SHADOW_MODES = ['none', 'soft', 'medium', 'strong', 'custom'];
const DEFAULT_MASTER_ID = 'master-page-a';

function structuredCopy(value) {
  return globalThis.structuredClone(value);
}

function normalizeTypography(value) {
  const t = record(value);
  return {
    fontFamily: text(t.fontFamily, 'Inter'),
    color: text(t.color, '#000000'),
    fontSize: clamp(num(t.fontSize, 14), 8, 240),
    fontWeight: clamp(Math.round(num(t.fontWeight, 400)), 100, 900),
    lineHeight: clamp(num(t.lineHeight, 1.2), 0.7, 3),
  };
}

function normalizeShapeDefaults(value) {
  const d = record(record(value).shape);
  return {
    shape: {
      fill: text(d.fill, '#e8eef2'),
      borderColor: text(d.borderColor, '#667085'),
      borderWidth: clamp(num(d.borderWidth, 1), 0, 30),
      lineStyle: oneOf(d.lineStyle, LINE_STYLES, 'solid'),
      radius: clamp(num(d.radius, 0), 0, 300),
    },
  };
}

function normalizeSettings(raw) {
  const s = raw;
  s.width = clamp(Math.round(num(s.width, 1280)), 72, 7680);
  s.height = clamp(Math.round(num(s.height, 720)), 72, 7680);
  s.projectColor = text(s.projectColor, '#f5840b');
  s.viewerBackground = text(s.viewerBackground, '#0b0f14');
  s.viewerDoNotScale = s.viewerDoNotScale === true;
  s.loop = s.loop === true;
  const nav = record(s.navigation);
  s.navigation = {
    show: nav.show !== false,
    showCounter: nav.showCounter !== false,
    keyboard: true,
    clickAdvance: true,
    hideCursor: true,
    cursorIdleSeconds: 3,
  };
  const start = record(s.startup);
  s.startup = {
    showLoading: start.showLoading !== false,
    showStartScreen: start.showStartScreen === true,
    startButtonText: text(start.startButtonText, rt('start')),
    autoFullscreen: start.autoFullscreen === true,
    restartBehavior: start.restartBehavior === 'resume' ? 'resume' : 'beginning',
    endBehavior: start.endBehavior === 'restart' ? 'restart' : 'stay',
  };
  const a11y = record(s.accessibility);
  s.accessibility = {
    language: text(a11y.language, 'en').trim() || 'en',
    respectReducedMotion: a11y.respectReducedMotion !== false,
    announcePageChanges: a11y.announcePageChanges !== false,
  };
  s.palette = Array.isArray(s.palette) ? s.palette : [];
  s.typographyDefaults = normalizeTypography(s.typographyDefaults);
  s.objectDefaults = normalizeShapeDefaults(s.objectDefaults);
  return s;
}

function objectContext(settings) {
  const s = record(settings);
  return {
    typography: isRecord(s.typographyDefaults) && s.typographyDefaults.fontFamily
      ? s.typographyDefaults : normalizeTypography(s.typographyDefaults),
    shape: isRecord(s.objectDefaults) && isRecord(s.objectDefaults.shape) && s.objectDefaults.shape.fill
      ? s.objectDefaults.shape : normalizeShapeDefaults(s.objectDefaults).shape,
    language: text(record(s.accessibility).language, 'en'),
  };
}

function normalizeStyleEffects(style) {
  const s = style;
  s.blendMode = normalizeBlendMode(s.blendMode);
  s.flipX = s.flipX === true;
  s.flipY = s.flipY === true;
  s.effectShadow = oneOf(s.effectShadow, SHADOW_MODES, 'none');
  s.shadowColor = typeof s.shadowColor === 'string' && /^#[0-9a-f]{6}$/i.test(s.shadowColor) ? s.shadowColor : '#101828';
  s.shadowAngle = ((num(s.shadowAngle, 90) % 360) + 360) % 360;
  s.shadowDistance = clamp(num(s.shadowDistance, 6), 0, 100);
  s.shadowBlur = clamp(num(s.shadowBlur, 12), 0, 100);
  s.shadowOpacity = clamp(num(s.shadowOpacity, 25), 0, 100);
  s.blur = clamp(num(s.blur, 0), 0, 40);
}

function normalizeAccessibility(value, language) {
  const a = record(value);
  return {
    label: text(a.label, ''),
    description: text(a.description, ''),
    transcript: text(a.transcript, ''),
    captionsVtt: text(a.captionsVtt, ''),
    decorative: a.decorative === true,
    role: text(a.role, 'auto'),
    captionsLanguage: text(a.captionsLanguage, language || 'en'),
    captionsLabel: text(a.captionsLabel, 'Captions'),
    captionsDefault: a.captionsDefault !== false,
  };
}

const TYPE_RULES = {
  text(o, ctx) {
    const c = o.content;
    const s = o.style;
    c.text = text(c.text, '');
    c.html = sanitizeRichTextHtml(typeof c.html === 'string' && c.html ? c.html : plainTextToRichHtml(c.text));
    s.fontFamily = text(s.fontFamily, ctx.typography.fontFamily);
    s.fontSize = clamp(num(s.fontSize, ctx.typography.fontSize), 8, 240);
    s.fontWeight = text(s.fontWeight, String(ctx.typography.fontWeight));
    s.color = text(s.color, ctx.typography.color);
  },
  shape(o, ctx) {
    const s = o.style;
    const d = ctx.shape;
    o.content.shapeType = oneOf(o.content.shapeType, SHAPE_TYPES, 'rectangle');
    s.fill = text(s.fill, d.fill);
    s.borderColor = text(s.borderColor, d.borderColor);
    s.lineStyle = oneOf(s.lineStyle, LINE_STYLES, d.lineStyle);
    s.borderWidth = clamp(num(s.borderWidth, d.borderWidth), 0, 30);
    s.radius = clamp(num(s.radius, d.radius), 0, 300);
  },
  path(o) {
    const s = o.style;
    o.content = normalizePathContent(o.content);
    s.fill = text(s.fill, '#e8eef2');
    s.borderColor = text(s.borderColor, '#667085');
    s.borderWidth = clamp(num(s.borderWidth, 3), 0, 40);
    s.lineStyle = oneOf(s.lineStyle, LINE_STYLES, 'solid');
  },
  line(o) {
    const s = o.style;
    s.color = text(s.color, '#667085');
    s.lineWidth = clamp(num(s.lineWidth, 3), 1, 40);
    s.lineStyle = oneOf(s.lineStyle, LINE_STYLES, 'solid');
    s.startMarker = oneOf(s.startMarker, LINE_MARKERS, 'none');
    s.endMarker = oneOf(s.endMarker, LINE_MARKERS, 'none');
  },
  flowchart(o, ctx) {
    const c = o.content;
    const s = o.style;
    c.flowType = oneOf(c.flowType, FLOWCHART_TYPES, 'process');
    c.text = text(c.text, 'Process');
    s.fill = text(s.fill, '#ffffff');
    s.borderColor = text(s.borderColor, '#667085');
    s.borderWidth = clamp(num(s.borderWidth, 2), 0, 30);
    s.color = text(s.color, '#17202a');
    s.fontFamily = text(s.fontFamily, ctx.typography.fontFamily);
    s.fontSize = clamp(num(s.fontSize, 22), 8, 120);
    s.fontWeight = text(s.fontWeight, '600');
  },
  connector(o) {
    const c = o.content;
    const s = o.style;
    c.fromId = text(c.fromId, '');
    c.toId = text(c.toId, '');
    c.routing = c.routing === 'elbow' ? 'elbow' : 'straight';
    c.startX = clamp(num(c.startX, 3), 0, 100);
    c.startY = clamp(num(c.startY, 50), 0, 100);
    c.endX = clamp(num(c.endX, 97), 0, 100);
    c.endY = clamp(num(c.endY, 50), 0, 100);
    c.fromAnchor = runtimeNormalizeConnectorAnchor(c.fromAnchor);
    c.toAnchor = runtimeNormalizeConnectorAnchor(c.toAnchor);
    s.color = text(s.color, '#667085');
    s.lineWidth = clamp(num(s.lineWidth, 3), 1, 40);
    s.lineStyle = oneOf(s.lineStyle, LINE_STYLES, 'solid');
    s.startMarker = s.startMarker === 'arrow' ? 'arrow' : 'none';
    s.endMarker = s.endMarker === 'none' ? 'none' : 'arrow';
    o.rotation = 0;
  },
  table(o, ctx) {
    const c = o.content;
    const s = o.style;
    c.rows = clamp(Math.round(num(c.rows, 4)), 1, 30);
    c.columns = clamp(Math.round(num(c.columns, 4)), 1, 12);
    c.cells = Array.isArray(c.cells) ? c.cells : [];
    c.cellStyles = Array.isArray(c.cellStyles) ? c.cellStyles : [];
    normalizeRuntimeTableMerges(c, c.rows, c.columns);
    s.background = text(s.background, '#ffffff');
    s.headerBackground = text(s.headerBackground, '#eef4f1');
    s.color = text(s.color, '#17202a');
    s.headerColor = text(s.headerColor, s.color);
    s.borderColor = text(s.borderColor, '#cfd8d3');
    s.borderWidth = clamp(num(s.borderWidth, 1), 0, 12);
    s.fontFamily = text(s.fontFamily, ctx.typography.fontFamily);
    s.fontSize = clamp(num(s.fontSize, 18), 8, 80);
    s.fontWeight = text(s.fontWeight, '400');
    s.cellPadding = clamp(num(s.cellPadding, 10), 0, 40);
    s.radius = clamp(num(s.radius, 6), 0, 60);
  },
};

// Normalises an object that is already the player's own copy, in place; null when it is dropped.
function normalizeObjectInPlace(o, position, ctx) {
  if (!isRecord(o) || !isPresentationObjectType(o.type)) return null;
  o.id = text(o.id, `object-${position + 1}`);
  o.name = text(o.name, o.type);
  o.content = record(o.content);
  o.style = record(o.style);
  o.x = num(o.x, 0);
  o.y = num(o.y, 0);
  o.width = Math.max(1, num(o.width, 200));
  o.height = Math.max(1, num(o.height, 100));
  o.rotation = num(o.rotation, 0);
  o.z = num(o.z, position + 1);
  o.opacity = clamp(num(o.opacity, 1), 0, 1);
  o.visible = o.visible !== false;
  o.locked = o.locked === true;
  o.parentId = '';
  // Older files carried the flips on the object itself.
  for (const key of ['flipX', 'flipY']) {
    if (o[key] === true) o.style[key] = true;
    delete o[key];
  }
  normalizeStyleEffects(o.style);
  o.accessibility = normalizeAccessibility(o.accessibility, ctx.language);
  const animation = record(o.animation);
  animation.enter = normalizeObjectAnimationPart(animation.enter, 0.5);
  animation.exit = normalizeObjectAnimationPart(animation.exit, 0.35);
  animation.motionPath = normalizeMotionPath(animation.motionPath);
  o.animation = animation;
  delete o.events;
  delete o.states;
  const rule = TYPE_RULES[o.type];
  if (rule) rule(o, ctx);
  return o;
}

// The normalised copy of one object (its 0-based position in its list gives the defaults), or null
// when it is dropped. Settings of the presentation, when given, provide typography and shape defaults.
export function normalizeObject(object, position = 0, settings = {}) {
  if (!isRecord(object)) return null;
  return normalizeObjectInPlace(structuredCopy(object), position, objectContext(settings));
}

function normalizeObjectList(list, ctx) {
  return (Array.isArray(list) ? list : [])
    .map((object, position) => normalizeObjectInPlace(object, position, ctx))
    .filter(Boolean);
}

export function normalizeProject(raw) {
  const project = isRecord(raw) ? structuredCopy(raw) : {};
  project.schema = PRESENTATION_SCHEMA;
  project.formatVersion = 1;
  project.projectType = 'presentation';
  project.metadata = record(project.metadata);
  project.settings = normalizeSettings(record(project.settings));
  project.assets = Array.isArray(project.assets) ? project.assets : [];
  const ctx = objectContext(project.settings);

  const master = isRecord(project.master) ? project.master : { objects: [], topObjects: [] };
  master.id = text(master.id, DEFAULT_MASTER_ID);
  master.name = text(master.name, 'A-Master');
  master.objects = normalizeObjectList(master.objects, ctx);
  master.topObjects = normalizeObjectList(master.topObjects, ctx);
  project.master = master;

  project.masterPages = (Array.isArray(project.masterPages) ? project.masterPages : [])
    .filter(isRecord)
    .map((page, i) => ({
      id: text(page.id, `master-page-${i + 2}`),
      name: text(page.name, `Master ${i + 2}`),
      objects: normalizeObjectList(page.objects, ctx),
      topObjects: normalizeObjectList(page.topObjects, ctx),
    }));

  const stored = Array.isArray(project.slides) && project.slides.length
    ? project.slides
    : [{ id: 'slide-1', name: rtf('pageNumber', { n: 1 }), background: { color: '#ffffff' }, objects: [] }];
  project.slides = stored.map((entry, i) => {
    const slide = record(entry);
    const objects = normalizeObjectList(slide.objects, ctx);
    const transition = record(slide.transition);
    return {
      id: text(slide.id, `slide-${i + 1}`),
      name: text(slide.name, rtf('pageNumber', { n: i + 1 })),
      background: normalizeSlideBackground(slide.background),
      objects,
      masterPageId: slide.masterPageId === 'none' ? 'none' : text(slide.masterPageId, master.id),
      transition: { type: text(transition.type, 'none'), duration: Math.max(0.05, num(transition.duration, 0.35)) },
      autoAdvance: Math.max(0, num(slide.autoAdvance, 0)),
      animationSequence: normalizeAnimationSequence(slide.animationSequence, objects),
    };
  });
  const masterIds = new Set([master.id, ...project.masterPages.map((page) => page.id)]);
  for (const slide of project.slides) {
    if (slide.masterPageId !== 'none' && !masterIds.has(slide.masterPageId)) slide.masterPageId = master.id;
  }
  const startId = project.settings.startSlideId;
  project.settings.startSlideId = project.slides.some((slide) => slide.id === startId) ? startId : project.slides[0].id;
  return project;
}
