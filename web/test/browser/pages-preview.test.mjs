// The preview window's page in Chromium under the product's CSP with a fake desktop shell: it pulls
// its presentation once through its own desktop object, plays it fitted with the custom video
// player, closes the window on Escape from anywhere, and shows refusals in its error box.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { installFakeShell } from '../support/fake-shell.mjs';
import { wavDataUrl } from '../player-anim/engine.mjs';
import { newTab, openPages } from './pages-harness.mjs';

const PROJECT = {
  metadata: { title: 'Plan' },
  settings: {
    width: 1280, height: 720, viewerDoNotScale: true,
    navigation: { show: false, showCounter: false, keyboard: true, clickAdvance: true, hideCursor: true, cursorIdleSeconds: 3 },
    startup: { autoFullscreen: true },
  },
  slides: [
    { id: 's1', objects: [{ id: 't', type: 'text', x: 40, y: 40, width: 500, height: 80, content: { text: 'First' } }] },
    { id: 's2', objects: [{ id: 'v', type: 'video', x: 40, y: 40, width: 480, height: 270, content: { src: wavDataUrl(2) } }] },
  ],
};

let h;

before(async () => {
  h = await openPages();
});

after(async () => {
  await h?.close();
});

async function openPreview(t, table, { shell = true } = {}) {
  const tab = await newTab(h);
  t.after(() => tab.page.close());
  await tab.page.setViewportSize({ width: 800, height: 600 });
  if (shell) await installFakeShell(tab.page, table, { label: 'orvane-preview' });
  await tab.page.goto(h.server.url('/preview/index.html'));
  return tab;
}

const shellCalls = (page) => page.evaluate(() => window.__fakeShell.calls.map(({ name, args }) => [name, args]));

test('the preview plays the payload fitted, with the custom video player, and Escape closes the window', async (t) => {
  const { page, errors } = await openPreview(t, {
    preview_payload: { result: { project: PROJECT, title: 'Plan — Slide 3 · Goals' } },
    control_preview: { result: true },
  });
  await page.waitForFunction(() => document.activeElement?.classList.contains('veska-runtime'));
  assert.equal(await page.title(), 'Plan — Slide 3 · Goals — Veska Orvane');
  const facts = await page.evaluate(() => ({
    desktop: Object.keys(window.veskaDesktop).sort(),
    scale: document.querySelector('.veska-runtime-stage-scale').style.transform,
    nav: getComputedStyle(document.querySelector('.runtime-nav')).display,
    error: document.getElementById('previewWindowError').classList.contains('hidden'),
  }));
  assert.deepEqual(facts.desktop, ['closeWindow', 'enterFullscreen', 'exitFullscreen', 'getPreviewData', 'isFullscreen']);
  assert.equal(facts.scale, 'scale(0.625)', 'fitted even though the document asks not to scale');
  assert.equal(facts.nav, 'none');
  assert.equal(facts.error, true);

  await page.keyboard.press('ArrowRight');
  await page.waitForSelector('.runtime-video-player .runtime-video-seek');
  await page.focus('.runtime-video-seek');
  await page.keyboard.press('Escape');
  assert.deepEqual(await shellCalls(page), [['preview_payload', {}], ['control_preview', { action: 'close' }]]);
  assert.equal(await page.evaluate(() => document.querySelector('.veska-runtime') !== null), true);

  // the desktop object's other members reach control_preview
  await page.evaluate(() => Promise.all([veskaDesktop.isFullscreen(), veskaDesktop.enterFullscreen(), veskaDesktop.exitFullscreen()]));
  assert.deepEqual((await shellCalls(page)).slice(2).map(([, args]) => args.action), ['fullscreen', 'enter', 'exit']);
  assert.deepEqual(errors, []);
});

test('failures show in the error box: a refusal as its text, no bridge as "Preview data is unavailable."', async (t) => {
  const refused = await openPreview(t, { preview_payload: { error: 'The preview is unavailable.' } });
  await refused.page.waitForSelector('#previewWindowError:not(.hidden)');
  assert.equal(await refused.page.textContent('#previewWindowError'), 'The preview is unavailable.');
  assert.equal(await refused.page.title(), 'Preview — Veska Orvane');

  const empty = await openPreview(t, { preview_payload: { result: { title: 'x' } } });
  await empty.page.waitForSelector('#previewWindowError:not(.hidden)');
  assert.equal(await empty.page.textContent('#previewWindowError'), 'Preview data is unavailable.');

  const plain = await openPreview(t, {}, { shell: false });
  await plain.page.waitForSelector('#previewWindowError:not(.hidden)');
  assert.equal(await plain.page.textContent('#previewWindowError'), 'Preview data is unavailable.');
  assert.equal(await plain.page.evaluate(() => typeof window.veskaDesktop), 'undefined');
});
