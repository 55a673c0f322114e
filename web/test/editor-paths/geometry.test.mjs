// Path geometry without the page: Boolean operations on shapes give the expected outlines, node
// toggles and removal keep their rules, refitting keeps the outline where it was on the page, and
// shapes turn into the nodes of their outline.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { normalizePathContent, pathSubpathD } from '../../lib/core/path.js';
import { localBooleanPolygons, objectBooleanGeometry } from '../../lib/editor/paths/boolean-geometry.js';
import {
  booleanPathEligible, booleanResultParts, canBooleanPathSelection, editableSubpaths, fitPathGeometry, fitPathObjectToGeometry,
  localToPageTransform, nodeToPercent, nodeToPixels, pathGeometryBounds, removePathNodes, shapePercentSubpaths,
  simplifyPolyline, smoothFreehandNodes, toggleNodeCurve,
} from '../../lib/editor/paths/geometry.js';

const shape = (shapeType, x, y, width, height, extra = {}) => ({
  id: `s-${x}-${y}`, type: 'shape', x, y, width, height, rotation: 0, content: { shapeType }, style: {}, ...extra,
});
const geometryOf = (object) => objectBooleanGeometry(object, { x: object.x, y: object.y });
const resultBounds = (operation, objects) => {
  const parts = booleanResultParts(localBooleanPolygons(operation, objects.map(geometryOf)));
  return { parts, bounds: pathGeometryBounds(parts) };
};
const near = (actual, expected, tolerance, label) => assert.ok(Math.abs(actual - expected) <= tolerance, `${label}: ${actual} is not ${expected} ± ${tolerance}`);
const nearBox = (box, [left, top, right, bottom], tolerance, label) => {
  near(box.left, left, tolerance, `${label} left`);
  near(box.top, top, tolerance, `${label} top`);
  near(box.right, right, tolerance, `${label} right`);
  near(box.bottom, bottom, tolerance, `${label} bottom`);
};

describe('Boolean operations', () => {
  const a = shape('rectangle', 0, 0, 100, 100);
  const b = shape('rectangle', 50, 50, 100, 100);
  const c1 = shape('oval', 0, 0, 100, 100);
  const c2 = shape('oval', 50, 0, 100, 100);
  // The lens of two radius-50 circles 50 apart reaches 43.3 above and below the centre line.
  const lens = 50 - Math.sqrt(50 ** 2 - 25 ** 2);
  const cases = [
    ['union of two rectangles', 'union', [a, b], [0, 0, 150, 150], 1, 0.01],
    ['intersection of two rectangles', 'intersect', [a, b], [50, 50, 100, 100], 1, 0.01],
    ['first rectangle minus the second', 'subtract', [a, b], [0, 0, 100, 100], 1, 0.01],
    ['exclusion of two rectangles', 'exclude', [a, b], [0, 0, 150, 150], 2, 0.01],
    ['union of overlapping circles', 'union', [c1, c2], [0, 0, 150, 100], 1, 0.5],
    ['intersection of overlapping circles', 'intersect', [c1, c2], [50, lens, 100, 100 - lens], 1, 0.5],
  ];
  for (const [label, operation, operands, box, rings, tolerance] of cases) {
    test(label, () => {
      const { parts, bounds } = resultBounds(operation, operands);
      assert.equal(parts.length, rings);
      nearBox(bounds, box, tolerance, label);
      for (const part of parts) assert.equal(part.closed, true);
    });
  }

  test('a rectangle minus a hole in its middle keeps the hole as a later ring of the same polygon', () => {
    const { parts } = resultBounds('subtract', [shape('rectangle', 0, 0, 100, 100), shape('rectangle', 25, 25, 50, 50)]);
    assert.deepEqual(parts.map((p) => [p.hole, p.polygonIndex]), [[false, 0], [true, 0]]);
  });

  test('disjoint operands intersect to nothing', () => {
    const { parts, bounds } = resultBounds('intersect', [shape('rectangle', 0, 0, 10, 10), shape('rectangle', 50, 50, 10, 10)]);
    assert.deepEqual(parts, []);
    assert.equal(bounds, null);
  });

  test('rotation and flips place the geometry on the page', () => {
    const turned = shape('triangle', 0, 0, 200, 100, { rotation: 90 });
    const [[ring]] = geometryOf(turned);
    const xs = ring.map((p) => p[0]);
    const ys = ring.map((p) => p[1]);
    nearBox({ left: Math.min(...xs), top: Math.min(...ys), right: Math.max(...xs), bottom: Math.max(...ys) }, [50, -50, 150, 150], 1e-6, 'turned');
    const flipped = geometryOf(shape('triangle', 0, 0, 100, 100, { style: { flipY: true } }))[0][0];
    assert.ok(flipped.some((p) => Math.abs(p[0] - 50) < 1e-6 && Math.abs(p[1] - 100) < 1e-6), 'the apex is at the bottom');
  });

  test('curved results get smooth nodes; straight corners stay corners', () => {
    const { parts } = resultBounds('union', [c1, c2]);
    const nodes = parts[0].nodes;
    assert.ok(nodes.some((n) => n.smooth), 'smooth nodes along the arcs');
    assert.ok(nodes.filter((n) => !n.smooth).length >= 2, 'the two cusps stay corners');
    const square = resultBounds('union', [a, b]).parts[0].nodes;
    assert.equal(square.length, 8);
    assert.ok(square.every((n) => !n.smooth));
  });

  test('eligibility: unlocked shapes and closed paths of three or more nodes', () => {
    const closedPath = { type: 'path', content: { closed: true, nodes: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 50, y: 100 }] } };
    const openPath = { type: 'path', content: { closed: false, nodes: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 50, y: 100 }] } };
    assert.equal(booleanPathEligible(a), true);
    assert.equal(booleanPathEligible({ ...a, locked: true }), false);
    assert.equal(booleanPathEligible(closedPath), true);
    assert.equal(booleanPathEligible(openPath), false);
    assert.equal(booleanPathEligible({ type: 'text' }), false);
    assert.equal(canBooleanPathSelection([a]), false);
    assert.equal(canBooleanPathSelection([a, openPath]), false);
    assert.equal(canBooleanPathSelection([a, closedPath]), true);
  });
});

describe('nodes', () => {
  const square = () => [
    { x: 0, y: 0, inX: 0, inY: 0, outX: 0, outY: 0 }, { x: 60, y: 0, inX: 0, inY: 0, outX: 0, outY: 0 },
    { x: 60, y: 60, inX: 0, inY: 0, outX: 0, outY: 0 }, { x: 0, y: 60, inX: 0, inY: 0, outX: 0, outY: 0 },
  ];

  test('a corner becomes a curve with handles of ±(next − previous) / 6 and back', () => {
    const part = { nodes: square(), closed: true };
    toggleNodeCurve(part, 0);
    assert.deepEqual(part.nodes[0], { x: 0, y: 0, inX: -10, inY: 10, outX: 10, outY: -10, smooth: true });
    assert.match(pathSubpathD(part), /^M 0 0 C 10 -10 60 0 60 0 L 60 60 L 0 60 C 0 60 -10 10 0 0 Z$/);
    toggleNodeCurve(part, 0);
    assert.deepEqual(part.nodes[0], { x: 0, y: 0, inX: 0, inY: 0, outX: 0, outY: 0, smooth: false });
  });

  const removal = [
    ['two of three nodes of a closed triangle', true, 3, ['0:0', '0:1'], 0],
    ['one of four nodes of a closed path', true, 4, ['0:2'], 1],
    ['one of two nodes of an open path', false, 2, ['0:1'], 0],
    ['one of three nodes of an open path', false, 3, ['0:1'], 1],
  ];
  for (const [label, closed, count, keys, removed] of removal) {
    test(`removing ${label}`, () => {
      const content = { pathType: 'bezier', closed, nodes: square().slice(0, count) };
      assert.equal(removePathNodes(content, keys), removed);
      assert.equal(content.nodes.length, count - removed);
    });
  }

  test('a compound path removes from its subpaths, highest index first', () => {
    const content = { pathType: 'compound', closed: true, subpaths: [{ nodes: square(), closed: true }, { nodes: square(), closed: true }] };
    assert.equal(removePathNodes(content, ['1:0', '1:3']), 0, 'a closed subpath keeps at least three');
    assert.equal(removePathNodes(content, ['1:3', '0:1']), 2);
    assert.deepEqual(editableSubpaths(content).map((p) => p.nodes.map((n) => [n.x, n.y])), [
      [[0, 0], [60, 60], [0, 60]], [[0, 0], [60, 0], [60, 60]],
    ]);
  });
});

describe('refitting', () => {
  const pagePoints = (object) => {
    const toPage = localToPageTransform(object);
    return editableSubpaths(object.content)[0].nodes.map((n) => toPage([(n.x / 100) * object.width, (n.y / 100) * object.height]));
  };
  const cases = [
    ['unturned', 0, {}],
    ['turned by 30°', 30, {}],
    ['flipped and turned', 75, { flipX: true }],
  ];
  for (const [label, rotation, flips] of cases) {
    test(`a node dragged out of the box refits it and keeps the outline in place (${label})`, () => {
      const object = {
        x: 100, y: 50, width: 200, height: 100, rotation, style: { borderWidth: 4, ...flips },
        content: { pathType: 'bezier', closed: true, nodes: [{ x: 0, y: 0 }, { x: 150, y: 20 }, { x: 40, y: 100 }] },
      };
      const before = pagePoints(object);
      assert.equal(fitPathObjectToGeometry(object), true);
      assert.deepEqual([object.width, object.height], [304, 104]);
      const after = pagePoints(object);
      before.forEach((p, i) => {
        near(after[i][0], p[0], 0.01, `x of node ${i}`);
        near(after[i][1], p[1], 0.01, `y of node ${i}`);
      });
      assert.equal(fitPathGeometry(object), null, 'a fitted box stays');
    });
  }

  test('exact bounds of a curve include its extrema, not its control points', () => {
    const bounds = pathGeometryBounds([{ nodes: [{ x: 0, y: 0, outX: 0, outY: -40 }, { x: 100, y: 0, inX: 0, inY: -40 }], closed: false }]);
    nearBox(bounds, [0, -30, 100, 0], 1e-9, 'arch');
  });
});

describe('shapes as nodes and serialisation', () => {
  test('outlines of shapes', () => {
    assert.equal(shapePercentSubpaths(shape('rectangle', 0, 0, 200, 100))[0].nodes.length, 4);
    assert.equal(shapePercentSubpaths(shape('rectangle', 0, 0, 200, 100, { style: { radius: 20 } }))[0].nodes.length, 8);
    const oval = shapePercentSubpaths(shape('oval', 0, 0, 100, 100))[0].nodes;
    assert.equal(oval.length, 4);
    assert.ok(oval.every((n) => n.smooth));
    assert.equal(shapePercentSubpaths(shape('star', 0, 0, 100, 100))[0].nodes.length, 10);
    assert.equal(shapePercentSubpaths(shape('heart', 0, 0, 100, 100))[0].nodes.length, 6);
  });

  test('percent and pixel nodes round-trip and a Boolean result survives normalisation', () => {
    const node = { x: 25, y: 50, inX: -5, inY: 0, outX: 5, outY: 2.5, smooth: true };
    const px = nodeToPixels(node, 200, 80);
    assert.deepEqual(px, { x: 50, y: 40, inX: -10, inY: 0, outX: 10, outY: 2, smooth: true });
    assert.deepEqual(nodeToPercent(px, 0, 0, 200, 80), node);
    const parts = booleanResultParts(localBooleanPolygons('subtract', [geometryOf(shape('rectangle', 0, 0, 100, 100)), geometryOf(shape('rectangle', 25, 25, 50, 50))]));
    const content = normalizePathContent(JSON.parse(JSON.stringify({
      pathType: 'compound', subpaths: parts.map((p) => ({ ...p, nodes: p.nodes.map((n) => nodeToPercent(n, 0, 0, 100, 100)) })),
    })));
    assert.equal(content.closed, true);
    assert.deepEqual(content.subpaths.map((s) => [s.nodes.length, s.hole]), [[4, false], [4, true]]);
  });

  test('freehand points are simplified and smoothed', () => {
    const line = Array.from({ length: 50 }, (_, i) => ({ x: i * 2, y: i % 2 ? 0.5 : 0 }));
    const kept = simplifyPolyline(line, 1.5);
    assert.deepEqual(kept.map((p) => p.x), [0, 98]);
    const nodes = smoothFreehandNodes([{ x: 0, y: 0 }, { x: 60, y: 30 }, { x: 120, y: 0 }]);
    assert.deepEqual(nodes.map((n) => [n.inX, n.inY, n.outX, n.outY, n.smooth]), [[0, 0, 10, 5, false], [-20, 0, 20, 0, true], [-10, 5, 0, 0, false]]);
  });
});
