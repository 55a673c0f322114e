// The ribbon of the real program as a student meets it: every big button's label keeps to two lines
// in each tab and language, and the tooltip of a button pressed with the mouse (X input) does not
// come up over the menu that button opened, while tooltips come up again once the pointer moves
// on. With VESKA_E2E_SHOTS naming a folder, the File tab and the screen after the press are kept
// there as pictures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, pageWindow, startProgram, xdotoolOrNothing } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const xdotool = xdotoolOrNothing;
// The tooltips shown on the display: windows one line high (a tooltip is a window of its own).
const tooltips = () => xdotool('search', '--onlyvisible', '--name', '').split('\n').filter(Boolean).filter((id) => {
  const shell = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).split('\n').map((line) => line.split('=')));
  return Number(shell.HEIGHT) > 8 && Number(shell.HEIGHT) < 48 && Number(shell.WIDTH) < 400;
});

const editorUp = (app) => app.waitFor(() => app.execute('return document.documentElement.dataset.veskaEditorShown === "1" && !!window.VeskaI18n;'),
  { timeout: 30000, what: 'the editor' });

test('big ribbon labels keep to two lines in every tab, in English, Slovenian and Croatian', { timeout: 180000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await editorUp(app);
    for (const language of ['en', 'sl', 'hr']) {
      await app.executeAsync(`const done = arguments[arguments.length - 1];
        Promise.resolve(window.VeskaI18n.load(arguments[0])).then(() => done(true), () => done(false));`, [language]);
      const long = await app.execute(`const found = [];
        for (const tab of document.querySelectorAll('.slides-ribbon-tab:not(.contextual-hidden)')) {
          tab.click();
          for (const label of document.querySelectorAll('.ribbon-button.large > .label')) {
            if (!label.getClientRects().length) continue;
            const lines = Math.round(label.getBoundingClientRect().height / parseFloat(getComputedStyle(label).lineHeight));
            if (lines > 2) found.push(tab.dataset.ribbonTab + ': ' + label.textContent + ' (' + lines + ' lines, ' + label.closest('button').className + ' ' + Math.round(label.closest('button').getBoundingClientRect().width) + ' px)');
          }
        }
        document.querySelector('.slides-ribbon-tab[data-ribbon-tab="file"]')?.click();
        return found;`);
      assert.deepEqual(long, [], `${language}: labels of more than two lines`);
      if (SHOTS && language === 'en') {
        await mkdir(SHOTS, { recursive: true });
        await writeFile(path.join(SHOTS, 'ribbon-file-tab.png'), await app.screenshot());
      }
    }
  } finally {
    await app.stop();
  }
});

test('a pressed ribbon button\'s tooltip stays away from the menu it opened until the pointer moves on', { timeout: 180000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await editorUp(app);
    const at = await app.execute(`document.querySelector('.slides-ribbon-tab[data-ribbon-tab="insert"]').click();
      const place = (selector) => { const r = document.querySelector(selector).getBoundingClientRect();
        return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) }; };
      return { shapes: place('[data-hestral-menu="shapes"]'), line: place('.ribbon-button[data-ribbon-tool="line"]'), canvas: place('#canvas') };`);
    const editor = await pageWindow(app);
    // Resting on Shape, its tooltip comes up: the time it takes is the wait used below. Then the
    // pointer goes to the canvas, where the tooltip goes.
    const hoverStart = Date.now();
    xdotool('mousemove', '--window', editor, String(at.shapes.x), String(at.shapes.y));
    await app.waitFor(() => tooltips().length > 0, { timeout: 30000, what: 'the Shape tooltip' });
    const tooltipDelay = Date.now() - hoverStart;
    let nudge = 0;
    await app.waitFor(() => {
      nudge = 1 - nudge;
      xdotool('mousemove', '--window', editor, String(at.canvas.x + nudge), String(at.canvas.y));
      return tooltips().length === 0;
    }, { timeout: 30000, what: 'the tooltip to go' });

    // Back on Shape and pressed, as a student does: the menu opens under the button, and the
    // button's tooltip does not come up over it while the pointer rests or moves a little (watched
    // three times as long as the tooltip took to come up, at least a second and a half).
    xdotool('mousemove', '--window', editor, String(at.shapes.x), String(at.shapes.y), 'click', '1');
    await app.waitFor(() => app.execute('const m = document.querySelector("[data-hestral-popup=\\"shapes\\"]"); return !!m && !m.hidden && m.getClientRects().length > 0;'),
      { timeout: 30000, what: 'the Shape menu' });
    xdotool('mousemove', '--window', editor, String(at.shapes.x + 3), String(at.shapes.y + 2));
    const until = Date.now() + Math.max(1500, 3 * tooltipDelay);
    const seen = [];
    await app.waitFor(() => {
      seen.push(...tooltips());
      return Date.now() > until;
    }, { timeout: 60000, interval: 50, what: 'the time a tooltip would take' });
    if (SHOTS) {
      await mkdir(SHOTS, { recursive: true });
      execFileSync('import', ['-window', 'root', path.join(SHOTS, 'ribbon-shape-menu-pressed.png')]);
    }
    assert.deepEqual([...new Set(seen)], [], 'no tooltip over the Shape menu');

    // Moved on to another button, the pointer brings tooltips back.
    await app.waitFor(() => {
      nudge = 1 - nudge;
      xdotool('mousemove', '--window', editor, String(at.line.x + nudge), String(at.line.y));
      return tooltips().length > 0;
    }, { timeout: 30000, what: 'the Line tooltip' });
  } finally {
    await app.stop();
  }
});
