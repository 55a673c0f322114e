// The pure parts of the object builders and of navigation: text sanitising and page numbers,
// table merges and cell styles, link targets, vector geometry, connector routing, slide layers and
// navigation targets.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pathSubpathD } from '../../lib/core/path.js';
import { normalizeProject } from '../../lib/player/normalize.js';
import {
  dynamicPageNumberRichHtml, interpolateRichText, sanitizeFormulaMathml, sanitizeRichTextHtml,
} from '../../lib/player/richtext.js';
import { resolveActionLink, safeActionTarget, safeEmailUrl, safeFileTarget, safeWebUrl } from '../../lib/player/links.js';
import { runtimeTableCellStyle, runtimeTableCovered, runtimeTableMerge } from '../../lib/player/tables.js';
import {
  cornerRadiusCss, lineBarStyle, roundedRectanglePathD, runtimeConnectorGeometry, runtimeConnectorPath, shapeOutline, strokeDashArray,
} from '../../lib/player/vector-geometry.js';
import { objectsContaining, relativeTarget, resolveSlideTarget, slideLayers } from '../../lib/player/slide-plan.js';

test('rich text keeps only the allowed tags, attributes, link targets and style properties', () => {
  const cases = [
    ['<p onclick="go()">Hi<script>y</script></p>', '<p>Hiy</p>'],
    ['<a href="javascript:alert(1)">a</a><a href="//evil.example">b</a><a href=" ">c</a>', '<a>a</a><a>b</a><a href=" ">c</a>'],
    ['<a href="https://x.example/" target="_top">d</a>', '<a href="https://x.example/">d</a>'],
    ['<a href="#top" target="_blank">e</a>', '<a href="#top" target="_blank" rel="noopener noreferrer">e</a>'],
    ['<span style="color: red; position: absolute; font-size: <b>">x</span>', '<span style="color:red">x</span>'],
    ['<img src=x onerror=alert(1)><font face="Lora" color="red" onclick="x">f</font><!-- c -->', '<font face="Lora" color="red">f</font>'],
  ];
  for (const [input, expected] of cases) assert.equal(sanitizeRichTextHtml(input), expected, input);
  assert.equal(interpolateRichText('<b>a</b>b', (t) => t.toUpperCase()), '<b>A</b>B');
});

test('dynamic page numbers keep the first run\'s formatting', () => {
  assert.equal(dynamicPageNumberRichHtml('', 3), '<p>3</p>');
  assert.equal(dynamicPageNumberRichHtml('<p><b> </b><i>word</i><u>more</u></p>', 7), '<p><b> </b><i>7</i><u></u></p>');
  assert.equal(dynamicPageNumberRichHtml('<p><b> </b></p>', 2), '<p><b>2</b></p>', 'a blank-only template takes its first text node');
});

test('formula MathML: first math element only, nothing that loads or runs', () => {
  assert.equal(sanitizeFormulaMathml('no math here'), '');
  assert.equal(
    sanitizeFormulaMathml('x<math onclick="a" style="color:red"><mi href="h">a</mi><script>b</script><img src="y"></math><math><mn>2</mn></math>'),
    '<math><mi>a</mi></math>',
  );
});

test('table merges and cell styles', () => {
  const content = { mergedCells: [{ row: 1, column: 0, rowSpan: 2, columnSpan: 2 }] };
  assert.deepEqual(runtimeTableMerge(content, 2, 1), content.mergedCells[0]);
  assert.deepEqual([runtimeTableCovered(content, 1, 0), runtimeTableCovered(content, 2, 1), runtimeTableCovered(content, 0, 0)], [false, true, false]);
  const object = {
    style: { headerBackground: '#000000', color: '#333333', borderWidth: 2, cellPadding: 4 },
    content: { cellStyles: [[{ borderLeftWidth: 0, background: '#ff0000' }]] },
  };
  const header = runtimeTableCellStyle(object, 0, 0, true, { fontFamily: '"Inter"', fontSize: 18 });
  assert.deepEqual([header.background, header.color, header.fontWeight, header.paddingTop], ['#ff0000', '#333333', '700', 4]);
  assert.deepEqual([header.borderLeftWidth, header.borderLeftStyle, header.borderTopStyle], [0, 'none', 'solid']);
  const body = runtimeTableCellStyle(object, 1, 1, false, { fontFamily: '"Inter"', fontSize: 18 });
  assert.deepEqual([body.background, body.fontWeight, body.verticalAlign], ['#ffffff', '400', 'middle']);
});

test('link targets and which links are live', () => {
  assert.equal(safeWebUrl(' https://Example.com/a b '), 'https://example.com/a%20b');
  for (const refused of ['http://', '/relative', 'ftp://x.example', 'javascript:alert(1)', 'mailto:a@b.example']) assert.equal(safeWebUrl(refused), '', refused);
  assert.equal(safeEmailUrl('mailto:ana@example.com'), 'mailto:ana@example.com');
  assert.equal(safeEmailUrl('mailto:ana'), '');
  assert.equal(safeEmailUrl('mailto:ana@example.com\r\nBcc: x@y'), '');
  assert.deepEqual(['notes/a.pdf', 'file:///tmp/a.pdf', 'C:\\a.pdf', 'https://x.example'].map(safeFileTarget), ['notes/a.pdf', 'file:///tmp/a.pdf', '', '']);
  assert.equal(safeActionTarget('slide', ' s2 '), 's2');
  assert.equal(safeActionTarget('phone', '123'), '');
  const cases = [
    [{ action: 'hide' }, { live: true, command: true }],
    [{ type: 'web', target: 'javascript:alert(1)' }, { live: false, command: false }],
    [{ type: 'WEB', target: 'https://x.example' }, { live: true, command: false }],
    [{ type: 'slide', target: 'slide-2', action: 'Show' }, { live: true, command: false }],
    [{ type: 'web' }, { live: false, command: false }],
  ];
  for (const [link, expected] of cases) {
    const r = resolveActionLink(link);
    assert.deepEqual({ live: r.live, command: r.command }, expected, JSON.stringify(link));
  }
  assert.equal(resolveActionLink({ type: 'web', target: 'https://x.example' }).action, 'show');
  assert.equal(resolveActionLink(null), null);
});

test('vector geometry: dashes, corner radii, outlines and the line bar', () => {
  assert.equal(strokeDashArray('dotted', 10), '0.6 18');
  assert.equal(strokeDashArray('dashed', 1), '8 5');
  assert.equal(strokeDashArray('solid', 4), '');
  assert.equal(cornerRadiusCss({ radius: 5, radiusTR: -3 }, 0), '5px 0px 5px 5px');
  assert.equal(cornerRadiusCss({}, 0, true), '50%');
  // 300 x 180 with radii of 200: every radius scaled by 0.45 (90 px: 30 % across, 50 % down).
  const pill = roundedRectanglePathD({ radius: 200 }, { width: 300, height: 180 });
  assert.match(pill, /^M 30 0 L 70 0 C /);
  assert.match(pill, / 100 50 /);
  assert.equal(roundedRectanglePathD({ radius: 0 }, { width: 300, height: 180 }), 'M 0 0 L 100 0 L 100 100 L 0 100 L 0 0 Z');
  assert.equal(roundedRectanglePathD({ radius: 0.00001 }, { width: 300, height: 180 }), pathSubpathD({ nodes: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }], closed: true }));
  assert.equal(shapeOutline('star').tag, 'polygon');
  assert.equal(shapeOutline('heart').curved, true);
  assert.equal(shapeOutline('blob'), null);
  assert.equal(lineBarStyle({ lineStyle: 'dotted', lineWidth: 10 }).backgroundSize, '23.5px 10px');
  assert.match(lineBarStyle({ lineStyle: 'dashed', lineWidth: 2, color: '#ff0000' }).backgroundImage, /#ff0000 8px, transparent 8px, transparent 13px/);
});

test('connectors attach to their objects and route straight or with an elbow', () => {
  const left = { id: 'l', x: 0, y: 0, width: 100, height: 100 };
  const right = { id: 'r', x: 300, y: 40, width: 100, height: 100 };
  const connector = (content) => ({ id: 'c', x: 10, y: 10, width: 50, height: 50, content });
  const objects = [left, right];
  assert.equal(runtimeConnectorGeometry(connector({ fromId: 'l', toId: 'l' }), objects), null);
  assert.equal(runtimeConnectorGeometry(connector({ fromId: 'x', toId: 'y' }), objects), null);
  const g = runtimeConnectorGeometry(connector({ fromId: 'l', toId: 'r' }), objects);
  // starts on the left object's right side at the right object's centre height (90), ends on the
  // right object's left side at the left object's centre height (50).
  assert.deepEqual({ x: g.x, y: g.y, width: g.width, height: g.height }, { x: 100, y: 50, width: 200, height: 40 });
  assert.deepEqual([g.startX, g.startY, g.endX, g.endY], [0, 100, 100, 0]);
  const pinned = runtimeConnectorGeometry(connector({ fromId: 'l', fromAnchor: { side: 'bottom', t: 50 } }), objects);
  // the free end keeps its stored point (58.5, 35); the start is the middle of the bottom side (50, 100),
  // and the 8.5 px wide span grows to 20 px around its middle.
  assert.deepEqual([pinned.x, pinned.y, pinned.width, pinned.height], [44.25, 35, 20, 65]);
  const same = runtimeConnectorGeometry({ id: 'c', x: 0, y: 0, width: 10, height: 10, content: { fromId: 'l', toId: 'r', fromAnchor: { side: 'right', t: 50 }, toAnchor: { side: 'left', t: 10 } } },
    [left, { id: 'r', x: 100, y: 45, width: 50, height: 50 }]);
  assert.deepEqual([same.width, same.height], [20, 20], 'coinciding points give a 20 by 20 box');
  assert.equal(runtimeConnectorPath({ width: 100, height: 300 }, { startX: 0, startY: 0, endX: 100, endY: 100, routing: 'elbow' }), 'M 0 0 V 150 H 100 V 300');
  assert.equal(runtimeConnectorPath({ width: 300, height: 100 }, { startX: 0, startY: 0, endX: 100, endY: 100, routing: 'elbow' }), 'M 0 0 H 150 V 100 H 300');
  assert.equal(runtimeConnectorPath({ width: 300, height: 100 }, { startX: 0, startY: 0, endX: 100, endY: 100 }), 'M 0 0 L 300 100');
});

test('slide layers: masters, overrides and stacking order', () => {
  const p = normalizeProject({
    master: {
      id: 'm',
      objects: [{ id: 'logo', type: 'shape' }, { id: 'band', type: 'shape' }],
      topObjects: [{ id: 'stamp', type: 'shape' }],
    },
    masterPages: [{ id: 'other', objects: [{ id: 'x', type: 'shape' }] }],
    slides: [{
      objects: [
        { id: 'late', type: 'text', z: 9 },
        { id: 'early', type: 'text', z: 1 },
        { id: 'note', type: 'comment' },
        { id: 'logo-2', type: 'shape', masterOverrideOf: 'logo', masterOverrideMasterPageId: 'm', masterOverrideScope: 'master' },
        { id: 'stamp-2', type: 'shape', masterOverrideOf: 'stamp', masterOverrideMasterPageId: 'm', masterOverrideScope: 'masterTop' },
        { id: 'foreign', type: 'shape', masterOverrideOf: 'x', masterOverrideMasterPageId: 'other', masterOverrideScope: 'master' },
      ],
    }, { masterPageId: 'none', objects: [{ id: 'solo', type: 'shape', masterOverrideOf: 'logo', masterOverrideMasterPageId: 'm', masterOverrideScope: 'master' }] }],
  });
  const ids = (index) => slideLayers(p, index).layers.map((layer) => [layer.base, layer.objects.map((o) => o.id)]);
  assert.deepEqual(ids(0), [[0, ['band']], [0, ['logo-2']], [10000, ['early', 'late']], [20000, ['stamp-2']], [20000, []]]);
  assert.deepEqual(ids(1), [[0, []], [0, []], [10000, []], [20000, []], [20000, []]], 'without a master, override objects show nowhere');
  assert.equal(objectsContaining(p, p.master.topObjects[0]), p.master.topObjects);
  assert.deepEqual(objectsContaining(p, { id: 'unknown' }), []);
});

test('goToSlide targets and relative moves', () => {
  const p = normalizeProject({ slides: [{ id: 'a' }, { id: '3', name: 'Intro' }, { id: 'c' }, { id: 'd' }] });
  const cases = [['next', 2], ['prev', 0], ['previous', 0], ['first', 0], ['last', 3], ['3', 2], [3, 2], [0, -1], [2.5, -1], ['Intro', 1], ['c', 2], ['zz', -1], [null, -1], ['9', -1]];
  for (const [target, expected] of cases) assert.equal(resolveSlideTarget(p, 1, target), expected, String(target));
  const stay = normalizeProject({ slides: [{}, {}, {}] });
  assert.deepEqual([relativeTarget(stay, 2, 1, 0), relativeTarget(stay, 0, -1, 0), relativeTarget(stay, 1, 1, 0)], [-1, -1, 2]);
  const restart = normalizeProject({ settings: { startup: { endBehavior: 'restart' } }, slides: [{}, {}, {}] });
  assert.equal(relativeTarget(restart, 2, 1, 1), 1, 'past the end goes to the start slide');
  assert.equal(relativeTarget(restart, 0, -1, 1), -1);
  const loop = normalizeProject({ settings: { loop: true }, slides: [{}, {}, {}] });
  assert.deepEqual([relativeTarget(loop, 0, -1, 0), relativeTarget(loop, 2, 1, 1)], [2, 0]);
});
