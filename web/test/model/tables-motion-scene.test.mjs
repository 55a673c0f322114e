import test from 'node:test';
import assert from 'node:assert/strict';
import {
  normalizeTableTrackSizes, normalizeTableContent, resizeTableContent, tableNextVisibleCell, tableArrowVisibleCell,
  expandTableBoundsForMerges, tableCellIsCovered, tableResolvedCellStyle, parseMotionPathPoints, serializeMotionPathPoints,
  normalizeMotionPathAnimation, sampleMotionPath, motionPathSvgD, pageNumberHtml, pageNumberForIndex, setModelState,
  currentSlide, assignedMasterPage, visibleMasterObjectsForSlide, slideObjectsForRender, editingMasterPage,
  ensureActiveMasterPage, canvasMasterPage, absolutePosition, allMasterObjectEntries,
} from '../../lib/model/index.js';

const sum = (list) => list.reduce((a, b) => a + b, 0);

test('track sizes sum to 100 and are a fixed point', () => {
  const cases = [[[1, 3], 2], [[1, 1, 1], 3], [[0.1, 1000], 2], [['x', 2, null], 3], [[], 4], [[5, 5, 5, 5, 5], 2], [[-4, 1e300], 2]];
  for (const [values, count] of cases) {
    const once = normalizeTableTrackSizes(values, count);
    assert.equal(once.length, count);
    assert.ok(Math.abs(sum(once) - 100) <= 0.01, JSON.stringify(values));
    assert.ok(once.every((v) => v >= 0.1));
    assert.deepEqual(normalizeTableTrackSizes(once, count), once, JSON.stringify(values));
  }
  assert.deepEqual(normalizeTableTrackSizes([1, 3], 2), [25, 75]);
  assert.deepEqual(normalizeTableTrackSizes([2, 'x'], 2), [50, 50]);
});

test('resizing keeps relative sizes and cuts merges', () => {
  const content = normalizeTableContent({
    rows: 2, columns: 2, columnWidths: [20, 80], cells: [['a', 'b'], ['c', 'd']],
    mergedCells: [{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }],
  });
  resizeTableContent(content, 1, 3);
  assert.deepEqual(content.columnWidths, [13.3333, 53.3333, 33.3333]);
  assert.deepEqual(content.cells, [['a', 'b', '']]);
  assert.deepEqual(content.mergedCells, [{ row: 0, column: 0, rowSpan: 1, columnSpan: 2 }]);
});

test('cell moves skip covered cells and wrap around', () => {
  const content = normalizeTableContent({ rows: 3, columns: 3, mergedCells: [{ row: 0, column: 1, rowSpan: 2, columnSpan: 2 }] });
  assert.equal(tableCellIsCovered(content, 1, 2), true);
  assert.equal(tableCellIsCovered(content, 0, 1), false);
  assert.deepEqual(tableNextVisibleCell(content, 0, 0, 1), { row: 0, column: 1 });
  assert.deepEqual(tableNextVisibleCell(content, 1, 2, 1), { row: 1, column: 0 });
  assert.deepEqual(tableNextVisibleCell(content, 0, 0, -1), { row: 2, column: 2 });
  assert.deepEqual(tableArrowVisibleCell(content, 0, 0, 'ArrowRight'), { row: 0, column: 1 });
  assert.deepEqual(tableArrowVisibleCell(content, 1, 2, 'ArrowRight'), { row: 0, column: 0 });
  assert.deepEqual(tableArrowVisibleCell(content, 0, 2, 'ArrowDown'), { row: 2, column: 1 });
  assert.deepEqual(tableArrowVisibleCell(content, 0, 0, 'ArrowUp'), { row: 2, column: 0 });
  assert.deepEqual(expandTableBoundsForMerges(content, { rowStart: 1, rowEnd: 2, columnStart: 0, columnEnd: 1 }),
    { rowStart: 0, rowEnd: 2, columnStart: 0, columnEnd: 2, rowCount: 3, columnCount: 3 });
});

test('cell styles: header row look, overrides on top', () => {
  const table = {
    style: { color: '#111111', headerColor: '#222222', cellPadding: 99, borderWidth: 3, fontWeight: '300' },
    content: normalizeTableContent({ rows: 2, columns: 1, cellStyles: [[], [{ paddingTop: 4, color: '#333333' }]] }),
  };
  const header = tableResolvedCellStyle(table, 0, 0);
  assert.deepEqual([header.color, header.background, header.fontWeight, header.paddingTop, header.borderLeftWidth],
    ['#222222', '#eef4f1', '700', 80, 3]);
  const body = tableResolvedCellStyle(table, 1, 0);
  assert.deepEqual([body.color, body.background, body.fontWeight, body.paddingTop, body.paddingLeft, body.verticalAlign],
    ['#333333', '#ffffff', '300', 4, 80, 'middle']);
});

test('motion paths: parsing, storage form, sampling and SVG data', () => {
  assert.deepEqual(parseMotionPathPoints(' 10, 20 \n\nnope\n1.234,x; -5 , 7.005'), [{ x: 10, y: 20 }, { x: 1.234, y: 0 }, { x: -5, y: 7.005 }]);
  assert.equal(serializeMotionPathPoints([{ x: 1.234, y: -0.001 }, { x: 1e21, y: 2 }]), '1.23, 0\n1e+21, 2');
  const motion = normalizeMotionPathAnimation({ points: '1,2;3,4', curve: 'wavy', duration: 0, delay: 100 });
  assert.deepEqual(motion, { points: '1, 2\n3, 4', curve: 'smooth', duration: 0.05, delay: 60 });
  assert.deepEqual(normalizeMotionPathAnimation(motion), motion);
  assert.deepEqual(sampleMotionPath('10, 0', 'smooth'), [{ x: 0, y: 0 }, { x: 10, y: 0 }]);
  const smooth = sampleMotionPath('10, 0\n20, 10', 'smooth', 4);
  assert.equal(smooth.length, 9);
  assert.deepEqual(smooth[4], { x: 10, y: 0 });
  assert.deepEqual(smooth[8], { x: 20, y: 10 });
  assert.equal(sampleMotionPath('10, 0\n20, 10', 'linear').length, 3);
  assert.equal(motionPathSvgD('10, 0\n20, 10', 'smooth', { x: 100, y: 50 }), 'M 100 50 Q 100 50 105 50 Q 110 50 115 55 T 120 60');
  assert.equal(motionPathSvgD('10, 0', 'smooth', { x: 1, y: 1 }), 'M 1 1 L 11 1');
  assert.equal(motionPathSvgD('', 'linear'), '');
});

test('page numbers replace the template text', () => {
  assert.equal(pageNumberForIndex(-3), '1');
  assert.equal(pageNumberForIndex(4.4), '5');
  assert.equal(pageNumberHtml(2), '<p>3</p>');
  assert.equal(pageNumberHtml(0, '<p style="color:red"><b>Page</b> <i>#</i></p>'), '<p style="color:red"><b>1</b> <i></i></p>');
  assert.equal(pageNumberHtml(9, '<div><br></div>'), '<div><br>10</div>');
  assert.equal(pageNumberHtml(0, '<p onclick="x">n<script>y</script></p>'), '<p>1</p>');
});

test('scene accessors follow the editor state', () => {
  const main = { id: 'm', objects: [{ id: 'a' }, { id: 'b' }], topObjects: [{ id: 't' }] };
  const other = { id: 'm2', objects: [], topObjects: [] };
  const slide1 = {
    id: 's1', masterPageId: 'm', objects: [
      { id: 'own', x: 5, y: 6, masterOverrideScope: '' },
      { id: 'copy', masterOverrideOf: 'a', masterOverrideMasterPageId: 'm', masterOverrideScope: 'master' },
    ],
  };
  const slide2 = { id: 's2', masterPageId: 'none', objects: [] };
  const project = { master: main, masterPages: [other], slides: [slide1, slide2] };
  setModelState({ project, currentSlideId: 'missing', activeMasterId: '', activeScope: 'slide' });
  assert.equal(currentSlide(), slide1);
  assert.equal(assignedMasterPage(slide2), null);
  assert.equal(assignedMasterPage({ masterPageId: 'gone' }), main);
  assert.deepEqual(visibleMasterObjectsForSlide(main, slide1).map((o) => o.id), ['b']);
  assert.deepEqual(visibleMasterObjectsForSlide(main, slide1, 'masterTop').map((o) => o.id), ['t']);
  assert.deepEqual(slideObjectsForRender(slide1).map((o) => o.id), ['own']);
  assert.deepEqual(slideObjectsForRender(slide1, 'master').map((o) => o.id), ['copy']);
  assert.deepEqual(slideObjectsForRender(slide2, 'master'), []);
  assert.equal(editingMasterPage(), main);
  setModelState({ activeMasterId: 'm2', activeScope: 'master', currentSlideId: 's2' });
  assert.equal(canvasMasterPage(), other);
  setModelState({ activeMasterId: '' });
  assert.equal(ensureActiveMasterPage(), main);
  assert.deepEqual(allMasterObjectEntries().map((e) => [e.object.id, e.scope, e.masterPage.id]),
    [['a', 'master', 'm'], ['b', 'master', 'm'], ['t', 'masterTop', 'm']]);
  assert.deepEqual(absolutePosition({ x: 1, y: 2, parentId: 'own' }, slide1.objects), { x: 6, y: 8 });
  setModelState({ project: null, currentSlideId: '', activeMasterId: '', activeScope: 'slide' });
  assert.equal(currentSlide(), null);
});
