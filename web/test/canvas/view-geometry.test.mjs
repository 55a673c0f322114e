// Viewport, rulers, measurement units and page geometry: zoom clamping and zoom-dependent sizes, ruler
// steps and ticks, fitting, unit conversions, facing pages, margins, bleed and columns, drawing order.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clampZoom, fitZoomFor, zoomCustomProperties } from '../../lib/editor/canvas/viewport.js';
import { rulerMajorStep, rulerRenderKey, rulerTicks } from '../../lib/editor/canvas/rulers.js';
import { formatMeasurement, measurementToPx, pxToMeasurement } from '../../lib/editor/canvas/units.js';
import {
  columnFrameGeometry, documentBleedBounds, documentColumnLayout, effectivePageMargins, pageSideForIndex, pageSpreadInfo,
} from '../../lib/editor/canvas/page-geometry.js';
import { formulaBoxFromNatural } from '../../lib/editor/canvas/formula.js';
import { sortedByZ } from '../../lib/editor/canvas/thumbnails.js';

const project = (settings = {}, slides = 4) => ({
  settings: { width: 1280, height: 720, ...settings },
  slides: Array.from({ length: slides }, (_, i) => ({ id: `s${i}` })),
});

test('zoom is clamped to 25..500 % and keeps its value for non-numbers', () => {
  for (const [value, current, expected] of [[0.2, 1, 0.25], [6, 1, 5], [1.5, 1, 1.5], ['x', 0.8, 0.8], [null, 0.8, 0.8], ['2', 1, 2]]) {
    assert.equal(clampZoom(value, current), expected, String(value));
  }
});

test('chrome sizes follow the inverse zoom', () => {
  const at2 = zoomCustomProperties(2, { width: 1280, height: 720 });
  assert.equal(at2['--veska-ui-handle-size'], '4.5px');
  assert.equal(at2['--veska-ui-rotation-top'], '-14.5px');
  assert.equal(at2['--canvas-ui-42'], '21px');
  assert.equal(at2['--canvas-display-w'], '2560px');
  const atQuarter = zoomCustomProperties(0.25, { width: 1280, height: 720 });
  assert.equal(atQuarter['--veska-ui-selection-stroke'], '6px');
  assert.equal(atQuarter['--canvas-ui-1'], '4px');
  assert.equal(atQuarter['--canvas-display-h'], '180px');
  assert.equal(Object.keys(atQuarter).filter((key) => key.startsWith('--canvas-ui-')).length, 21);
});

test('ruler steps and ticks', () => {
  for (const [zoom, major] of [[1, 100], [0.25, 500], [5, 20], [0.75, 100], [0.1, 1000], [0.05, 1000], [2, 50]]) {
    assert.equal(rulerMajorStep(zoom), major, `zoom ${zoom}`);
  }
  const ticks = rulerTicks(1280, 1);
  assert.equal(ticks.length, 65);
  assert.deepEqual(ticks.slice(0, 6).map((t) => t.major), [true, false, false, false, false, true]);
  assert.deepEqual(ticks.filter((t) => t.label).map((t) => t.label).slice(-2), ['1100', '1200']);
  assert.equal(ticks[ticks.length - 1].label, '', 'no label at the page size');
  assert.equal(rulerTicks(720, 0.5)[1].position, 20);
  assert.notEqual(rulerRenderKey('x', 1280, 720, 1), rulerRenderKey('x', 1280, 720, 1.5));
  assert.equal(rulerRenderKey('x', 1280, 720, 1.001), rulerRenderKey('x', 1280, 720, 1.004));
});

test('fit zoom: the rulers\' room, gutter and facing-page spreads', () => {
  const single = project();
  assert.equal(fitZoomFor(1332, 772, single), 1);
  assert.equal(fitZoomFor(1332, 772, project({ pageLayout: { facingPages: true } })), 0.5);
  assert.equal(fitZoomFor(10, 10, single), 0.25);
});

test('measurement units', () => {
  const inch = { settings: { measurementUnit: 'inch' } };
  const mm = { settings: { measurementUnit: 'mm' } };
  assert.equal(formatMeasurement(96, {}, inch), '1');
  assert.equal(formatMeasurement(10, {}, mm), '2.65');
  assert.equal(formatMeasurement(10, { suffix: true }, mm), '2.65 mm');
  assert.equal(formatMeasurement(100, { suffix: true }, inch), '1.042 in');
  assert.equal(formatMeasurement(12.345, {}, { settings: { measurementUnit: 'furlong' } }), '12.35');
  assert.equal(pxToMeasurement(96, inch), 1);
  assert.equal(measurementToPx('2', 0, inch), 192);
  assert.ok(Math.abs(measurementToPx('25,4', 0, mm) - 96) < 1e-9);
  assert.equal(measurementToPx('abc', 40, mm), 40);
  assert.equal(measurementToPx('', 40, mm), 40);
});

test('facing pages: sides and spreads', () => {
  const right = project({ pageLayout: { facingPages: true, firstPageSide: 'right' } }, 4);
  assert.deepEqual([0, 1, 2, 3].map((i) => pageSideForIndex(i, right)), ['right', 'left', 'right', 'left']);
  assert.equal(pageSpreadInfo(0, right).companionIndex, -1);
  assert.deepEqual(pageSpreadInfo(1, right), { side: 'left', leftIndex: 1, rightIndex: 2, companionIndex: 2 });
  assert.deepEqual(pageSpreadInfo(2, right), { side: 'right', leftIndex: 1, rightIndex: 2, companionIndex: 1 });
  assert.equal(pageSpreadInfo(3, right).companionIndex, -1, 'the last left page has no right page');
  const left = project({ pageLayout: { facingPages: true, firstPageSide: 'left' } }, 3);
  assert.deepEqual(pageSpreadInfo(0, left), { side: 'left', leftIndex: 0, rightIndex: 1, companionIndex: 1 });
  assert.equal(pageSideForIndex(2, project()), 'single');
  assert.equal(pageSpreadInfo(2, project()).companionIndex, -1);
});

test('margins, bleed and columns', () => {
  const margins = { top: 10, bottom: -5, left: 20, right: 30, inside: 50, outside: 15 };
  const facing = project({ margins, pageLayout: { facingPages: true } });
  assert.deepEqual(effectivePageMargins(1, facing), { top: 10, bottom: 0, left: 15, right: 50 });
  assert.deepEqual(effectivePageMargins(2, facing), { top: 10, bottom: 0, left: 50, right: 15 });
  assert.deepEqual(effectivePageMargins(1, project({ margins })), { top: 10, bottom: 0, left: 20, right: 30 });
  const noInside = project({ margins: { left: 20, right: 30 }, pageLayout: { facingPages: true } });
  assert.deepEqual(effectivePageMargins(1, noInside), { top: 0, bottom: 0, left: 30, right: 20 });
  assert.deepEqual(documentBleedBounds(project({ bleed: { top: 9, right: 9, bottom: 9, left: -3 } })),
    { left: 0, top: -9, right: 1289, bottom: 729, width: 1289, height: 738 });
  const two = project({ margins: { left: 40, right: 40, top: 30, bottom: 20 }, layout: { columns: 2, gutter: 24 } });
  assert.deepEqual(columnFrameGeometry(two), [{ x: 40, y: 30, width: 588, height: 670 }, { x: 652, y: 30, width: 588, height: 670 }]);
  assert.equal(documentColumnLayout(project({ layout: { columns: 40 } })).count, 12);
  assert.equal(documentColumnLayout(project({ layout: { columns: 3, gutter: 5000 } })).gutter, 640);
  assert.equal(documentColumnLayout(project({ layout: { columns: 1, gutter: 50 } })).gutter, 0);
  assert.equal(documentColumnLayout(project({ margins: { left: 2000, right: 50 }, layout: { columns: 2 } })).innerWidth, 0);
});

test('formula boxes from the natural size', () => {
  assert.deepEqual(formulaBoxFromNatural(10, 5, 1280, 720), { width: 36, height: 29 });
  assert.deepEqual(formulaBoxFromNatural(100.2, 40.1, 1280, 720), { width: 125, height: 65 });
  assert.deepEqual(formulaBoxFromNatural(5000, 2000, 1280, 720), { width: 1280, height: 720 });
  assert.deepEqual(formulaBoxFromNatural(0, 0, 20, 10), { width: 36, height: 28 });
});

test('drawing order: by z, equal z in list order, a missing or odd z as 0; the list itself untouched', () => {
  const o = (id, z) => (z === undefined ? { id } : { id, z });
  for (const [zs, expected] of [
    [[0, 1, 1, 5], 'abcd'],             // already in order
    [[2, 1, undefined, 1], 'cbda'],     // ties keep their list order
    [[1, 'x', -1, null], 'cbda'],       // 'x' and null count as 0
    [[3, 3, 3, 2], 'dabc'],
    [[Infinity, 0, NaN, -2], 'dabc'],   // non-finite counts as 0
  ]) {
    const list = zs.map((z, i) => o('abcd'[i], z));
    const before = [...list];
    const sorted = sortedByZ(list);
    assert.equal(sorted.map((x) => x.id).join(''), expected, JSON.stringify(zs));
    assert.notEqual(sorted, list, 'a new array');
    assert.deepEqual(list, before, 'the list keeps its order');
  }
  assert.deepEqual(sortedByZ(null), []);
});
