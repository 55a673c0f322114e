// Item builders and the renderings of the clipboard payload: tables, charts and shapes as text,
// HTML, SVG and PNG, with and without the chart module.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { modelApi as charts } from '../../lib/charts/index.js';
import { createClipboardApi } from '../../lib/clipboard/index.js';

const clip = createClipboardApi({ charts: () => charts });
const bare = createClipboardApi({ charts: () => null });
const size = (svg) => svg.match(/^<svg[^>]* width="([\d.]+)" height="([\d.]+)"/).slice(1).map(Number);

test('tables: columns of the longest row, text with empty cells, HTML with escaped values and cell styles', () => {
  const item = clip.tableItemFromMatrix({
    matrix: [['a', null, '<b>'], ['c']],
    cells: [[{ s: { fontFamily: 'Inter;<x>', fontSize: 'x', bold: true, fill: '#eee', textAlign: 'right' } }, null, {}], []],
    range: 'A1:C2',
  });
  assert.equal(item.name, 'Table');
  assert.deepEqual([item.data.rows, item.data.columns, item.data.sourceRange], [2, 3, 'A1:C2']);
  assert.deepEqual(item.data.values, item.data.matrix);
  assert.equal(clip.tableText(item), 'a\t\t<b>\nc');
  assert.equal(clip.tableHtml(item),
    '<table><tr><td style="font-family:Interx;font-size:11pt;background:#eee;text-align:right">a</td><td></td><td>&lt;b&gt;</td></tr><tr><td>c</td></tr></table>');
  const empty = clip.tableItemFromMatrix({});
  assert.deepEqual([empty.data.rows, empty.data.columns, empty.data.cells], [0, 0, []]);
  assert.deepEqual(clip.tableItemFromMatrix({ matrix: [[1, 2]] }).data.cells, [[null, null]]);
});

test('fallbacks: one chart draws an SVG of its size (640 by 380 without one) and rasterises at 640 by 360', async () => {
  const canvases = [];
  const scope = {
    document: { createElement: () => { const c = { getContext: () => ({ drawImage() {} }), toDataURL: () => 'data:image/png;base64,AA==' }; canvases.push(c); return c; } },
    Image: class { decode() { return Promise.resolve(); } },
    Blob,
    URL: { createObjectURL: () => 'blob:x', revokeObjectURL() { scope.revoked = (scope.revoked || 0) + 1; } },
  };
  const api = createClipboardApi({ charts: () => charts, scope: () => scope });
  const envelope = api.createEnvelope({ items: [{ type: 'chart', data: { config: { chartType: 'pie', title: 'Share', categories: ['a', 'b'], series: [{ name: 'S', values: [1, 2] }] } } }] });
  const payload = await api.clipboardPayloadAsync(envelope);
  assert.deepEqual(size(payload.svg), [640, 380]);
  assert.match(payload.svg, /<path d="M /);
  assert.equal(payload.text, 'Share');
  assert.equal(payload.html, api.htmlEmbed(`<div>${payload.svg}</div>`, envelope));
  assert.deepEqual([payload.mime, payload.webMime], ['application/x-veska-hestral', 'web application/x-veska-hestral']);
  assert.deepEqual(api.decodeEnvelope(payload.hestral), envelope);
  assert.equal(payload.png, 'data:image/png;base64,AA==');
  assert.deepEqual([canvases[0].width, canvases[0].height], [640, 360]);
  assert.equal(await api.svgToPngDataUrl(payload.svg, 10000, 50), 'data:image/png;base64,AA==');
  assert.deepEqual([canvases[1].width, canvases[1].height], [4096, 50]);
  assert.equal(scope.revoked, 2);
  assert.equal(await api.svgToPngDataUrl('', 10, 10), null);
  assert.equal(await clip.svgToPngDataUrl('<svg/>', 10, 10, {}), null, 'no document: no PNG');
});

test('charts: axis charts draw grid, bars, lines and legend; small sizes are raised; without a chart module a titled box', () => {
  const item = clip.chartItemFromWorksheet({ chartType: 'combo', title: 'Q<1>', seriesTypes: ['column', 'line'] },
    { categories: ['a', 'b'], series: [{ name: 'S', values: [1, 2] }, { name: 'L', values: [2, 1] }] }, { name: 'ignored' });
  assert.deepEqual([item.name, item.geometry, item.native.title], ['Q<1>', { width: 440, height: 280 }, 'Q<1>']);
  assert.deepEqual(item.style, { background: '#ffffff', borderColor: '#cfd8d3', color: '#17202a' });
  const svg = clip.chartSvg(item, 50, 'x');
  assert.deepEqual(size(svg), [120, 380]);
  assert.match(svg, /Q&lt;1&gt;/);
  for (const part of ['stroke="#d9dee5"', '<polyline', '<circle', 'width="9" height="9"', 'font-family="Arial,sans-serif"']) assert.ok(svg.includes(part), part);
  const noAxis = clip.chartSvg({ ...item, data: { config: { ...item.data.config, showYAxis: false } } });
  assert.ok(!noAxis.includes('#d9dee5'));
  const plain = bare.chartSvg({ data: { config: { title: 'T' } } });
  assert.equal(plain, '<svg xmlns="http://www.w3.org/2000/svg" width="640" height="380"><rect width="640" height="380" fill="#fff" stroke="#cfd8d3"/><text x="20" y="30" fill="#17202a">T</text></svg>');
  const minimal = bare.chartItemFromWorksheet({ type: 'line', title: 'T' }, { categories: ['a'], series: [] });
  assert.deepEqual(minimal.data.config, { chartType: 'line', title: 'T', categories: ['a'], series: [], showTitle: true, showLegend: true, showGridlines: true, legendPosition: 'right' });
});

test('shapes: item from a slide shape, SVG bodies by type, text and rotation, the text document form', () => {
  assert.equal(clip.shapeItemFromPresentationObject({ type: 'text' }), null);
  const object = { id: 's1', type: 'shape', x: 5, content: { shapeType: 'oval', text: 'Hi & bye' }, style: { flipX: true, borderWidth: 4 }, rotation: 30 };
  const item = clip.shapeItemFromPresentationObject(object);
  assert.deepEqual(item.geometry, { x: 5, y: 0, width: 300, height: 180, rotation: 30, opacity: 1, flipX: true, flipY: false });
  assert.deepEqual(item.native, object);
  const svg = clip.shapeSvg(item);
  assert.match(svg, /<g transform="rotate\(30 150 90\)"><ellipse cx="150" cy="90" rx="146" ry="86"/);
  assert.match(svg, /font-family="Arial" font-size="16" fill="#17202a">Hi &amp; bye<\/text>/);
  const rect = clip.shapeSvg({ geometry: { width: 10, height: 20 }, style: { borderWidth: 0, fillType: 'none' } });
  assert.match(rect, /<g><rect x="0" y="0" width="10" height="20" rx="0" fill="none" stroke="#2563eb" stroke-width="0"\/><\/g>/);
  assert.match(clip.shapeSvg({ data: { shapeType: 'diamond' }, geometry: { width: 10, height: 20 } }), /points="5,0 10,10 5,20 0,10"/);
  const payload = clip.clipboardPayload(clip.createEnvelope({ items: [item] }), { text: 'mine', png: 'data:image/png;base64,AA==' });
  assert.deepEqual([payload.text, payload.svg, payload.png], ['mine', svg, 'data:image/png;base64,AA==']);
  const spec = clip.documentShapeSpec(item);
  assert.deepEqual([spec.kind, spec.widthMm, spec.rotation, spec.text], ['oval', 300 * 25.4 / 96, 30, 'Hi & bye']);
  assert.equal(clip.pxToMm('x'), 25.4 / 96);
});

test('several items or other kinds: names or texts line by line as text and HTML, no SVG; no envelope: empty renderings', () => {
  const envelope = clip.createEnvelope({ items: [{ type: 'image', name: 'Photo' }, { type: 'text', data: { text: 'a<b' } }, { type: 'objects' }] });
  const payload = clip.clipboardPayload(envelope);
  assert.deepEqual([payload.text, payload.svg, payload.png], ['Photo\na<b\nobjects', '', null]);
  assert.equal(payload.html, clip.htmlEmbed('<div>Photo<br>a&lt;b<br>objects</div>', envelope));
  const none = clip.clipboardPayload(null, { html: '<i>x</i>' });
  assert.equal(none.html, '<i>x</i>');
  assert.deepEqual(clip.decodeEnvelope(none.hestral).items, []);
});
