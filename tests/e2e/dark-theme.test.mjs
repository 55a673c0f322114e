// The dark theme in the real program: started with the dark appearance stored in the settings, the
// editor opens dark, and every visible text of a representative set of surfaces (the ribbon and a
// tab of it, a ribbon menu, the slide list, the properties panel, an object's context menu, the
// find panel and two dialogs, one of the page and one of the UI kit) stands out from the
// background it is drawn on by at least 4.5:1; check boxes are drawn dark, not as white squares.
// Set VESKA_E2E_SHOTS=<folder> to keep a screenshot of every surface.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';
import { CONTRAST_SCRIPT } from './support/contrast.mjs';

const ESCAPE = '\uE00C';
const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const move = (x, y) => ({ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 });
const mouse = (actions) => ({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions });
const click = (p) => mouse([move(p.x, p.y), { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 40 }, { type: 'pointerUp', button: 0 }]);
const escape = { type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: ESCAPE }, { type: 'keyUp', value: ESCAPE }] };

const shown = (selector) => `return [...document.querySelectorAll(${JSON.stringify(selector)})].some((e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility === 'visible');`;
const centreOf = (app, selector) => app.execute(`
  const r = document.querySelector(arguments[0]).getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`, [selector]);
// Two animation frames: what was opened has been drawn before it is pictured.
const painted = (app) => app.executeAsync('const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');
const run = (app, command) => app.execute('return Promise.resolve(window.VeskaSlidesEditor.execute(arguments[0], {})).then(() => true);', [command]);

// Each surface: how a user opens it, the boxes whose text is measured, and how it is closed.
const SURFACES = [
  { name: 'ribbon, Insert tab', open: (app) => app.execute('document.querySelector(\'[data-ribbon-tab="insert"]\').click(); return true;'),
    boxes: ['.veska-slides-ribbon'] },
  { name: 'Shapes menu of the ribbon', open: (app) => app.execute('document.querySelector(\'[data-hestral-menu="shapes"]\').click(); return true;'),
    boxes: ['[data-hestral-popup="shapes"]'], close: (app) => app.actions([escape]) },
  { name: 'slide list and status bar', boxes: ['.slides-panel', '.statusbar'] },
  { name: 'properties panel', open: async (app) => { await app.actions([click(await centreOf(app, '#canvas .canvas-object.object-shape'))]); await run(app, 'show-properties'); },
    boxes: ['.inspector'], ready: '#objectProperties:not([hidden])' },
  // The press of the secondary button as the page hears it (the driver's right button does not raise it).
  { name: 'context menu of an object', open: (app) => app.execute(`
      const node = document.querySelector('#canvas .canvas-object.object-shape');
      const r = node.getBoundingClientRect();
      node.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2 }));
      return true;`),
    boxes: ['#objectContextMenu'], close: (app) => app.actions([escape]) },
  { name: 'find and replace', open: (app) => run(app, 'replace'), boxes: ['#presentationFindPanel'],
    close: (app) => app.execute('document.getElementById("presentationFindClose").click(); return true;') },
  { name: 'Project status dialog', open: (app) => run(app, 'project-status'), boxes: ['#projectStatusDialog .modal-card'],
    close: (app) => app.execute('document.getElementById("doneProjectStatusButton").click(); return true;') },
  { name: 'Presentation Properties dialog', open: (app) => run(app, 'presentation-properties'), boxes: ['.presentation-properties-dialog'],
    checkBoxes: true, close: (app) => app.actions([escape]) },
];

test('every text of the editor\'s surfaces is legible in the dark theme', { timeout: 300000 * TIME_SCALE }, async () => {
  const app = await startProgram({
    prepare: async ({ XDG_CONFIG_HOME }) => {
      const config = path.join(XDG_CONFIG_HOME, 'com.veska.orvane');
      await mkdir(config, { recursive: true });
      await writeFile(path.join(config, 'settings.json'), JSON.stringify({ ui: { appearance: 'dark' } }));
    },
  });
  try {
    await app.waitForEditor({ timeout: 30000 });
    await app.waitFor(() => app.execute('return !!window.VeskaSlidesEditor && document.documentElement.dataset.veskaEditorReady === "1";'),
      { timeout: 30000, what: 'the editor' });
    const look = await app.execute('return [document.documentElement.dataset.theme, getComputedStyle(document.body).backgroundColor];');
    assert.deepEqual(look, ['dark', 'rgb(21, 25, 31)'], 'the stored dark appearance is applied at start');

    // An object to select, to open the properties panel and the context menu on.
    await app.execute('return window.VeskaSlidesEditor.execute("insert", { type: "shape", options: {} }).then(() => true);');
    const from = await app.execute('const r = document.getElementById("canvas").getBoundingClientRect(); return { x: r.left + r.width * .55, y: r.top + r.height * .55 };');
    await app.actions([mouse([move(from.x, from.y), { type: 'pointerDown', button: 0 },
      move(from.x + 60, from.y + 40), move(from.x + 160, from.y + 110), { type: 'pointerUp', button: 0 }])]);
    await app.waitFor(() => app.execute(shown('#canvas .canvas-object.object-shape')), { what: 'the drawn shape' });

    for (const surface of SURFACES) {
      await surface.open?.(app);
      await app.waitFor(() => app.execute(shown(surface.ready || surface.boxes[0])), { timeout: 10000, what: surface.name });
      await painted(app);
      if (SHOTS) {
        await mkdir(SHOTS, { recursive: true });
        await writeFile(path.join(SHOTS, `dark-${surface.name.replace(/\W+/g, '-')}.png`), await app.screenshot());
      }
      const result = await app.execute(`${CONTRAST_SCRIPT}; return contrastOf(arguments[0], 4.5);`, [surface.boxes]);
      assert.ok(result.checked >= 3, `${surface.name}: texts were measured (${JSON.stringify(result)})`);
      assert.equal(result.skipped.covered, 0, `${surface.name}: no text of it is covered by another layer`);
      assert.deepEqual(result.low, [], `${surface.name}: every text reaches 4.5:1`);
      if (surface.checkBoxes) {
        // As drawn on screen: the middle of each check box in a screenshot of the window.
        const brightness = await app.executeAsync(`
          const done = arguments[arguments.length - 1];
          const points = [...document.querySelectorAll(arguments[1])].filter((e) => e.getClientRects().length)
            .map((e) => { const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; });
          createImageBitmap(new Blob([Uint8Array.fromBase64(arguments[0])], { type: 'image/png' })).then((bitmap) => {
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext('2d');
            context.drawImage(bitmap, 0, 0);
            const scale = bitmap.width / innerWidth;
            done(points.map(([x, y]) => Math.max(...context.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data.slice(0, 3))));
          }, (error) => done(String(error)));`, [(await app.screenshot()).toString('base64'), `${surface.boxes[0]} input[type="checkbox"]`]);
        assert.ok(Array.isArray(brightness) && brightness.length > 0, `${surface.name}: has check boxes (${brightness})`);
        for (const value of brightness) assert.ok(value < 128, `${surface.name}: a check box is drawn dark, not white (brightest channel ${value})`);
      }
      if (surface.close) {
        await surface.close(app);
        await app.waitFor(async () => !(await app.execute(shown(surface.boxes[0]))), { timeout: 10000, what: `${surface.name} to close` });
      }
    }
  } finally {
    await app.stop();
  }
});

// The stored appearance and language both reach the editor's first frame: the ribbon (built when the
// language is announced, the theme read beside it) is in that language and its theme button offers
// the other appearance.
test('started with a dark appearance and Croatian stored, the editor is first shown dark and in Croatian', { timeout: 120000 * TIME_SCALE }, async () => {
  const app = await startProgram({
    prepare: async ({ XDG_CONFIG_HOME }) => {
      const config = path.join(XDG_CONFIG_HOME, 'com.veska.orvane');
      await mkdir(config, { recursive: true });
      await writeFile(path.join(config, 'settings.json'), JSON.stringify({ ui: { appearance: 'dark', language: 'hr' } }));
    },
  });
  try {
    await app.waitFor(() => app.execute('return document.documentElement.dataset.veskaEditorShown === "1";'), { timeout: 30000, what: 'the editor shown' });
    const seen = await app.execute(`
      const catalog = window.VeskaI18n.catalog;
      const words = (node) => node.textContent.replace(/\\s+/g, ' ').trim();
      const labels = [...document.querySelectorAll('.veska-slides-ribbon [data-i18n]')]
        .filter((node) => node.dataset.i18n in catalog && words(node) !== window.VeskaI18n.t(node.dataset.i18n))
        .map((node) => node.dataset.i18n + ': ' + words(node));
      const theme = document.querySelector('[data-ribbon-theme]');
      return {
        theme: document.documentElement.dataset.theme, lang: document.documentElement.lang, locale: window.VeskaI18n.locale,
        labels, themeButton: [theme.querySelector('.label').dataset.i18n, words(theme.querySelector('.label')), theme.querySelector('[data-lucide]').dataset.lucide],
        lightMode: window.VeskaI18n.t('lightMode'), checked: document.querySelectorAll('.veska-slides-ribbon [data-i18n]').length,
      };`);
    assert.equal(seen.theme, 'dark');
    assert.deepEqual([seen.lang, seen.locale], ['hr', 'hr']);
    assert.ok(seen.checked > 50, `ribbon labels were compared (${seen.checked})`);
    assert.deepEqual(seen.labels, [], 'every ribbon label is in Croatian');
    assert.notEqual(seen.lightMode, 'Light Mode', 'the Croatian catalogue names the light mode');
    assert.deepEqual(seen.themeButton, ['lightMode', seen.lightMode, 'sun'], 'the theme button offers the light mode');
  } finally {
    await app.stop();
  }
});
