// Connectors of the canvas: end points in page and box coordinates, the straight or elbow route,
// the drawing with its arrow marker, the end-point handles, and attached connectors that follow
// their objects (re-derived on every render and live during drags).
import {
  applyConnectorEndpoints, connectorAbsoluteEndpoints as libraryEndpoints, connectorAnchorFromPoint,
  connectorPointFromAnchor, connectorSnapTargetAtPoint as librarySnapTarget, normalizeConnectorAnchor,
  syncConnectorGeometry as librarySync,
} from '../../graphics/connectors.js';
import { visualObjectBounds } from '../../graphics/bounds.js';
import { finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';
import { htmlNode, safeIdPart, svgNode } from './dom.js';
import { strokeDashArray } from './paint.js';

export { connectorAnchorFromPoint, connectorPointFromAnchor, normalizeConnectorAnchor };

const record = (value) => (isPlainObject(value) ? value : {});

export const CONNECTOR_MIN_EXTENT = 20;

export function connectorAbsoluteEndpoints(object) {
  return libraryEndpoints(object);
}

// Places the connector's box over the two points (at least 20 px each way) and its ends in it.
export function setConnectorAbsoluteEndpoints(object, start, end) {
  const geometry = applyConnectorEndpoints(object, start, end, { minExtent: CONNECTOR_MIN_EXTENT });
  if (object) object.parentId = '';
  return geometry;
}

// The visible, non-connector object whose grown visual bounds hold the point (the graphics
// library decides between several), or null.
export function connectorSnapTargetAtPoint(point, connector, objects, excludeId, zoom = 1) {
  return librarySnapTarget(point, connector, objects, { excludeId, zoom, tolerance: 14 });
}

// Moves the attached ends of a connector to their anchors on the objects' visual bounds; a free end
// stays. Nothing moves when both ends name the same object or an end is a connector.
export function syncConnectorGeometry(object, objects) {
  if (!isPlainObject(object) || object.type !== 'connector') return false;
  const moved = librarySync(object, objects, { getBounds: (target) => visualObjectBounds(target), minExtent: CONNECTOR_MIN_EXTENT });
  if (moved) object.parentId = '';
  return moved;
}

// The two ends in the connector's box pixels.
export function connectorLocalPoints(object) {
  const c = record(object && object.content);
  const width = Math.max(1, finiteNumber(object && object.width) ?? 1);
  const height = Math.max(1, finiteNumber(object && object.height) ?? 1);
  const pct = (value, fallback) => range(value, 0, 100, fallback) / 100;
  return {
    start: { x: roundTo(width * pct(c.startX, 3), 2), y: roundTo(height * pct(c.startY, 50), 2) },
    end: { x: roundTo(width * pct(c.endX, 97), 2), y: roundTo(height * pct(c.endY, 50), 2) },
  };
}

// Straight, or with elbow routing three segments through the middle x (when the horizontal
// distance is at least the vertical one) or the middle y.
export function connectorRoutePoints(start, end, routing) {
  if (routing !== 'elbow') return [start, end];
  if (Math.abs(end.x - start.x) >= Math.abs(end.y - start.y)) {
    const mx = roundTo((start.x + end.x) / 2, 2);
    return [start, { x: mx, y: start.y }, { x: mx, y: end.y }, end];
  }
  const my = roundTo((start.y + end.y) / 2, 2);
  return [start, { x: start.x, y: my }, { x: end.x, y: my }, end];
}

export function connectorPathD(object) {
  const { start, end } = connectorLocalPoints(object);
  const points = connectorRoutePoints(start, end, record(object && object.content).routing);
  return points.map((p, i) => `${i ? 'L' : 'M'} ${p.x} ${p.y}`).join(' ');
}

export function connectorMarkerId(object) {
  return `connector-arrow-${safeIdPart(object && object.id)}`;
}

export function renderConnectorVector(inner, object) {
  const doc = inner.ownerDocument;
  const s = record(object.style);
  const width = Math.max(1, finiteNumber(object.width) ?? 1);
  const height = Math.max(1, finiteNumber(object.height) ?? 1);
  Object.assign(inner.style, { background: 'none', border: '0', overflow: 'visible' });
  const svg = svgNode(doc, 'svg', {
    class: 'connector-vector-svg', viewBox: `0 0 ${roundTo(width, 2)} ${roundTo(height, 2)}`, preserveAspectRatio: 'none',
    overflow: 'visible', 'aria-hidden': 'true', focusable: 'false',
  });
  const color = typeof s.color === 'string' && s.color ? s.color : '#667085';
  const lineWidth = Math.max(1, finiteNumber(s.lineWidth) ?? 3);
  const markerId = connectorMarkerId(object);
  const defs = svgNode(doc, 'defs');
  const marker = svgNode(doc, 'marker', {
    id: markerId, viewBox: '0 0 12 12', refX: 11, refY: 6, markerWidth: 12, markerHeight: 12,
    markerUnits: 'userSpaceOnUse', orient: 'auto-start-reverse',
  });
  marker.appendChild(svgNode(doc, 'path', { d: 'M 0 0 L 12 6 L 0 12 Z', fill: color }));
  defs.appendChild(marker);
  svg.appendChild(defs);
  const dash = strokeDashArray(s.lineStyle, lineWidth);
  svg.appendChild(svgNode(doc, 'path', {
    class: 'connector-vector-path',
    d: connectorPathD(object),
    fill: 'none',
    stroke: color,
    'stroke-width': roundTo(lineWidth, 2),
    'stroke-linejoin': 'round',
    'stroke-linecap': 'round',
    'vector-effect': 'non-scaling-stroke',
    'stroke-dasharray': dash === 'none' ? null : dash,
    'marker-start': s.startMarker === 'arrow' ? `url(#${markerId})` : null,
    'marker-end': s.endMarker !== 'none' ? `url(#${markerId})` : null,
  }));
  inner.appendChild(svg);
  return svg;
}

// The two end-point handles of a line or connector.
export function appendLineLikeEndpointHandles(host, object) {
  const doc = host.ownerDocument;
  const c = record(object && object.content);
  const handles = [];
  for (const side of ['start', 'end']) {
    const handle = htmlNode(doc, 'span', `line-endpoint-handle ${side}${object.type === 'connector' ? ' connector-endpoint' : ''}`);
    handle.dataset.lineEndpoint = side;
    handle.setAttribute('aria-hidden', 'true');
    if (object.type === 'connector') {
      const x = side === 'start' ? range(c.startX, 0, 100, 3) : range(c.endX, 0, 100, 97);
      const y = side === 'start' ? range(c.startY, 0, 100, 50) : range(c.endY, 0, 100, 50);
      handle.style.left = `${roundTo(x, 3)}%`;
      handle.style.top = `${roundTo(y, 3)}%`;
    }
    host.appendChild(handle);
    handles.push(handle);
  }
  return handles;
}
