// Boolean geometry of objects and the polygon engine. A geometry is a list of polygons; a polygon
// a list of rings (outer first, holes after); a ring a list of [x, y] page pixels whose last pair
// repeats the first. The engine is the host's `booleanPolygons` member when it offers one, else the
// page's own (polygon-clipping).
import polygonClipping from 'polygon-clipping';
import { pathSubpaths } from '../../core/path.js';
import {
  flattenSubpathRing, localToPageTransform, nodeToPixels, shapeCanvasSubpaths,
} from './geometry.js';

export const BOOLEAN_OPERATIONS = Object.freeze(['union', 'subtract', 'intersect', 'exclude']);
export const ENGINE_UNAVAILABLE = 'BOOLEAN_ENGINE_UNAVAILABLE';

function engineError() {
  const error = new Error('Polygon Boolean engine is unavailable.');
  error.code = ENGINE_UNAVAILABLE;
  return error;
}

// The page's engine: subtract removes every later geometry from the first; exclude is the
// symmetric difference.
export function localBooleanPolygons(operation, geometries) {
  const list = (geometries || []).filter((g) => Array.isArray(g) && g.length);
  if (!BOOLEAN_OPERATIONS.includes(operation)) throw new Error(`Unknown Boolean operation: ${operation}`);
  if (!list.length) return [];
  const [first, ...rest] = list;
  switch (operation) {
    case 'union': return polygonClipping.union(first, ...rest);
    case 'intersect': return polygonClipping.intersection(first, ...rest);
    case 'subtract': return rest.length ? polygonClipping.difference(first, ...rest) : polygonClipping.union(first);
    default: return polygonClipping.xor(first, ...rest);
  }
}

// engine: (operation, geometries) → geometry or a promise of one; null means none is available.
export async function runBooleanPolygonOperation(operation, geometries, engine) {
  if (typeof engine !== 'function') throw engineError();
  return engine(operation, geometries);
}

function ringsToGeometry(rings) {
  return rings.filter(Boolean).map((ring) => [ring]);
}

// The object's geometry in page pixels (position = its absolute position); null without one.
export function objectBooleanGeometry(object, position) {
  if (!object) return null;
  const toPage = localToPageTransform(object, position);
  if (object.type === 'shape') {
    const geometry = ringsToGeometry(shapeCanvasSubpaths(object).map((part) => flattenSubpathRing(part, toPage)));
    return geometry.length ? geometry : null;
  }
  if (object.type !== 'path') return null;
  const width = Math.max(1, Number(object.width) || 1);
  const height = Math.max(1, Number(object.height) || 1);
  const content = object.content || {};
  const parts = pathSubpaths(content)
    .filter((part) => part.closed && part.nodes.length >= 3)
    .map((part) => ({ ...part, nodes: part.nodes.map((node) => nodeToPixels(node, width, height)) }));
  const single = ringsToGeometry(parts.map((part) => flattenSubpathRing(part, toPage)));
  if (!single.length) return null;
  try {
    if (content.pathType === 'compound' && single.length > 1) return localBooleanPolygons('exclude', single);
    if (content.pathType === 'boolean' && single.length > 1 && BOOLEAN_OPERATIONS.includes(content.booleanOperation)) {
      return localBooleanPolygons(content.booleanOperation, single);
    }
  } catch {
    return null;
  }
  return single;
}
