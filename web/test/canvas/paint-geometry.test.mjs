// Pure paint and geometry of the canvas: gradient stops and their CSS, radial sizes, dash patterns,
// corner radii, shape outlines, Bézier bounds, connector routes and anchors, line boxes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  cornerRadiusCss, effectFilterCss, fillCss, gradientStops, lineBarCss, strokeDashArray,
} from '../../lib/editor/canvas/paint.js';
import {
  cubicBezierExtrema, fitSimpleLineObjectToStroke, pathGeometryBounds, roundedRectangleRadii, shapePathSubpath,
} from '../../lib/editor/canvas/outlines.js';
import {
  connectorLocalPoints, connectorPathD, connectorRoutePoints, connectorSnapTargetAtPoint, setConnectorAbsoluteEndpoints,
  syncConnectorGeometry,
} from '../../lib/editor/canvas/connectors.js';
import { shapeClipPath } from '../../lib/editor/canvas/vectors.js';
import {
  angularGradientCanvasGeometry, linearGradientCanvasPoints, radialGradientCanvasGeometry,
} from '../../lib/editor/canvas/gradient-handles.js';

test('gradient stops from the simple form and from stop lists', () => {
  const cases = [
    [{ gradientColor1: '#ff0000', gradientColor2: '#0000ff' }, [['#ff0000', 0], ['#0000ff', 100]]],
    [{ gradientColor1: '#ff0000', gradientColor2: '#0000ff', gradientUseMid: true, gradientColorMid: '#00ff00', gradientMidpoint: 0 },
      [['#ff0000', 0], ['#00ff00', 1], ['#0000ff', 100]]],
    [{ fill: '#123456' }, [['#123456', 0], ['#ffffff', 100]]],
    [{ gradientStops: [{ color: '#000000', offset: 40 }, { color: '#111111', offset: 40 }, { color: '#222222', offset: 10 }] },
      [['#222222', 0], ['#000000', 40], ['#111111', 100]]],
  ];
  for (const [style, expected] of cases) {
    assert.deepEqual(gradientStops(style, '#f5840b').map((s) => [s.color, s.offset]), expected, JSON.stringify(style));
  }
});

test('box fills: none, colour, linear and radial gradients with custom sizes', () => {
  const stops = '#ff0000 0%, #0000ff 100%';
  const g = { fillType: 'gradient', gradientColor1: '#ff0000', gradientColor2: '#0000ff' };
  const cases = [
    [{ fillType: 'none', fill: '#ff0000' }, undefined, 'transparent'],
    [{ fill: '#abcdef' }, undefined, '#abcdef'],
    [{}, undefined, '#e8eef2'],
    [g, undefined, `linear-gradient(90deg, ${stops})`],
    [{ ...g, gradientAngle: 45 }, undefined, `linear-gradient(45deg, ${stops})`],
    [{ ...g, gradientType: 'radial' }, undefined, `radial-gradient(circle at 50% 50%, ${stops})`],
    [{ ...g, gradientType: 'radial', gradientCustomSize: true, gradientRadiusX: 50 }, { width: 200, height: 100 },
      `radial-gradient(circle 50px at 50% 50%, ${stops})`],
    [{ ...g, gradientType: 'radial', gradientShape: 'ellipse', gradientCustomSize: true, gradientRadiusX: 40, gradientCenterX: 20 },
      undefined, `radial-gradient(ellipse 40% 40% at 20% 50%, ${stops})`],
  ];
  for (const [style, geometry, expected] of cases) assert.equal(fillCss(style, '#e8eef2', geometry), expected);
  const diamond = fillCss({ ...g, gradientType: 'diamond' }, '#e8eef2');
  assert.match(diamond, /^url\("data:image\/svg\+xml,.*"\) center \/ 100% 100% no-repeat$/);
  assert.equal((decodeURIComponent(diamond.slice(5, diamond.indexOf('")'))).match(/<polygon/g) || []).length, 361);
});

test('dash patterns, line bars and corner radii', () => {
  for (const [style, width, expected] of [
    ['dashed', 2, '8 5'], ['dashed', 10, '30 16'], ['dotted', 10, '0.6 18'], ['dotted', 1, '0.1 4'], ['solid', 4, 'none'],
    [undefined, 4, 'none'], ['dashed', 0, '8 5'],
  ]) assert.equal(strokeDashArray(style, width), expected, `${style} ${width}`);
  assert.equal(lineBarCss({ lineWidth: 4, color: '#111111', lineStyle: 'dashed' }).background,
    'repeating-linear-gradient(90deg, #111111 0px, #111111 12px, transparent 12px, transparent 18.4px)');
  const dotted = lineBarCss({ lineWidth: 4, lineStyle: 'dotted' });
  assert.equal(dotted.backgroundSize, '9.4px 4px');
  assert.equal(lineBarCss({ lineWidth: 0.2 }).height, '1px');
  for (const [style, fallback, circle, expected] of [
    [{ radius: 8 }, 0, false, '8px 8px 8px 8px'],
    [{ radius: 8, radiusTL: 0, radiusBR: 20 }, 0, false, '0px 8px 20px 8px'],
    [{}, 6, false, '6px 6px 6px 6px'],
    [{ radius: -3, radiusTR: -1 }, 0, false, '0px 0px 0px 0px'],
    [{ radius: 8 }, 0, true, '50%'],
  ]) assert.equal(cornerRadiusCss(style, fallback, circle), expected);
});

test('the effect filter adds the object blur after the library effects', () => {
  assert.equal(effectFilterCss({}), 'none');
  assert.equal(effectFilterCss({ blur: 60 }), 'blur(40px)');
  const filter = effectFilterCss({ effectShadow: 'soft', softEdges: 10, blur: 2 });
  assert.match(filter, /^drop-shadow\(.*\) blur\(0\.8px\) blur\(2px\)$/);
});

test('rounded rectangle radii are scaled down together by the shortest side', () => {
  const cases = [
    [{ radius: 200 }, { width: 300, height: 180 }, null, { tl: 90, tr: 90, br: 90, bl: 90 }],
    [{ radius: 10 }, { width: 300, height: 180 }, null, { tl: 10, tr: 10, br: 10, bl: 10 }],
    [{ radius: 10, radiusTL: 100, radiusTR: 100 }, { width: 100, height: 400 }, null, { tl: 50, tr: 50, br: 5, bl: 5 }],
    [{ radius: 10 }, { width: 100, height: 100 }, { radius: 30 }, { tl: 30, tr: 30, br: 30, bl: 30 }],
  ];
  for (const [style, geometry, st, expected] of cases) assert.deepEqual(roundedRectangleRadii(style, geometry, st), expected);
});

test('shape outlines as nodes', () => {
  const square = shapePathSubpath('rectangle', {}, { width: 100, height: 100 });
  assert.deepEqual(square.nodes.map((n) => [n.x, n.y]), [[0, 0], [100, 0], [100, 100], [0, 100]]);
  const rounded = shapePathSubpath('rectangle', { radius: 20 }, { width: 200, height: 100 });
  assert.equal(rounded.nodes.length, 8);
  assert.deepEqual([rounded.nodes[0].x, rounded.nodes[0].y, rounded.nodes[7].y], [10, 0, 20]);
  assert.ok(Math.abs(rounded.nodes[0].inX + 10 * 0.5522847498307936) < 1e-9);
  const oval = shapePathSubpath('oval');
  assert.deepEqual(oval.nodes.map((n) => [n.x, n.y, n.smooth]), [[50, 0, true], [100, 50, true], [50, 100, true], [0, 50, true]]);
  const heart = shapePathSubpath('heart');
  assert.equal(heart.nodes.length, 6);
  assert.deepEqual([heart.nodes[0].x, heart.nodes[0].y, heart.nodes[0].smooth], [50, 100, false]);
  assert.equal(heart.nodes.slice(1).every((n) => n.smooth), true);
  assert.deepEqual([heart.nodes[0].inX, heart.nodes[0].outX], [8.3333, -8.3333]);
  assert.equal(shapePathSubpath('star').nodes.length, 10);
  assert.equal(shapePathSubpath('no-such-kind').nodes.length, 4);
  assert.equal(shapeClipPath('hexagon'), 'polygon(25% 0%,75% 0%,100% 50%,75% 100%,25% 100%,0% 50%)');
  assert.equal(shapeClipPath('rectangle'), 'none');
});

test('Bézier bounds take the curve extrema, not only the nodes', () => {
  assert.deepEqual(cubicBezierExtrema(0, 1, 1, 0), [0.5]);
  assert.deepEqual(cubicBezierExtrema(0, 1, 2, 3), []);
  const close = (a, b) => Math.abs(a - b) < 1e-9;
  // A hump: nodes at y 50, handles pulling to y 0; the curve's top is at y 12.5.
  const hump = pathGeometryBounds([{ nodes: [{ x: 0, y: 50, outY: -50 }, { x: 100, y: 50, inY: -50 }], closed: false }]);
  assert.ok(close(hump.top, 12.5) && close(hump.bottom, 50) && close(hump.left, 0) && close(hump.right, 100), JSON.stringify(hump));
  // The closing segment counts for closed subpaths only.
  const open = pathGeometryBounds([{ nodes: [{ x: 0, y: 0 }, { x: 10, y: 0, outY: 40 }, { x: 10, y: 10 }], closed: false }]);
  const closed = pathGeometryBounds([{ nodes: [{ x: 0, y: 0, inX: -40 }, { x: 10, y: 0 }, { x: 10, y: 10 }], closed: true }]);
  assert.ok(open.bottom > 10 && open.left === 0);
  assert.ok(closed.left < 0);
  assert.equal(pathGeometryBounds([]), null);
  assert.equal(pathGeometryBounds([{ nodes: [] }]), null);
});

test('connector routes, local points and stored ends', () => {
  const elbow = connectorRoutePoints({ x: 0, y: 0 }, { x: 100, y: 40 }, 'elbow');
  assert.deepEqual(elbow, [{ x: 0, y: 0 }, { x: 50, y: 0 }, { x: 50, y: 40 }, { x: 100, y: 40 }]);
  assert.deepEqual(connectorRoutePoints({ x: 0, y: 0 }, { x: 40, y: 100 }, 'elbow'),
    [{ x: 0, y: 0 }, { x: 0, y: 50 }, { x: 40, y: 50 }, { x: 40, y: 100 }]);
  assert.equal(connectorRoutePoints({ x: 0, y: 0 }, { x: 40, y: 100 }, 'straight').length, 2);
  const connector = { type: 'connector', width: 200, height: 40, content: { startX: 0, startY: 0, endX: 50, endY: 100, routing: 'elbow' } };
  assert.deepEqual(connectorLocalPoints(connector), { start: { x: 0, y: 0 }, end: { x: 100, y: 40 } });
  assert.equal(connectorPathD(connector), 'M 0 0 L 50 0 L 50 40 L 100 40');
  assert.deepEqual(connectorLocalPoints({ width: 100, height: 10, content: {} }), { start: { x: 3, y: 5 }, end: { x: 97, y: 5 } });
  const free = { type: 'connector', content: {} };
  setConnectorAbsoluteEndpoints(free, { x: 10, y: 100 }, { x: 110, y: 105 });
  assert.deepEqual([free.x, free.y, free.width, free.height, free.rotation], [10, 92.5, 100, 20, 0]);
  assert.deepEqual([free.content.startX, free.content.startY, free.content.endX, free.content.endY], [0, 37.5, 100, 62.5]);
});

test('attached connectors follow anchors on visual bounds; same-object ends stay', () => {
  const a = { id: 'a', type: 'shape', x: 0, y: 0, width: 100, height: 100 };
  const b = { id: 'b', type: 'shape', x: 300, y: 0, width: 100, height: 100 };
  const c = { id: 'c', type: 'connector', x: 0, y: 0, width: 20, height: 20, content: { fromId: 'a', toId: 'b' } };
  assert.equal(syncConnectorGeometry(c, [a, b, c]), true);
  assert.deepEqual(c.content.fromAnchor, { side: 'right', t: 50 });
  assert.deepEqual(c.content.toAnchor, { side: 'left', t: 50 });
  assert.deepEqual([c.x, c.y, c.width, c.height], [100, 40, 200, 20]);
  // A rotated target: the anchor lies on its visual (rotated) bounds.
  b.rotation = 45;
  syncConnectorGeometry(c, [a, b, c]);
  const half = (100 * Math.SQRT2) / 2;
  assert.ok(Math.abs(c.x + c.width - (350 - half)) < 1e-9);
  const same = { id: 's', type: 'connector', x: 5, y: 6, width: 50, height: 20, content: { fromId: 'a', toId: 'a' } };
  assert.equal(syncConnectorGeometry(same, [a, same]), false);
  assert.deepEqual([same.x, same.y], [5, 6]);
  // Snapping: the grown bounds depend on the zoom.
  const objects = [a, b];
  assert.equal(connectorSnapTargetAtPoint({ x: 110, y: 50 }, c, objects, '', 1), a);
  assert.equal(connectorSnapTargetAtPoint({ x: 120, y: 50 }, c, objects, '', 1), null);
  assert.equal(connectorSnapTargetAtPoint({ x: 125, y: 50 }, c, objects, '', 0.5), a);
  assert.equal(connectorSnapTargetAtPoint({ x: 50, y: 50 }, c, objects, 'a', 1), null);
});

test('fitting a line box to its stroke keeps the line centred', () => {
  const line = { type: 'line', y: 100, height: 3, style: { lineWidth: 9 } };
  assert.equal(fitSimpleLineObjectToStroke(line), true);
  assert.deepEqual([line.y, line.height], [97, 9]);
  assert.equal(fitSimpleLineObjectToStroke(line), false);
  assert.equal(fitSimpleLineObjectToStroke({ type: 'shape', height: 3, style: { lineWidth: 9 } }), false);
});

test('gradient handle geometry', () => {
  const linear = linearGradientCanvasPoints({ width: 200, height: 100, style: { gradientAngle: 90 } });
  assert.deepEqual([linear.start, linear.end], [{ x: 0, y: 50 }, { x: 200, y: 50 }]);
  const diagonal = linearGradientCanvasPoints({ width: 200, height: 100, style: { gradientAngle: 45 } });
  assert.ok(Math.abs(diagonal.reach - 50 / Math.SQRT1_2) < 1e-9);
  const down = linearGradientCanvasPoints({ width: 200, height: 100, style: { gradientAngle: 180 } });
  assert.ok(Math.abs(down.start.y) < 1e-9 && Math.abs(down.end.y - 100) < 1e-9);
  const circle = radialGradientCanvasGeometry({ width: 200, height: 100, style: { gradientCenterX: 0, gradientCenterY: 0 } });
  assert.ok(Math.abs(circle.rx - Math.hypot(200, 100)) < 1e-9);
  assert.equal(radialGradientCanvasGeometry({ width: 200, height: 100, style: { gradientCustomSize: true, gradientRadiusX: 50 } }).rx, 50);
  const ellipse = radialGradientCanvasGeometry({ width: 200, height: 100, style: { gradientShape: 'ellipse' } });
  assert.deepEqual([ellipse.rx, ellipse.ry], [140, 70]);
  const diamond = angularGradientCanvasGeometry({ width: 50, height: 50, style: { gradientAngle: 90 } });
  assert.equal(diamond.radius, 24);
  assert.ok(Math.abs(diamond.end.x - 49) < 1e-9 && Math.abs(diamond.end.y - 25) < 1e-9);
});
