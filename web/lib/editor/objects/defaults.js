// The record every new object starts from (`defaultObject`), one per object type, in the active
// scope: named "{type} {n}", stacked above the scope, centred on the page.
import { normalizeShapeType, SHAPE_TYPES } from '../../graphics/shapes.js';
import { normalizeChartContent, normalizeImageAdjustmentSections } from '../../model/deps.js';
import { normalizeObject } from '../../model/objects.js';
import { IMAGE_ADJUSTMENT_KEYS } from '../../model/presets.js';
import { mediaControllerDefaults, objectDefaults, typographyDefaults } from '../../model/settings.js';
import { normalizeTableContent } from '../../model/tables.js';
import { deepCopy, makeId } from '../../model/util.js';
import { normalizePathNode } from '../../core/path.js';
import { formulaRenderResult } from '../../formula/render.js';
import { addCanvasHook } from '../canvas/hooks.js';
import { state } from '../state.js';
import { activeObjects, highestZ, pageSize, record } from './scope.js';
import { txt, txtf } from './texts.js';

export const OBJECT_TYPES = Object.freeze([
  'text', 'formula', 'chart', 'shape', 'path', 'line', 'flowchart', 'comment', 'web', 'connector', 'table', 'image',
  'video', 'audio',
]);

export const DEFAULT_FORMULA_LATEX = 'x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}';

// Flowchart kinds with their label keys; any other kind is a process.
export const FLOWCHART_KINDS = Object.freeze({
  process: 'flowProcess',
  decision: 'flowDecision',
  terminator: 'flowStartEnd',
  data: 'flowData',
  document: 'flowDocument',
  database: 'flowDatabase',
});

export const flowchartKind = (kind) => (Object.hasOwn(FLOWCHART_KINDS, kind) ? kind : 'process');

export function applyFlowchartKind(object, kind) {
  if (!object) return object;
  const value = flowchartKind(kind);
  object.content = record(object.content);
  object.content.flowType = value;
  object.content.text = txt(FLOWCHART_KINDS[value]);
  return object;
}

// Shape types that are drawn square when inserted.
export const SQUARE_SHAPE_TYPES = Object.freeze(['oval', 'star', 'hexagon', 'triangle', 'diamond', 'cross', 'heart']);
export const isShapeType = (value) => typeof value === 'string' && SHAPE_TYPES.includes(value);
export { normalizeShapeType };

const CORNER_KEYS = ['radiusTL', 'radiusTR', 'radiusBR', 'radiusBL'];

// The neutral value of every image adjustment, as the document normaliser fills them in.
let neutralImageStyle = null;
function neutralImageAdjustments() {
  if (!neutralImageStyle) {
    const style = normalizeObject({ type: 'image', id: 'neutral' }, 1, null).style;
    neutralImageStyle = {};
    for (const key of IMAGE_ADJUSTMENT_KEYS) {
      if (key !== 'blur' && key !== 'imageAdjustmentSections' && Object.hasOwn(style, key)) neutralImageStyle[key] = style[key];
    }
  }
  return deepCopy(neutralImageStyle);
}

function typography(project) {
  const td = typographyDefaults(project);
  return { ...td, fontWeight: String(td.fontWeight) };
}

const TYPED = {
  text(base, { td }) {
    return {
      width: 520,
      height: 120,
      content: { text: '', html: '', storyRootId: base.id, prevFrameId: '', nextFrameId: '', textPathTargetId: '' },
      style: {
        effectShadow: 'none', blur: 0, fontFamily: td.fontFamily, fontSize: td.fontSize, fontWeight: td.fontWeight,
        color: td.color, textAlign: 'left', lineHeight: td.lineHeight, letterSpacing: 0, verticalAlign: 'flex-start',
        textTransform: 'none', fontStyle: 'normal', textDecoration: 'none', columns: 1, columnGap: 24,
        textPathStartOffset: 0, textPathBaseline: 0, textPathAlign: 'start', wrapAroundObjects: false, wrapMargin: 10,
      },
    };
  },
  formula() {
    const rendered = formulaRenderResult(DEFAULT_FORMULA_LATEX);
    return {
      width: 520,
      height: 160,
      content: { latex: DEFAULT_FORMULA_LATEX, mathml: rendered.mathml, mathError: rendered.error },
      style: { effectShadow: 'none', blur: 0, color: '#17202a', fontSize: 40, textAlign: 'center', verticalAlign: 'center' },
    };
  },
  chart(base, { td }) {
    const corners = Object.fromEntries(CORNER_KEYS.map((key) => [key, 8]));
    return {
      width: 640,
      height: 380,
      content: normalizeChartContent({
        chartType: 'column',
        title: txt('chart'),
        categories: ['Q1', 'Q2', 'Q3', 'Q4'],
        series: [{ name: 'Series 1', values: [12, 19, 14, 24] }, { name: 'Series 2', values: [8, 13, 18, 16] }],
      }),
      style: {
        background: '#ffffff', borderColor: '#cfd8d3', borderWidth: 1, color: td.color, gridColor: '#d9dee5',
        fontFamily: td.fontFamily, fontSize: 16, radius: 8, ...corners, radiusLinked: true, lineStyle: 'solid',
      },
    };
  },
  shape(base, { td, project }) {
    const sd = record(objectDefaults(project).shape);
    return {
      width: 300,
      height: 180,
      content: { shapeType: 'rectangle', text: '' },
      style: {
        fillType: 'color', fill: sd.fill, borderColor: sd.borderColor, borderWidth: sd.borderWidth,
        lineStyle: sd.lineStyle || 'solid', radius: sd.radius, color: td.color, fontFamily: td.fontFamily,
        fontSize: td.fontSize, fontWeight: td.fontWeight, textAlign: 'center', verticalAlign: 'center',
      },
    };
  },
  path() {
    return {
      width: 300,
      height: 180,
      content: {
        pathType: 'bezier', closed: false, nodes: [normalizePathNode({ x: 0, y: 50 }), normalizePathNode({ x: 100, y: 50 })],
        subpaths: [], booleanOperation: '',
      },
      style: { fillType: 'color', fill: '#e8eef2', borderColor: '#667085', borderWidth: 3, lineStyle: 'solid' },
    };
  },
  line() {
    return {
      width: 320,
      height: 3,
      style: {
        effectShadow: 'none', blur: 0, color: '#667085', lineWidth: 3, lineStyle: 'solid', startMarker: 'none', endMarker: 'none',
      },
    };
  },
  flowchart(base, { td }) {
    return {
      width: 300,
      height: 160,
      content: { flowType: 'process', text: txt('flowProcess') },
      style: {
        fillType: 'color', fill: '#ffffff', borderColor: '#667085', borderWidth: 2, color: '#17202a',
        fontFamily: td.fontFamily, fontSize: 22, fontWeight: '600', textAlign: 'center',
      },
    };
  },
  comment(base, { td }) {
    return {
      name: txt('comment'),
      width: 32,
      height: 32,
      content: { text: '' },
      style: {
        background: '#f5840b', color: '#ffffff', borderColor: '#d98324', borderWidth: 1, radius: 16,
        fontFamily: td.fontFamily, fontSize: 14,
      },
    };
  },
  web() {
    return {
      width: 640,
      height: 360,
      content: { url: 'https://', title: '' },
      style: { background: '#ffffff', borderColor: '#cfd8d3', borderWidth: 1, radius: 6 },
    };
  },
  connector() {
    return {
      width: 360,
      height: 50,
      content: {
        fromId: '', toId: '', fromAnchor: null, toAnchor: null, routing: 'straight', startX: 3, startY: 50, endX: 97, endY: 50,
      },
      style: { color: '#667085', lineWidth: 3, lineStyle: 'solid', startMarker: 'none', endMarker: 'arrow' },
    };
  },
  table(base, { td }) {
    return {
      width: 620,
      height: 300,
      content: tableContent(4, 4),
      style: {
        fontFamily: td.fontFamily, background: '#ffffff', headerBackground: '#eef4f1', color: td.color,
        headerColor: td.color, borderColor: '#cfd8d3', borderWidth: 1, fontSize: 18, lineHeight: 1.2, fontWeight: '400',
        textAlign: 'left', cellPadding: 10, radius: 6,
      },
    };
  },
  image() {
    return {
      width: 420,
      height: 280,
      lockAspectRatio: true,
      content: { src: '', alt: '', fileName: '', naturalWidth: 0, naturalHeight: 0, aspectRatio: 0 },
      style: {
        effectShadow: 'none', blur: 0, imageAdjustmentSections: normalizeImageAdjustmentSections(undefined),
        objectFit: 'contain', cropZoom: 100, cropX: 50, cropY: 50, cropManual: false, cropImageX: 0, cropImageY: 0,
        cropImageWidth: 0, cropImageHeight: 0, imageMask: 'none', maskRadius: 0, radius: 0, borderColor: '#667085',
        borderWidth: 0, ...neutralImageAdjustments(),
      },
    };
  },
  video(base, { project }) {
    const d = mediaControllerDefaults(project).video;
    return {
      width: d.width,
      height: d.height,
      content: {
        src: '', fileName: '', videoUrl: '', embedUrl: '', posterSrc: '', posterFileName: '', controls: d.controls,
        showSeek: d.showSeek, showDuration: d.showDuration, showVolume: d.showVolume, autoplay: false, loop: false,
        muted: false, volume: 100, startTime: 0, endTime: 0, durationHint: 0, playbackRate: 1, preload: 'metadata',
      },
      style: {
        objectFit: 'contain', background: d.background, color: d.color, fill: d.fill, trackColor: d.trackColor,
        controlColor: d.controlColor, radius: d.radius, borderColor: '#2f3a40', borderWidth: 0,
      },
    };
  },
  audio(base, { project }) {
    const d = mediaControllerDefaults(project).audio;
    return {
      width: d.width,
      height: d.height,
      content: {
        src: '', fileName: '', controls: d.controls, showSeek: d.showSeek, showDuration: d.showDuration,
        showVolume: d.showVolume, autoplay: false, loop: false, volume: 100, startTime: 0, endTime: 0, durationHint: 0,
        playbackRate: 1, preload: 'metadata',
      },
      style: {
        background: d.background, color: d.color, fill: d.fill, trackColor: d.trackColor, controlColor: d.controlColor,
        radius: d.radius, borderColor: '#c8d0d8', borderWidth: 1,
      },
    };
  },
};

// Table content with a header row "Heading 1", "Heading 2", … and empty cells below it.
export function tableContent(rows, columns) {
  const cells = Array.from({ length: rows }, (_, row) => Array.from({ length: columns }, (__, column) => (
    row === 0 ? `Heading ${column + 1}` : '')));
  return normalizeTableContent({ rows, columns, headerRow: true, cells });
}

// Places an object's box centred on the page (rounded).
export function centreOnPage(object, project = state.project) {
  const page = pageSize(project);
  object.x = Math.round((page.width - object.width) / 2);
  object.y = Math.round((page.height - object.height) / 2);
  return object;
}

// The new object of a type in the active scope; null for a type that is not one of the fourteen.
export function defaultObject(type, { project = state.project, objects = activeObjects() } = {}) {
  if (!OBJECT_TYPES.includes(type)) return null;
  const td = typography(project);
  const language = String(record(record(record(project).settings).accessibility).language || '').trim() || 'en';
  const count = objects.filter((object) => object && object.type === type).length;
  const base = {
    id: makeId('object'),
    type,
    name: txtf('objectDefault', { type: txt(type), n: count + 1 }),
    x: 0,
    y: 0,
    width: 320,
    height: 100,
    z: highestZ(objects) + 1,
    rotation: 0,
    opacity: 1,
    visible: true,
    locked: false,
    lockAspectRatio: false,
    cursor: '',
    tooltip: '',
    tooltipPosition: 'top',
    focusable: false,
    tabOrder: 0,
    accessibility: {
      label: '', description: '', decorative: false, role: 'auto', transcript: '', captionsVtt: '', captionsFileName: '',
      captionsLanguage: language, captionsLabel: 'Captions', captionsDefault: true,
    },
    groupId: '',
    parentId: '',
    content: {},
    style: { blendMode: 'normal' },
    animation: {
      enter: { type: 'none', duration: 0.5, delay: 0 },
      exit: { type: 'none', duration: 0.35, delay: 0 },
      motionPath: { points: [], curve: 'smooth', duration: 1, delay: 0 },
    },
  };
  const typed = TYPED[type](base, { td, project });
  const object = {
    ...base,
    ...typed,
    content: { ...base.content, ...(typed.content || {}) },
    style: { ...base.style, ...(typed.style || {}) },
  };
  return centreOnPage(object, project);
}

// Other sections (column text frames, templates) ask for a new object's defaults through the canvas hooks.
addCanvasHook('object:defaults', (type) => defaultObject(type));
