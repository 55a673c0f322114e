// The editor's view in Chromium on the harness page: the page list and its filter, the selection
// chrome, zoom with rulers, and the page geometry guides with the facing-page companion.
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

async function openDeck(slide = 0, zoom = 1, edit) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(server.url('/test/canvas.html'));
  await page.evaluate(() => window.canvasHarness.ready);
  await page.evaluate(({ d, s, z, e }) => {
    const copy = JSON.parse(JSON.stringify(d));
    if (e) Object.assign(copy.settings, e);
    window.canvasHarness.load(copy, { slide: s, zoom: z });
  }, { d: deck, s: slide, z: zoom, e: edit });
  page.errors = errors;
  return page;
}

test('the page list: cards, thumbnail scale, filter and dragging', async () => {
  const page = await openDeck(1);
  await page.evaluate(() => window.canvasHarness.frames(2));
  const cards = await page.evaluate(() => {
    const list = document.getElementById('slidesList');
    const card = list.querySelector('.slide-card.active');
    const scene = card.querySelector('.slide-thumb-scene');
    return {
      count: list.querySelectorAll('.slide-card').length,
      active: card.dataset.slideId,
      parts: [...card.children].map((c) => c.className),
      master: card.querySelector('.slide-master-label').title,
      scale: scene.style.transform,
      thumbWidth: card.querySelector('.slide-thumb').clientWidth,
      draggable: card.draggable,
      title: card.title,
      pageNumber: card.querySelector('.master-page-number').textContent.trim(),
    };
  });
  assert.equal(cards.count, 5);
  assert.equal(cards.active, 'slide-fixture-effects');
  assert.deepEqual(cards.parts, ['slide-number', 'slide-thumb', 'slide-label', 'slide-master-label']);
  assert.equal(cards.master, 'Master: A-Master');
  const sx = Number(/scale\(([\d.]+),/.exec(cards.scale)[1]);
  assert.ok(Math.abs(sx - cards.thumbWidth / 1280) < 1e-3, cards.scale);
  assert.equal(cards.draggable, true);
  assert.equal(cards.title, 'Drag slides to change their order.');
  assert.equal(cards.pageNumber, '2', 'the master page number shows the page drawn');

  const filtered = await page.evaluate(() => {
    const { state, renderSlides } = window.canvasHarness;
    const list = document.getElementById('slidesList');
    state.pageFilter = '  PICT ';
    renderSlides();
    const one = [...list.querySelectorAll('.slide-card')].map((c) => [c.dataset.slideId, c.draggable, c.title]);
    state.pageFilter = '4 pic';
    renderSlides();
    const byNumber = list.querySelectorAll('.slide-card').length;
    state.pageFilter = 'nothing like this';
    renderSlides();
    const none = [list.children.length, list.firstElementChild.className, list.firstElementChild.textContent];
    state.pageFilter = '';
    state.selectedSlideIds = new Set(['slide-fixture-shapes', 'slide-fixture-effects']);
    renderSlides();
    const multi = [...list.querySelectorAll('.slide-card')].map((c) => c.draggable);
    const marked = list.querySelectorAll('.slide-card.page-selected').length;
    return { one, byNumber, none, multi, marked };
  });
  assert.deepEqual(filtered.one, [['slide-fixture-pictures', false, 'Clear the slide search to reorder slides.']]);
  assert.equal(filtered.byNumber, 1);
  assert.deepEqual(filtered.none, [1, 'pages-empty-filter', 'No slides match the search.']);
  assert.ok(filtered.multi.every((d) => d === false));
  assert.equal(filtered.marked, 2);
  await page.close();
});

test('page selection by card: range, toggle, and the last selected page stays', async () => {
  const page = await openDeck(0);
  const steps = await page.evaluate(() => {
    const { state, canvas } = window.canvasHarness;
    const ids = () => canvas.pageSelectionIds();
    canvas.selectPageCard('slide-fixture-shapes', {});
    canvas.selectPageCard('slide-fixture-vectors', { shiftKey: true });
    const range = [ids(), state.currentSlideId];
    canvas.selectPageCard('slide-fixture-effects', { ctrlKey: true });
    const toggled = ids();
    canvas.selectPageCard('slide-fixture-content', {});
    canvas.selectPageCard('slide-fixture-content', { metaKey: true });
    return { range, toggled, last: ids(), current: state.currentSlideId, objects: state.selectedObjectIds.size };
  });
  assert.deepEqual(steps.range, [['slide-fixture-shapes', 'slide-fixture-effects', 'slide-fixture-vectors'], 'slide-fixture-vectors']);
  assert.deepEqual(steps.toggled, ['slide-fixture-shapes', 'slide-fixture-vectors']);
  assert.deepEqual(steps.last, ['slide-fixture-content']);
  assert.equal(steps.current, 'slide-fixture-content');
  await page.close();
});

test('selection chrome: handles, locks, lines, gradients, crop and several objects', async () => {
  const page = await openDeck(0);
  const chrome = await page.evaluate(() => {
    const { state, select, renderCanvas, showSlide } = window.canvasHarness;
    const byName = (slide, name) => state.project.slides[slide].objects.find((o) => o.name === name);
    const box = () => document.querySelector('#canvas > .blend-selection-box');
    const summary = () => {
      const b = box();
      return b && {
        handles: [...b.querySelectorAll('.resize-handle')].map((h) => h.dataset.handle),
        rotation: [...b.querySelectorAll('.rotation-handle')].map((h) => h.className.includes('bottom')),
        gradient: [...b.querySelectorAll('.gradient-handle')].map((h) => h.dataset.gradientHandle || `stop-${h.dataset.gradientStopIndex}`),
        endpoints: [...b.querySelectorAll('.line-endpoint-handle')].map((h) => h.dataset.lineEndpoint),
        crop: [...b.querySelectorAll('.crop-edge-handle')].map((h) => h.dataset.cropEdge),
        z: Number(b.style.zIndex),
      };
    };
    const low = byName(0, 'octagon');
    select([low.id]);
    const plain = summary();
    const element = [...document.querySelectorAll('#canvas > .canvas-object')].find((n) => n.dataset.objectId === low.id);
    const classes = element.className;
    const top = byName(0, 'rectangle');
    select([top.id]);
    const nearTop = summary();
    const linear = byName(0, 'triangle');
    select([linear.id]);
    const stops = summary();
    linear.locked = true;
    renderCanvas();
    const locked = summary();
    select([linear.id, low.id]);
    const multiLocked = document.querySelector('#canvas > .multi-selection-box').querySelectorAll('.multi-resize-handle').length;
    linear.locked = false;
    renderCanvas();
    const multi = document.querySelector('#canvas > .multi-selection-box');
    const multiFacts = [multi.querySelectorAll('.multi-resize-handle').length, box() === null, multi.style.left, multi.style.width];
    showSlide(2);
    select([byName(2, 'elbow').id]);
    const connector = summary();
    showSlide(3);
    const picture = byName(3, 'cover');
    state.imageCropEditId = picture.id;
    select([picture.id]);
    const crop = [summary(), box().className];
    state.imageCropEditId = '';
    return { plain, classes, nearTop, stops, locked, multiLocked, multiFacts, connector, crop };
  });
  assert.deepEqual(chrome.plain.handles, ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w']);
  assert.deepEqual(chrome.plain.rotation, [false]);
  assert.ok(chrome.plain.z > 20000 + 1000);
  assert.match(chrome.classes, /selected multi-selected blend-ui-external/);
  assert.deepEqual(chrome.nearTop.rotation, [true], 'an object 40 px from the top has its rotation handle below');
  assert.deepEqual(chrome.stops.gradient, ['start', 'stop-1', 'end']);
  assert.deepEqual([chrome.locked.handles, chrome.locked.rotation, chrome.locked.gradient], [[], [], []]);
  assert.equal(chrome.multiLocked, 0);
  assert.deepEqual(chrome.multiFacts, [8, true, '40px', '530px']);
  assert.deepEqual([chrome.connector.endpoints, chrome.connector.handles], [['start', 'end'], []]);
  assert.deepEqual(chrome.crop[0].crop, ['top', 'right', 'bottom', 'left']);
  assert.match(chrome.crop[1], /image-crop-selection-box/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('zoom: clamps, read-outs, inverse-zoom chrome and rulers rebuilt only on change', async () => {
  const page = await openDeck(0, 1, { measurementUnit: 'mm' });
  const result = await page.evaluate(async () => {
    const { canvas, state, frames } = window.canvasHarness;
    const read = () => ({
      zoom: state.zoom, label: document.getElementById('zoomLabel').textContent, slider: document.getElementById('zoomRange').value,
      handle: document.documentElement.style.getPropertyValue('--veska-ui-handle-size'),
      frame: document.getElementById('canvasFrame').style.width,
    });
    canvas.setZoom(0.2, { focus: false });
    const low = read();
    canvas.setZoom(6, { focus: false });
    const high = read();
    canvas.setZoom('abc', { focus: false });
    const same = read().zoom;
    canvas.setZoom(1, { focus: false });
    const ruler = document.getElementById('horizontalRuler');
    const key = ruler.dataset.renderKey;
    const firstTrack = ruler.querySelector('.ruler-track');
    const labels = [...ruler.querySelectorAll('.ruler-label')].slice(0, 3).map((l) => l.textContent);
    const minor = ruler.querySelectorAll('.ruler-tick').length;
    const scroll = document.getElementById('canvasScroll');
    scroll.scrollLeft = 200;
    canvas.positionScrollRulers();
    const shifted = firstTrack.style.transform;
    canvas.renderRulers();
    const kept = ruler.querySelector('.ruler-track') === firstTrack && ruler.dataset.renderKey === key;
    canvas.setZoom(0.25, { focus: false });
    const quarter = [...ruler.querySelectorAll('.ruler-label')].map((l) => l.textContent);
    await frames(1);
    return { low, high, same, labels, minor, shifted, kept, quarter, corner: document.getElementById('rulerCorner').textContent };
  });
  assert.deepEqual(result.low, { zoom: 0.25, label: '25%', slider: '25', handle: '36px', frame: '320px' });
  assert.deepEqual(result.high, { zoom: 5, label: '500%', slider: '500', handle: '1.8px', frame: '6400px' });
  assert.equal(result.same, 5);
  assert.deepEqual(result.labels, ['0', '100', '200']);
  assert.equal(result.minor, 65);
  assert.match(result.shifted, /^translate3d\(-?[\d.]+px, 0px, 0px\)$/);
  assert.equal(result.kept, true);
  assert.deepEqual(result.quarter, ['0', '500', '1000']);
  assert.equal(result.corner, 'px', 'rulers count pixels whatever the unit');

  const wheel = await page.evaluate(() => {
    const { canvas, state } = window.canvasHarness;
    canvas.setZoom(1, { focus: false });
    const target = document.getElementById('canvas');
    const rect = () => target.getBoundingClientRect();
    const x = rect().left + 300;
    const y = rect().top + 200;
    canvas.setZoomAtClientPoint(2, x, y, { fast: false });
    const after = rect();
    return { zoom: state.zoom, point: [(x - after.left) / state.zoom, (y - after.top) / state.zoom] };
  });
  assert.equal(wheel.zoom, 2);
  assert.ok(Math.abs(wheel.point[0] - 300) < 1 && Math.abs(wheel.point[1] - 200) < 1, JSON.stringify(wheel.point));
  await page.close();
});

test('hidden rulers, fit and measurement inputs', async () => {
  const page = await openDeck(0, 1);
  const result = await page.evaluate(async () => {
    const { canvas, state, renderCanvas } = window.canvasHarness;
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const rulers = ['rulerCorner', 'horizontalRuler', 'verticalRuler'].map((id) => document.getElementById(id));
    // The editor page ships the rulers hidden (attribute and class); rendering decides.
    for (const node of rulers) { node.hidden = true; node.classList.add('hidden'); node.replaceChildren(); delete node.dataset.renderKey; }
    const seen = () => rulers.map((node) => node.getBoundingClientRect().width > 0 && !node.hidden && !node.classList.contains('hidden'));
    renderCanvas();
    const shownAtLoad = seen();
    const scroll = document.getElementById('canvasScroll');
    const fitted = canvas.fitCanvasToWindow();
    const expected = Math.min((scroll.clientWidth - 52) / 1280, (scroll.clientHeight - 52) / 720);
    const frameAt = () => { const r = document.getElementById('canvasFrame').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
    await frame();
    await frame();
    const shownFrame = frameAt();
    const track = document.querySelector('#horizontalRuler .ruler-track');
    state.project.editor.rulers.show = false;
    renderCanvas();
    // Shown or hidden, the vertical ruler follows the horizontal one in a later frame.
    const verticalFollows = [seen(), (await frame(), await frame(), seen())];
    const hidden = [document.getElementById('canvasViewport').classList.contains('rulers-hidden'),
      document.querySelector('#horizontalRuler .ruler-track') === track,
      ['rulerCorner', 'horizontalRuler', 'verticalRuler'].map((id) => getComputedStyle(document.getElementById(id)).visibility),
      JSON.stringify(frameAt()) === JSON.stringify(shownFrame)];
    const hiddenSeen = seen();
    state.project.editor.rulers.show = true;
    renderCanvas();
    await frame();
    await frame();
    const shownAgain = [...seen(), document.getElementById('horizontalRuler').querySelectorAll('.ruler-label').length > 0];
    const input = document.createElement('input');
    state.project.settings.measurementUnit = 'inch';
    canvas.setMeasurementInputValue(input, 192, { minPx: 0, maxPx: 960 }, state.project);
    return { shownAtLoad, verticalFollows, hiddenSeen, shownAgain, fitted, expected, hidden, input: [input.value, input.step, input.min, input.max, input.dataset.measurementUnit] };
  });
  assert.ok(Math.abs(result.fitted - result.expected) < 1e-9);
  assert.deepEqual(result.shownAtLoad, [true, true, true], 'rulers on: corner and both rulers show');
  assert.deepEqual(result.hidden, [true, true, ['hidden', 'hidden', 'hidden'], true], 'hidden rulers keep their ticks, unseen, and the page stays where it was');
  assert.deepEqual(result.hiddenSeen, [false, false, false]);
  assert.deepEqual(result.verticalFollows, [[false, false, true], [false, false, false]]);
  assert.deepEqual(result.shownAgain, [true, true, true, true], 'turning the setting back on shows them again');
  assert.deepEqual(result.input, ['2', '0.01', '0', '10', 'inch']);
  await page.close();
});

test('guides, bleed and the facing-page companion', async () => {
  const page = await openDeck(2, 0.5, { pageLayout: { facingPages: true, firstPageSide: 'right' } });
  const result = await page.evaluate(() => {
    const { showSlide } = window.canvasHarness;
    const stage = document.getElementById('canvasStage');
    const read = () => ({
      columns: [...document.querySelectorAll('#canvas > .document-column-guide')].map((g) => [g.style.left, g.style.width, g.title]),
      margin: document.querySelector('#canvas > .document-margin-guide')?.title,
      bleed: [...stage.querySelectorAll(':scope > .document-bleed-guide')].map((g) => [g.className, g.style.left, g.style.width]),
      stage: [stage.classList.contains('facing-spread'), stage.style.width, document.getElementById('canvasFrame').style.left],
      companion: (() => {
        const c = stage.querySelector('.spread-companion-frame');
        return c && [c.className, c.dataset.slideId, c.style.left, c.querySelector('.spread-page-label').textContent,
          c.querySelectorAll('.canvas-object').length > 0];
      })(),
      empty: stage.querySelector('.spread-empty-slot')?.className || null,
    });
    const right = read();
    showSlide(0);
    const first = read();
    showSlide(1);
    const left = read();
    document.querySelector('.spread-companion-frame').click();
    return { right, first, left, after: window.canvasHarness.state.currentSlideId };
  });
  assert.deepEqual(result.right.columns, [['24px', '604px', 'Column 1'], ['652px', '604px', 'Column 2']]);
  assert.equal(result.right.margin, 'Slide margins');
  assert.deepEqual(result.right.stage, [true, '1280px', '640px']);
  assert.deepEqual(result.right.companion,
    ['spread-companion-frame spread-page-left', 'slide-fixture-effects', '0px', '2 · Effects', true]);
  assert.deepEqual(result.right.bleed.map((b) => b[0]), ['document-bleed-guide', 'document-bleed-guide spread-companion-bleed']);
  assert.deepEqual(result.right.bleed[0].slice(1), ['635.5px', '649px']);
  assert.equal(result.first.companion, null);
  assert.equal(result.first.empty, 'spread-empty-slot spread-slot-left');
  assert.deepEqual(result.left.stage, [true, '1280px', '0px']);
  assert.equal(result.left.companion[1], 'slide-fixture-vectors');
  assert.equal(result.after, 'slide-fixture-vectors');
  await page.close();
});

test('editing a master draws only the master, on white, with its keep-on-top layer as context', async () => {
  const page = await openDeck(1, 0.5, { pageLayout: { facingPages: true } });
  const result = await page.evaluate(() => {
    const { state, renderCanvas } = window.canvasHarness;
    state.activeScope = 'master';
    state.activeMasterPageId = state.project.master.id;
    renderCanvas();
    const nodes = [...document.querySelectorAll('#canvas > .canvas-object')];
    return {
      scopes: [...new Set(nodes.map((n) => n.dataset.scope))].sort(),
      context: nodes.filter((n) => n.classList.contains('context-object')).map((n) => n.dataset.scope),
      background: [document.getElementById('canvas').style.backgroundColor, document.getElementById('canvas').style.backgroundImage],
      spread: document.getElementById('canvasStage').classList.contains('facing-spread'),
      companion: document.querySelectorAll('.spread-companion-frame, .spread-empty-slot').length,
    };
  });
  assert.deepEqual(result.scopes, ['master', 'masterTop']);
  assert.deepEqual(result.context, ['masterTop']);
  assert.deepEqual(result.background, ['rgb(255, 255, 255)', 'none']);
  assert.deepEqual([result.spread, result.companion], [false, 0]);
  await page.close();
});

test('motion paths: overlay, on-canvas editing and the stored motion step', async () => {
  const page = await openDeck(1, 1);
  const result = await page.evaluate(() => {
    const { state, select, canvas } = window.canvasHarness;
    const slide = state.project.slides[1];
    const object = slide.objects[0];
    object.animation.motionPath = { points: '100, 0\n100, 80', curve: 'linear', duration: 2, delay: 0.5 };
    select([object.id]);
    const overlay = document.querySelector('#canvas > .editor-motion-path-overlay');
    const line = overlay.querySelector('.editor-motion-path-line').getAttribute('d');
    const label = overlay.querySelector('.editor-motion-path-label').textContent;
    canvas.startMotionPathCanvasEdit();
    const toolbar = document.getElementById('motionPathCanvasToolbar').hidden;
    const waypoints = () => [...document.querySelectorAll('.motion-path-waypoint:not(.start)')].map((w) => [w.textContent, w.classList.contains('selected')]);
    const editing = [document.querySelectorAll('#canvas > .editor-motion-path-overlay').length, waypoints()];
    const centre = canvas.motionPathCentre(object);
    canvas.addMotionPathWaypointAt({ x: centre.x + 10.004, y: centre.y - 20 });
    const added = [state.motionPathCanvasEdit.points.at(-1), state.motionPathSelectedWaypoint];
    state.motionPathSelectedWaypoint = 0;
    canvas.deleteSelectedMotionPathWaypoint();
    const afterDelete = [state.motionPathCanvasEdit.points.length, state.motionPathSelectedWaypoint];
    canvas.finishMotionPathCanvasEdit(true);
    const steps = slide.animationSequence.filter((s) => s.objectId === object.id);
    return { line, label, toolbar, editing, added, afterDelete, stored: object.animation.motionPath.points, steps, hidden: document.getElementById('motionPathCanvasToolbar').hidden };
  });
  assert.match(result.line, /^M [\d.]+ [\d.]+ L [\d.]+ [\d.]+ L [\d.]+ [\d.]+$/);
  assert.equal(result.label, 'Motion path');
  assert.equal(result.toolbar, false);
  assert.deepEqual(result.editing, [0, [['1', false], ['2', true]]]);
  assert.deepEqual(result.added, [{ x: 10, y: -20 }, 2]);
  assert.deepEqual(result.afterDelete, [2, 1], 'the selection moves to the new last waypoint');
  assert.equal(result.stored, '100, 80\n10, -20');
  assert.equal(result.steps.length, 1);
  assert.deepEqual([result.steps[0].phase, result.steps[0].type, result.steps[0].duration, result.steps[0].delay, result.steps[0].trigger],
    ['motionPath', 'motionPath', 2, 0.5, 'on-click']);
  assert.equal(result.hidden, true);
  await page.close();
});

test('a formula is fitted to its measured size around its centre', async () => {
  const page = await openDeck(4, 1);
  const result = await page.evaluate(() => {
    const { state, canvas } = window.canvasHarness;
    const formula = state.project.slides[4].objects.find((o) => o.name === 'Formula');
    const centre = [formula.x + formula.width / 2, formula.y + formula.height / 2];
    const box = canvas.fitFormulaObjectToContent(formula, { project: state.project });
    return { box, content: [formula.content.formulaNaturalWidth, formula.content.formulaNaturalHeight, formula.content.formulaNaturalFontSize],
      centre: [formula.x + formula.width / 2, formula.y + formula.height / 2], before: centre };
  });
  assert.equal(result.box.width, Math.ceil(result.content[0] + 24));
  assert.equal(result.box.height, Math.max(28, Math.ceil(result.content[1] + 24)));
  assert.ok(result.content[0] > 100 && result.content[2] === 30);
  assert.ok(Math.abs(result.centre[0] - result.before[0]) < 0.01 && Math.abs(result.centre[1] - result.before[1]) < 0.01);
  await page.close();
});

test('column frames: refused without the text-flow library or room, else one linked frame per column', async () => {
  const page = await openDeck(0, 1);
  const result = await page.evaluate(() => {
    const { state, canvas } = window.canvasHarness;
    const toasts = () => [...document.querySelectorAll('#toastRegion .toast')].map((t) => [t.className, t.textContent]);
    const slide = state.project.slides[0];
    const before = slide.objects.length;
    canvas.createLinkedTextFramesFromColumns();
    const missing = [slide.objects.length - before, toasts().at(-1)];
    const links = [];
    window.VeskaDtpTextFlow = { link: (project, from, to) => { links.push([from, to]); return true; } };
    state.project.settings.layout.columns = 3;
    const created = canvas.createLinkedTextFramesFromColumns();
    const frames = created.map((o) => [o.type, o.name, Math.round(o.x), Math.round(o.width), o.content.storyRootId === o.id]);
    const selection = [state.selectedObjectId === created[0].id, state.selectedObjectIds.size];
    state.project.settings.layout.columns = 12;
    state.project.settings.margins.left = 1000;
    const narrow = [canvas.createLinkedTextFramesFromColumns().length, toasts().at(-1)];
    const unit = [canvas.setProjectMeasurementUnit('inch'), canvas.setProjectMeasurementUnit('inch'), canvas.setProjectMeasurementUnit('yard'),
      state.project.settings.measurementUnit];
    delete window.VeskaDtpTextFlow;
    return { missing, frames, links: links.length, selection, narrow, created: toasts().find((t) => t[1].startsWith('Created')), unit };
  });
  assert.deepEqual(result.missing, [0, ['toast error', 'The slide columns are too narrow or too short to create text frames.']]);
  assert.deepEqual(result.frames, [
    ['text', 'Column text frame 1', 24, 395, true], ['text', 'Column text frame 2', 443, 395, true], ['text', 'Column text frame 3', 861, 395, true],
  ]);
  assert.equal(result.links, 2);
  assert.deepEqual(result.selection, [true, 3]);
  assert.deepEqual(result.created, ['toast', 'Created 3 linked text frames.']);
  assert.deepEqual(result.narrow, [0, ['toast error', 'The slide columns are too narrow or too short to create text frames.']]);
  assert.deepEqual(result.unit, [true, false, true, 'px']);
  await page.close();
});
