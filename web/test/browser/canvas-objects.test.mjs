// The canvas render pipeline in Chromium, on the harness page with the fixture deck: the element each
// object type produces, stacking by scope, failing objects, formula sanitising and picture filters.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { startServer } from '../support/server.mjs';
import { canvasDeck, canvasHarnessFiles } from '../fixtures/canvas-files.mjs';

let browser;
let server;
let deck;

before(async () => {
  deck = await canvasDeck();
  server = await startServer({ files: await canvasHarnessFiles() });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openDeck(slide = 0, zoom = 1) {
  const page = await browser.newPage();
  const errors = [];
  const warnings = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'warning') warnings.push(message.text()); });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(server.url('/test/canvas.html'));
  await page.evaluate(() => window.canvasHarness.ready);
  await page.evaluate(({ d, s, z }) => { window.canvasHarness.load(d, { slide: s, zoom: z }); }, { d: deck, s: slide, z: zoom });
  page.errors = errors;
  page.warnings = warnings;
  return page;
}

// The element of a named object of the current page: its classes and the facts a test asks for.
const describe = (page, name, probe) => page.evaluate(({ n, p }) => {
  const { state } = window.canvasHarness;
  const slide = state.project.slides.find((s) => s.id === state.currentSlideId);
  const object = slide.objects.find((o) => o.name === n);
  const node = [...document.querySelectorAll('#canvas > .canvas-object')].find((e) => e.dataset.objectId === object.id);
  const inner = node.querySelector(':scope > .object-content');
  const q = (selector) => node.querySelector(selector);
  const attr = (selector, name) => { const e = q(selector); return e ? e.getAttribute(name) : null; };
  const facts = { cls: node.className, zIndex: node.style.zIndex, innerCls: inner.className };
  for (const [key, [selector, attribute]] of Object.entries(p)) {
    facts[key] = attribute === '#count' ? node.querySelectorAll(selector).length
      : attribute === '#text' ? (q(selector) ? q(selector).textContent : null)
        : attribute === '#style' ? (selector === ':inner' ? inner.getAttribute('style') : (q(selector) ? q(selector).getAttribute('style') : null))
          : attr(selector, attribute);
  }
  return facts;
}, { n: name, p: probe });

test('every object type builds its element', async () => {
  const page = await openDeck(4);
  const text = await describe(page, 'Rich text', { items: ['li', '#count'], strong: ['strong', '#text'], inner: [':inner', '#style'] });
  assert.match(text.cls, /canvas-object object-text/);
  assert.equal(text.items, 3);
  assert.equal(text.strong, 'Cell biology');
  assert.match(text.inner, /column-count: 2/);
  assert.match(text.inner, /column-gap: 30px/);
  const formula = await describe(page, 'Formula', { math: ['math', '#count'], fraction: ['mfrac', '#count'], styled: ['.object-content [style]:not(math)', '#count'] });
  assert.deepEqual([formula.math, formula.fraction > 0, formula.styled], [1, true, 0]);
  assert.match(formula.innerCls, /formula-content/);
  const broken = await describe(page, 'Formula error', { fallback: ['.formula-fallback', '#text'], color: ['.formula-fallback', '#style'] });
  assert.equal(broken.fallback, '\\frac{1}{');
  assert.match(broken.color, /color: rgb\(180, 35, 24\)/);
  const chart = await describe(page, 'Chart', { svg: ['svg.veska-chart-svg', 'preserveAspectRatio'] });
  assert.equal(chart.svg, 'none');
  const table = await describe(page, 'Table', {
    header: ['th', '#count'], merged: ['[data-table-merged="1"]', 'colspan'], cols: ['col', '#count'], width: ['col', '#style'],
  });
  assert.deepEqual([table.header, table.merged, table.cols], [3, '3', 3]);
  assert.equal(table.width, 'width: 40%;');
  const comment = await describe(page, 'Comment', { icon: ['svg.lucide-icon', '#count'], title: ['.object-content', 'title'] });
  assert.deepEqual([comment.icon, comment.title], [1, 'Check the units']);
  const web = await describe(page, 'Web', { src: ['iframe', 'src'], sandbox: ['iframe', 'sandbox'], referrer: ['iframe', 'referrerpolicy'] });
  assert.deepEqual(web, { ...web, src: 'about:blank', sandbox: 'allow-scripts allow-forms allow-same-origin allow-popups', referrer: 'no-referrer' });
  const video = await describe(page, 'Video', { placeholder: ['.video-placeholder', '#count'], video: ['video', '#count'] });
  assert.deepEqual([video.placeholder, video.video], [1, 0]);
  const audio = await describe(page, 'Audio', { time: ['.editor-audio-time', '#text'], toggle: ['.editor-audio-toggle', '#count'] });
  assert.deepEqual([audio.time, audio.toggle], ['0:00 / 0:00', 1]);
  const bare = await describe(page, 'Audio bare', { label: ['.editor-audio-no-controls', '#text'], track: ['.editor-audio-track', '#count'] });
  assert.deepEqual([bare.label, bare.track], ['heartbeat.mp3', 0]);

  await page.evaluate(() => window.canvasHarness.showSlide(0));
  const star = await describe(page, 'star', { polygon: ['svg.shape-vector-svg polygon', 'points'], dash: ['polygon', 'stroke-dasharray'] });
  assert.equal(star.polygon, '50,0 61,35 98,35 68,57 79,94 50,72 21,94 32,57 2,35 39,35');
  const oval = await describe(page, 'oval', { curved: ['path.shape-vector-curved', '#count'], fill: ['path', 'fill'], stop: ['linearGradient stop', 'stop-color'] });
  assert.deepEqual([oval.curved, oval.stop], [1, '#f97316']);
  assert.match(oval.fill, /^url\(#veska-shape-gradient-object-fixture-oval-\d+-\d+\)$/);
  const diamond = await describe(page, 'octagon', { polygons: ['pattern polygon', '#count'] });
  assert.equal(diamond.polygons, 361);
  const imageFill = await describe(page, 'parallelogram', { aspect: ['pattern image', 'preserveAspectRatio'] });
  assert.equal(imageFill.aspect, 'xMidYMid slice');
  // The document normaliser turns unknown kinds into rectangles; one that reaches the canvas anyway
  // (a newer document's kind) is painted as a CSS box.
  await page.evaluate(() => {
    const { state, renderCanvas } = window.canvasHarness;
    state.project.slides[0].objects.find((o) => o.name === 'unknown').content.shapeType = 'cloud-bubble';
    renderCanvas();
  });
  const unknown = await describe(page, 'unknown', { svg: ['svg', '#count'], inner: [':inner', '#style'] });
  assert.equal(unknown.svg, 0);
  assert.match(unknown.inner, /background: rgb\(167, 139, 250\)/);
  assert.match(unknown.inner, /border: 3px solid rgb\(76, 29, 149\)/);
  assert.match(unknown.inner, /border-radius: 14px/);

  await page.evaluate(() => window.canvasHarness.showSlide(2));
  const compound = await describe(page, 'compound', { rule: ['path.path-vector-path', 'fill-rule'] });
  assert.equal(compound.rule, 'evenodd');
  const subtract = await describe(page, 'subtract', { mask: ['mask path', '#count'], stroke: ['path.path-vector-path', 'stroke'] });
  assert.deepEqual([subtract.mask, subtract.stroke], [2, 'none']);
  const intersect = await describe(page, 'intersect', { clips: ['clipPath', '#count'] });
  assert.equal(intersect.clips, 1);
  const open = await describe(page, 'open bezier', { fill: ['path.path-vector-path', 'fill'] });
  assert.equal(open.fill, 'none');
  const flow = await describe(page, 'terminator', { box: ['svg.flowchart-vector-svg', 'viewBox'], label: ['.flowchart-text', '#text'] });
  assert.deepEqual([flow.box, flow.label], ['2 10 96 80', 'Terminator']);
  const straight = await describe(page, 'straight', { start: ['path.connector-vector-path', 'marker-start'], end: ['path.connector-vector-path', 'marker-end'] });
  assert.match(straight.start, /^url\(#connector-arrow-/);
  assert.match(straight.end, /^url\(#connector-arrow-/);
  const free = await describe(page, 'free', { d: ['path.connector-vector-path', 'd'], end: ['path.connector-vector-path', 'marker-end'] });
  assert.deepEqual([free.d, free.end], ['M 0 0 L 100 0 L 100 80 L 200 80', null]);
  const line = await describe(page, 'dashed', { markers: ['.line-marker', '#count'], bar: ['.editor-line', '#style'] });
  assert.equal(line.markers, 2);
  assert.match(line.bar, /repeating-linear-gradient/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('attached connectors are drawn where their objects are, once per render', async () => {
  const page = await openDeck(2);
  const facts = await page.evaluate(() => {
    const { state } = window.canvasHarness;
    const objects = state.project.slides[2].objects;
    const byName = (n) => objects.find((o) => o.name === n);
    const straight = byName('straight');
    const process = byName('process');
    const same = byName('same object');
    return { x: straight.x, left: process.x + process.width, anchor: straight.content.fromAnchor, same: [same.x, same.y] };
  });
  assert.equal(facts.x, facts.left, 'the start sits on the right side of the process box');
  assert.deepEqual(facts.anchor, { side: 'right', t: 50 });
  assert.deepEqual(facts.same, [1100, 330]);
  await page.close();
});

test('stacking: master from 0, page from 10000, keep-on-top from 20000, each plus z; overrides drawn once', async () => {
  const page = await openDeck(0);
  const result = await page.evaluate(() => {
    const { state, renderAll } = window.canvasHarness;
    const slide = state.project.slides[0];
    slide.objects[0].z = 3;
    slide.objects.push({ ...JSON.parse(JSON.stringify(state.project.master.objects[0])), id: 'object-local-band',
      masterOverrideOf: 'object-fixture-master-band', masterOverrideMasterPageId: state.project.master.id, masterOverrideScope: 'master', z: 9000 });
    renderAll();
    const nodes = [...document.querySelectorAll('#canvas > .canvas-object')];
    const z = (id) => nodes.filter((n) => n.dataset.objectId === id).map((n) => [n.dataset.scope, Number(n.style.zIndex), n.className]);
    const order = nodes.map((n) => n.dataset.objectId);
    const thumb = document.querySelector('.slide-card .slide-thumb-scene');
    return {
      page: z(slide.objects[0].id), master: z('object-fixture-master-band'), local: z('object-local-band'),
      top: z('object-fixture-master-badge'), appended: order.indexOf('object-local-band') < order.indexOf(slide.objects[1].id),
      thumbCopies: [...thumb.querySelectorAll('.canvas-object')].filter((n) => n.dataset.objectId.includes('band')).length,
    };
  });
  assert.deepEqual(result.page.map((e) => e.slice(0, 2)), [['slide', 10003]]);
  assert.deepEqual(result.master, [], 'the overridden master object is not drawn from the master');
  assert.deepEqual(result.local.map((e) => e.slice(0, 2)), [['slide', 9000]]);
  assert.match(result.local[0][2], /master-local-override/);
  assert.deepEqual(result.top.map((e) => e.slice(0, 2)), [['masterTop', 20000]]);
  assert.match(result.top[0][2], /master-override-source/);
  assert.match(result.top[0][2], /context-object/);
  assert.ok(result.appended);
  assert.equal(result.thumbCopies, 1);
  await page.close();
});

test('an object that cannot be drawn leaves the canvas and thumbnails standing', async () => {
  const page = await openDeck(0);
  const result = await page.evaluate(() => {
    const { state, renderAll } = window.canvasHarness;
    const slide = state.project.slides[0];
    const broken = { id: 'object-broken', type: 'shape', x: 10, y: 10, width: 50, height: 50, z: 5, visible: true };
    Object.defineProperty(broken, 'style', { get() { throw new Error('unreadable style'); } });
    slide.objects.splice(3, 0, broken);
    renderAll();
    const canvasIds = [...document.querySelectorAll('#canvas > .canvas-object')].map((n) => n.dataset.objectId);
    const thumbIds = [...document.querySelectorAll('.slide-card.active .canvas-object')].map((n) => n.dataset.objectId);
    const placeholder = document.querySelector('#canvas > .object-render-failed');
    return {
      drawn: slide.objects.filter((o) => o.id !== 'object-broken').every((o) => canvasIds.includes(o.id) && thumbIds.includes(o.id)),
      placeholder: placeholder && placeholder.dataset.objectId,
      inThumb: thumbIds.includes('object-broken'),
    };
  });
  assert.equal(result.drawn, true);
  assert.equal(result.placeholder, 'object-broken');
  assert.equal(result.inThumb, false);
  assert.ok(page.warnings.some((w) => w.startsWith('[Veska Orvane] Thumbnail object render failed; keeping slide thumbnail available.')));
  assert.ok(page.warnings.some((w) => w.startsWith('[Veska Orvane] Canvas object render failed')));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('stored MathML is sanitised again when it is drawn', async () => {
  const page = await openDeck(4);
  const result = await page.evaluate(() => {
    const { state, renderAll } = window.canvasHarness;
    const formula = state.project.slides[4].objects.find((o) => o.type === 'formula');
    formula.content.mathml = '<math><mi onclick="window.hacked=1" style="color:red">x</mi><script>window.hacked=2</script>'
      + '<mtext><img src="x" onerror="window.hacked=3"></mtext><svg><foreignObject><b>y</b></foreignObject></svg></math>';
    renderAll();
    const node = [...document.querySelectorAll('#canvas > .canvas-object')].find((n) => n.dataset.objectId === formula.id);
    return {
      html: node.querySelector('.object-content').innerHTML,
      hacked: window.hacked ?? null,
      onclick: node.querySelectorAll('[onclick], .object-content [style]:not(math)').length,
    };
  });
  assert.equal(result.hacked, null);
  assert.equal(result.onclick, 0);
  assert.doesNotMatch(result.html, /script|img|svg|foreignObject|onerror/i);
  assert.match(result.html, /<mi>x<\/mi>/);
  await page.close();
});

test('pictures: placement, masks, SVG filter chain and raster effects', async () => {
  const page = await openDeck(3);
  const facts = await page.evaluate(async () => {
    const { state, frames } = window.canvasHarness;
    const objects = state.project.slides[3].objects;
    const node = (name) => [...document.querySelectorAll('#canvas > .canvas-object')].find((n) => n.dataset.objectId === objects.find((o) => o.name === name).id);
    const img = (name) => node(name).querySelector('img');
    const filterOf = (name) => document.getElementById(`veska-runtime-image-adjust-${objects.find((o) => o.name === name).id.replace(/[^A-Za-z0-9_-]+/g, '-')}`);
    const posterize = filterOf('dehaze unsharp posterize');
    const removal = img('remove green');
    for (let i = 0; i < 100 && removal.getAttribute('src') === removal.getAttribute('data-veska-original-src'); i += 1) await frames(1);
    return {
      basic: img('basic filters').style.filter,
      cropped: [img('manual crop').style.left, img('manual crop').style.width, img('manual crop').style.objectFit],
      zoomed: [img('focus zoom').style.objectPosition, img('focus zoom').style.transform],
      hexagon: node('hexagon').querySelector('.object-content').style.clipPath,
      heartMask: node('heart').querySelector('.object-content').style.webkitMaskImage.includes('radial-gradient'),
      starBorder: node('star').querySelector('svg.image-mask-border polygon') !== null,
      roundedBorder: node('rounded').querySelector('.image-mask-border-box').style.border,
      vignette: node('vignette').querySelectorAll('.image-vignette-overlay').length,
      discrete: posterize ? [...posterize.querySelectorAll('feFuncR[type="discrete"]')].map((f) => f.getAttribute('tableValues')) : null,
      posterizeUrl: img('dehaze unsharp posterize').style.filter.includes('url('),
      host: document.getElementById('veska-runtime-image-adjustment-filter-host') !== null,
      removed: removal.getAttribute('src') !== removal.getAttribute('data-veska-original-src'),
      pixelated: img('pixelate').style.imageRendering,
    };
  });
  assert.equal(facts.basic, 'brightness(120%) contrast(130%) saturate(160%) hue-rotate(40deg)');
  assert.deepEqual(facts.cropped, ['-60px', '300px', 'fill']);
  assert.deepEqual(facts.zoomed, ['100% 0%', 'scale(1.6)']);
  assert.equal(facts.hexagon, 'polygon(25% 0%, 75% 0%, 100% 50%, 75% 100%, 25% 100%, 0% 50%)');
  assert.equal(facts.heartMask, true);
  assert.equal(facts.starBorder, true);
  assert.equal(facts.roundedBorder, '4px dashed rgb(249, 115, 22)');
  assert.equal(facts.vignette, 1);
  assert.deepEqual(facts.discrete, ['0 0.3333 0.6667 1']);
  assert.ok(facts.posterizeUrl && facts.host);
  assert.equal(facts.removed, true);
  assert.equal(facts.pixelated, 'pixelated');
  await page.close();
});

test('a shape label edited in place takes typed and pasted plain text', async () => {
  const page = await openDeck(0);
  const id = await page.evaluate(() => {
    const { state, renderCanvas } = window.canvasHarness;
    const shape = state.project.slides[0].objects.find((o) => o.name === 'rectangle' && o.content.text === 'Label');
    state.shapeTextEditId = shape.id;
    renderCanvas();
    return shape.id;
  });
  const label = page.locator(`#canvas > .canvas-object[data-object-id="${id}"] .shape-text.inline-shape-editing`);
  await label.click();
  await page.keyboard.press('End');
  await page.keyboard.type(' A');
  await page.evaluate(() => {
    const target = document.querySelector('.inline-shape-editing');
    const data = new DataTransfer();
    data.setData('text/plain', ' B');
    data.setData('text/html', '<b onclick="window.hacked=1">bold</b>');
    target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  const typed = await page.evaluate((objectId) => {
    const { state } = window.canvasHarness;
    const object = state.project.slides[0].objects.find((o) => o.id === objectId);
    return { text: object.content.text, dirty: state.dirty, bold: document.querySelectorAll('.inline-shape-editing b').length };
  }, id);
  assert.deepEqual(typed, { text: 'Label A B', dirty: true, bold: 0 });
  await page.keyboard.press('Escape');
  const after = await page.evaluate(() => ({ editing: window.canvasHarness.state.shapeTextEditId, surfaces: document.querySelectorAll('.inline-shape-editing').length }));
  assert.deepEqual(after, { editing: '', surfaces: 0 });
  await page.close();
});
