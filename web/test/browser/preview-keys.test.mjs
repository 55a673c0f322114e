// The in-page preview (web mode): the player takes the navigation keys, the editor's own shortcuts
// stay off while it shows, and Escape closes it and gives the keyboard back to the editor, also when
// leaving full screen takes longer than a frame. A page card's focus that follows a click a frame
// later never takes the keyboard from what the user turned to meanwhile.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { drawn, editorForFile, openEditor } from './editor-harness.mjs';

// One editor page for the file; each test opens a new blank document in it.
const open = editorForFile((browser) => openEditor(browser, { testHooks: true }));

const run = (page, command, payload) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);
const slidesInEditor = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides.length);
const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  return { id: element?.id || '', card: Boolean(element?.closest('#slidesList .slide-card')), preview: Boolean(element?.closest('#previewModal')) };
});
const shows = (page, text) => page.waitForFunction((want) => document.querySelector('#previewHost .runtime-counter')?.textContent === want, text);

// Holds the page's next full-screen request of the preview (`request`) or exit from full screen
// (`exit`) until `window.__letFullscreenGo()`; the page's full-screen changes are counted in
// `window.__fullscreenChanges`.
const holdFullscreen = (page, which) => page.evaluate((kind) => {
  const target = kind === 'exit' ? document : document.getElementById('previewModal');
  const name = kind === 'exit' ? 'exitFullscreen' : 'requestFullscreen';
  const real = target[name];
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  window.__letFullscreenGo = release;
  if (window.__fullscreenChanges === undefined) document.addEventListener('fullscreenchange', () => { window.__fullscreenChanges += 1; });
  window.__fullscreenChanges = 0;
  target[name] = function heldCall(...args) {
    delete target[name];
    return held.then(() => real.apply(this, args));
  };
}, which);

test('navigation keys reach the player; editor shortcuts stay off; Escape closes', async () => {
  const editor = await open();
  const { page } = editor;
  for (let i = 0; i < 2; i += 1) assert.equal(await run(page, 'page-add'), true);
  assert.equal(await run(page, 'preview', { fromCurrent: false }), true);
  await shows(page, '1 / 3');
  await page.keyboard.press('ArrowRight');
  await shows(page, '2 / 3');
  await page.keyboard.press('End');
  await shows(page, '3 / 3');
  await page.keyboard.press('Home');
  await shows(page, '1 / 3');
  // Ctrl+D would duplicate a slide in the editor: not while the preview shows.
  await page.keyboard.press('Delete');
  await page.keyboard.press('Control+d');
  assert.equal(await slidesInEditor(page), 3);

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('previewModal').hidden);
  assert.equal(await page.locator('#previewHost .veska-runtime').count(), 0, 'the player is gone');
  // The keyboard is back on the slide canvas, not on the page body.
  await page.waitForFunction(() => document.activeElement?.id === 'canvas');
  // The editor's shortcuts work again: Ctrl+Z takes back the last added slide.
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides.length === 2);
  assert.deepEqual(editor.errors, []);
});

// While the preview holds full screen the rest of the page takes no focus: the canvas gets the
// keyboard once the page is out of full screen, however late that is.
describe('closing the preview while full screen changes', () => {
  test('the exit from full screen ends frames after Escape: the canvas gets the keyboard after it', async () => {
    const { page, errors } = await open();
    assert.equal(await run(page, 'preview', { fromCurrent: false }), true);
    await page.waitForFunction(() => document.fullscreenElement?.id === 'previewModal');
    await holdFullscreen(page, 'exit');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('previewModal').hidden);
    await drawn(page);
    assert.equal(await page.evaluate(() => document.fullscreenElement?.id), 'previewModal', 'still full screen: the exit is held');
    await page.evaluate(() => window.__letFullscreenGo());
    await page.waitForFunction(() => document.fullscreenElement === null);
    await drawn(page);
    assert.deepEqual(await focused(page), { id: 'canvas', card: false, preview: false });
    assert.deepEqual(errors, []);
  });

  test('Escape before full screen was granted: the page leaves full screen again and the canvas gets the keyboard', async () => {
    const { page, errors } = await open();
    await holdFullscreen(page, 'request');
    assert.equal(await run(page, 'preview', { fromCurrent: false }), true);
    await shows(page, '1 / 1');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('previewModal').hidden);
    await page.evaluate(() => window.__letFullscreenGo());
    // Granted for the closed preview, then left again.
    await page.waitForFunction(() => window.__fullscreenChanges === 2 && document.fullscreenElement === null);
    await drawn(page);
    assert.deepEqual(await focused(page), { id: 'canvas', card: false, preview: false });
    assert.deepEqual(errors, []);
  });
});

// A click on a page card focuses the card a frame later (after the render that patches the list).
// Each case does its step in the same task as the click, so it always comes before that frame.
describe('the late focus of a clicked page card', () => {
  const cases = [
    {
      name: 'focuses the card when nothing else happened',
      step: 'none',
      check: (now) => assert.deepEqual(now, { id: '', card: true, preview: false }),
    },
    {
      name: 'is dropped when another field took the keyboard',
      step: 'field',
      check: (now) => assert.deepEqual(now, { id: 'pagesSearchInput', card: false, preview: false }),
    },
    {
      name: 'is dropped when a dialog opened',
      step: 'dialog',
      check: (now, open) => {
        assert.equal(now.card, false, 'the card behind the dialog has no focus');
        assert.ok(open, 'the dialog shows');
      },
    },
    {
      name: 'is dropped when the preview opened',
      step: 'preview',
      check: (now) => assert.deepEqual(now, { id: '', card: false, preview: true }),
    },
  ];
  for (const item of cases) {
    test(item.name, async () => {
      const { page, errors } = await open();
      assert.equal(await run(page, 'page-add'), true);
      await page.evaluate((step) => {
        document.querySelector('#slidesList .slide-card').click();
        if (step === 'field') document.getElementById('pagesSearchInput').focus();
        else if (step === 'dialog') window.VeskaSlidesEditor.execute('project-settings');
        else if (step === 'preview') window.VeskaSlidesEditor.execute('preview', { fromCurrent: true });
      }, item.step);
      await drawn(page);
      await drawn(page);
      const dialog = await page.locator('#newProjectDialog:not([hidden])').count();
      item.check(await focused(page), dialog === 1);
      if (dialog) await page.click('#cancelNewProjectButton');
      assert.deepEqual(errors, []);
    });
  }
});
