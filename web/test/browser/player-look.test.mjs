// The look deck (every object type, fill, effect, vector drawing and image adjustment) played in
// Chromium: every object is built with its content, the image pipeline produces its filters and
// raster results, and nothing is logged. With PLAYER_LOOK_DIR set, each slide is also saved there
// as a PNG for viewing.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { lookDeck, PHOTO } from '../player/deck.mjs';
import { mountDeck, openPlayerPage } from '../player/harness.mjs';

const SHOTS = process.env.PLAYER_LOOK_DIR || '';
const deck = lookDeck();
let h;

before(async () => {
  h = await openPlayerPage();
  await mountDeck(h.page, deck, { respectViewerSizing: false });
});

after(async () => {
  await h?.close();
});

const TYPES = ['text', 'shape', 'path', 'flowchart', 'line', 'connector', 'table', 'formula', 'chart', 'image', 'web', 'video', 'audio'];

// [id, type, whether the inner box holds that type's content] for every object on the stage.
const stageReport = () => h.page.evaluate(() => {
  const has = (inner, selector) => Boolean(inner.querySelector(selector));
  const content = {
    text: (inner) => inner.textContent.length > 0,
    shape: (inner) => (has(inner, ':scope > svg.shape-vector-svg .shape-vector-path') || inner.style.background !== '') && has(inner, '.shape-text'),
    path: (inner) => has(inner, 'svg.path-vector-svg'),
    flowchart: (inner) => has(inner, 'svg.flowchart-vector-svg') && has(inner, '.flowchart-text'),
    line: (inner) => has(inner, '.runtime-line'),
    connector: (inner) => has(inner, 'svg.connector-vector-svg marker'),
    table: (inner) => has(inner, 'table.runtime-table'),
    formula: (inner) => has(inner, 'math') || has(inner, '.formula-fallback'),
    chart: (inner) => has(inner, 'svg'),
    image: (inner) => has(inner, ':scope > img'),
    web: (inner) => inner.querySelector('iframe')?.getAttribute('src') === 'about:blank',
    video: (inner) => has(inner, 'video'),
    audio: (inner) => has(inner, 'audio'),
  };
  return [...document.querySelectorAll('.veska-runtime-stage > .veska-runtime-object')].map((el) => {
    const inner = el.querySelector(':scope > .runtime-object-visual > .runtime-inner');
    return [el.dataset.objectId, el.dataset.type, Boolean(inner && content[el.dataset.type] && content[el.dataset.type](inner))];
  });
});

test('every slide builds every object with its content, without errors', async () => {
  const seen = new Set();
  for (let i = 0; i < deck.slides.length; i += 1) {
    await h.page.evaluate((n) => window.player.goToSlideInstant(n), i + 1);
    const report = await stageReport();
    const ids = report.map((r) => r[0]);
    const expected = deck.slides[i].objects.filter((o) => o.type !== 'comment').map((o) => o.id);
    for (const id of expected) assert.ok(ids.includes(id), `${id} is on slide ${i + 1}`);
    for (const [id, type, ok] of report) {
      assert.ok(ok, `${id} (${type}) has its content`);
      seen.add(type);
    }
    if (SHOTS) {
      await mkdir(SHOTS, { recursive: true });
      // Pictures decoded, fonts loaded and two frames painted since.
      await h.page.evaluate(() => Promise.all([document.fonts.ready, ...[...document.images].map((image) => image.decode().catch(() => {}))])
        .then(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); })));
      await h.page.screenshot({ path: path.join(SHOTS, `player-slide-${i + 1}.png`) });
    }
  }
  assert.deepEqual([...seen].sort(), [...TYPES].sort());
  assert.deepEqual(h.errors, []);
});

test('image adjustments: one SVG filter per image that needs it, raster results in place of the source', async () => {
  await h.page.evaluate(() => window.player.goToSlideInstant(4));
  const filters = await h.page.evaluate(() => {
    const host = document.getElementById('veska-runtime-image-adjustment-filter-host');
    return {
      inBody: host.parentElement === document.body,
      ids: [...host.querySelectorAll('filter')].map((f) => f.id).sort(),
      curves: document.querySelector('[data-object-id="image-curves"] img').style.filter,
      basic: document.querySelector('[data-object-id="image-basic"] img').style.filter,
      plain: document.querySelector('[data-object-id="image-plain"] img').style.filter,
    };
  });
  assert.ok(filters.inBody);
  assert.deepEqual(filters.ids, ['balance', 'curves', 'dehaze-unsharp', 'exposure', 'levels', 'posterize'].map((n) => `veska-runtime-image-adjust-image-${n}`));
  assert.equal(filters.curves, 'url("#veska-runtime-image-adjust-image-curves")');
  assert.equal(filters.basic, 'brightness(130%) contrast(140%) saturate(160%) hue-rotate(30deg)');
  assert.equal(filters.plain, 'none');

  const raster = ['selective-hsl', 'remove-color', 'replace-color', 'noise', 'mosaic', 'pixelate'];
  await h.page.waitForFunction((ids) => ids.every((id) => document.querySelector(`[data-object-id="image-${id}"] img`).src.startsWith('data:image/png')
    && document.querySelector(`[data-object-id="image-${id}"] img`).src !== document.querySelector(`[data-object-id="image-${id}"] img`).getAttribute('data-veska-original-src')), raster);
  const pixels = await h.page.evaluate(async (photo) => {
    const read = async (src, x, y) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(image, 0, 0);
      return { size: [image.naturalWidth, image.naturalHeight], rgba: [...ctx.getImageData(x, y, 1, 1).data] };
    };
    const src = (id) => document.querySelector(`[data-object-id="image-${id}"] img`).src;
    const pixelated = document.querySelector('[data-object-id="image-pixelate"] img');
    return {
      removed: await read(src('remove-color'), 175, 40),
      replaced: await read(src('replace-color'), 60, 45),
      pixelate: (await read(src('pixelate'), 0, 0)).size,
      pixelRendering: pixelated.style.imageRendering,
      untouched: (await read(photo, 175, 40)).rgba,
    };
  }, PHOTO);
  assert.deepEqual(pixels.untouched, [0, 255, 0, 255]);
  assert.equal(pixels.removed.rgba[3], 0, 'the green panel is removed');
  assert.deepEqual(pixels.replaced.rgba, [124, 58, 237, 255], 'the red sun is replaced');
  assert.deepEqual(pixels.pixelate, [24, 16], 'pixelate alone draws a small PNG');
  assert.equal(pixels.pixelRendering, 'pixelated');
  const frame = await h.page.evaluate(() => ({
    vignette: Boolean(document.querySelector('[data-object-id="image-vignette"] .image-vignette-overlay')),
    noVignette: Boolean(document.querySelector('[data-object-id="image-section-off"] .image-vignette-overlay')),
    heart: document.querySelector('[data-object-id="image-mask-heart"] .runtime-inner').style.maskImage.split('url(').length - 1,
    star: document.querySelector('[data-object-id="image-mask-star"] .runtime-inner').style.clipPath.startsWith('polygon('),
  }));
  assert.deepEqual(frame, { vignette: true, noVignette: false, heart: 1, star: true });
});

test('page-number frames show offset + position on every slide, master frames included', async () => {
  const frame = (id) => ({ id, type: 'text', x: 0, y: 0, width: 200, height: 50, content: { pageNumberField: true, html: '<p><b> </b><i>n</i></p>' } });
  const numbers = async (offset) => {
    await mountDeck(h.page, { settings: { pageNumberOffset: offset }, master: { objects: [frame('m')] }, slides: [{ objects: [frame('p')] }, {}, { objects: [frame('p3')] }] });
    await h.page.evaluate(() => window.player.goToSlideInstant(3));
    return h.page.evaluate(() => [...document.querySelectorAll('.veska-runtime-stage .runtime-inner')].map((el) => el.innerHTML));
  };
  assert.deepEqual(await numbers(10), ['<p><b> </b><i>13</i></p>', '<p><b> </b><i>13</i></p>']);
  assert.deepEqual(await numbers(-5), ['<p><b> </b><i>3</i></p>', '<p><b> </b><i>3</i></p>']);
});
