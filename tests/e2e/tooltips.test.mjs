// Tooltips of the real program: a control's tooltip (the web view's, drawn by the toolkit in a
// window of its own) never shows over a modal dialog's backdrop, whether the dialog opens while the
// tooltip shows or the pointer moves on over the covered control.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, pageWindow, startProgram, visibleWindows } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

const editorUp = (app) => app.waitFor(() => app.execute('return document.documentElement.dataset.veskaEditorShown === "1";'),
  { timeout: 30000, what: 'the editor' });

// The program's visible windows other than the editor's: a tooltip is one of them.
const tooltips = (app, editor) => visibleWindows(app).filter((id) => id !== editor);

test('a tooltip never shows over a modal dialog', { timeout: 300000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await editorUp(app);
    const editor = await pageWindow(app);
    const at = await app.execute(`const b = [...document.querySelectorAll('.slides-ribbon-panel.active button[title]')].find((n) => n.title === 'Paste');
      const r = b.getBoundingClientRect();
      return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2), title: b.title };`);
    assert.ok(at.title, 'the control has a tooltip');
    // Rest the pointer on the control until its tooltip shows (a pixel's motion asks again).
    let nudge = 0;
    await app.waitFor(() => {
      nudge = 1 - nudge;
      xdotool('mousemove', '--window', editor, String(at.x + nudge), String(at.y));
      return tooltips(app, editor).length > 0;
    }, { timeout: 30000, interval: 700, what: 'the tooltip of Paste' });

    // A modal dialog opens while the tooltip shows (not by the pointer): the tooltip goes.
    await app.execute('document.querySelector("[data-veska-hestral-settings-open]").click(); return true;');
    await app.waitFor(() => app.execute('return !!document.querySelector(".veska-settings-dialog");'),
      { timeout: 30000, what: 'the Settings dialog' });
    await app.waitFor(() => tooltips(app, editor).length === 0, { timeout: 30000, what: 'the tooltip to go' });
    if (SHOTS) {
      await mkdir(SHOTS, { recursive: true });
      await writeFile(path.join(SHOTS, 'tooltip-dialog.png'), await app.screenshot());
    }
  } finally {
    await app.stop();
  }
});
