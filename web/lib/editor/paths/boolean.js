// Boolean operations on the selection (union, subtract, intersect, exclude): the operands' page
// geometry goes to the polygon engine and the answer replaces them as one compound path.
import { absolutePosition } from '../../model/scene.js';
import { defaultObject } from '../objects/defaults.js';
import { activeObjects, selectedObjects, setSelection } from '../interaction/selection.js';
import { commitHistory } from '../history.js';
import { bridge, logWarning } from '../host.js';
import { t, tf } from '../i18n.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { showToast } from '../toast.js';
import {
  BOOLEAN_OPERATIONS, ENGINE_UNAVAILABLE, localBooleanPolygons, objectBooleanGeometry, runBooleanPolygonOperation,
} from './boolean-geometry.js';
import {
  booleanPathEligible, booleanResultParts, canBooleanPathSelection, nodeToPercent, pathGeometryBounds,
} from './geometry.js';

export { booleanPathEligible, canBooleanPathSelection, objectBooleanGeometry, booleanResultParts, runBooleanPolygonOperation };

const OPERATION_LABELS = Object.freeze({
  union: ['booleanUnion', 'Union'], subtract: ['booleanSubtract', 'Subtract'],
  intersect: ['booleanIntersect', 'Intersect'], exclude: ['booleanExclude', 'Exclude'],
});
const NO_RESULT = 'Boolean operation produced no visible result.';

let engineOverride;

// Tests and hosts may set the engine: a function, or null for "none available"; undefined resets.
export function setBooleanEngine(engine) {
  engineOverride = engine;
}

function booleanEngine() {
  if (engineOverride !== undefined) return engineOverride;
  const host = bridge();
  if (host && typeof host.booleanPolygons === 'function') return (operation, geometries) => host.booleanPolygons(operation, geometries);
  return localBooleanPolygons;
}

const num = (value, fallback = 0) => (Number.isFinite(Number(value)) ? Number(value) : fallback);
const clamp = (value, min, max) => Math.min(max, Math.max(min, value));

function resultStyle(base, top) {
  const s = top && typeof top.style === 'object' ? top.style : {};
  const style = { ...(base || {}) };
  style.fillType = s.fillType || 'color';
  style.fill = s.fill || '#e8eef2';
  for (const key of Object.keys(s)) {
    if (key.startsWith('gradient')) style[key] = JSON.parse(JSON.stringify(s[key]));
  }
  if (s.fillImageSrc) style.fillImageSrc = s.fillImageSrc;
  if (s.fillImageFileName) style.fillImageFileName = s.fillImageFileName;
  style.fillImageFit = s.fillImageFit || 'cover';
  style.borderColor = s.borderColor || '#667085';
  style.borderWidth = clamp(num(s.borderWidth, 0), 0, 40);
  style.lineStyle = s.lineStyle || 'solid';
  style.lineJoin = s.lineJoin || 'round';
  style.lineCap = s.lineCap || 'round';
  return style;
}

// Answers the new path object, or null when nothing changed: a selection the operations do not take
// (an open path among them) is told what they need, a geometry that fails gives an error notice.
export async function applyBooleanPathOperation(operation) {
  if (!BOOLEAN_OPERATIONS.includes(operation)) return null;
  const objects = activeObjects();
  const operands = selectedObjects(objects).slice().sort((a, b) => num(a.z) - num(b.z));
  if (!canBooleanPathSelection(operands)) {
    showToast(t('booleanPathSelectionHelp'));
    return null;
  }
  const geometries = operands.map((object) => objectBooleanGeometry(object, absolutePosition(object, objects)));
  if (geometries.some((geometry) => !geometry || !geometry.length)) {
    showToast(t('booleanPathGeometryInvalid'), 'error');
    return null;
  }
  let answer;
  try {
    answer = await runBooleanPolygonOperation(operation, geometries, booleanEngine());
  } catch (error) {
    if (error?.code === ENGINE_UNAVAILABLE) {
      showToast(t('booleanPathEngineUnavailable'), 'error');
    } else {
      logWarning('Boolean path operation failed', error);
      showToast(tf('booleanPathOperationFailed', { message: error?.message || 'Unknown geometry error' }), 'error');
    }
    return null;
  }
  const parts = booleanResultParts(answer);
  const bounds = pathGeometryBounds(parts);
  if (!parts.length || !bounds) {
    showToast(NO_RESULT, 'error');
    return null;
  }
  const width = Math.max(1, bounds.width);
  const height = Math.max(1, bounds.height);
  const top = operands[operands.length - 1];
  const remaining = activeObjects();
  const object = defaultObject('path', { objects: remaining });
  Object.assign(object, {
    x: Math.round(bounds.left * 1000) / 1000,
    y: Math.round(bounds.top * 1000) / 1000,
    width: Math.round(width * 1000) / 1000,
    height: Math.round(height * 1000) / 1000,
    z: Math.max(...operands.map((o) => num(o.z))),
  });
  object.content = {
    pathType: 'compound',
    closed: true,
    nodes: [],
    booleanOperation: '',
    subpaths: parts.map((part) => ({
      nodes: part.nodes.map((node) => nodeToPercent(node, bounds.left, bounds.top, width, height)),
      closed: true, hole: part.hole, polygonIndex: part.polygonIndex,
    })),
  };
  object.style = resultStyle(object.style, top);
  const list = activeObjects();
  for (const operand of operands) {
    const index = list.indexOf(operand);
    if (index >= 0) list.splice(index, 1);
  }
  list.push(object);
  setSelection([object.id], object.id);
  commitHistory('');
  renderAll();
  notifyRibbonState();
  const [key, english] = OPERATION_LABELS[operation];
  const label = t(key);
  showToast(tf('booleanPathCreated', { operation: label && label !== key ? label : english }));
  return object;
}
