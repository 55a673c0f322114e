// Keys and clicks reach the page in the order they were made, and a click made right after a key
// is not held back for nothing: a key the page does not take (a modifier, F2, Escape) comes back to
// the web view for the toolkit's key bindings, and counted a second time it left the page a key
// behind for good, so the host held every following click until its limit (3 s on a quiet machine).
// The shell's debug lines say when it gave held input to the view at the limit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { TIME_SCALE, pageWindow, startProgram } from './support/webdriver.mjs';

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const AT_LIMIT = /input order: .* at the limit/;

test('a click right after a key the page does not take comes after it, unheld', { timeout: 300000 * TIME_SCALE }, async () => {
  const app = await startProgram({ env: { G_MESSAGES_DEBUG: 'veska' } });
  try {
    await app.waitFor(() => app.execute('return document.documentElement.dataset.veskaEditorShown === "1";'), { timeout: 30000, what: 'the editor' });
    const editor = await pageWindow(app);
    await app.execute(`window.__seen = [];
      for (const type of ['keydown', 'keyup', 'pointerdown']) window.addEventListener(type, (e) => window.__seen.push(type === 'pointerdown' ? 'click' : e.key), true);
      return true;`);
    const tab = await app.execute(`const r = document.querySelector('.slides-ribbon-tab[data-ribbon-tab="home"]').getBoundingClientRect();
      return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`);
    // Typed into a text frame: a capital (Shift), F2, Escape (it ends the editing) and Control.
    const placeholder = await app.execute(`const r = document.querySelector('.slide-layout-placeholder').getBoundingClientRect();
      return { x: Math.round(r.left + 40), y: Math.round(r.top + 20) };`);
    xdotool('mousemove', '--window', editor, String(placeholder.x), String(placeholder.y), 'click', '1');
    await app.waitFor(() => app.execute('return Boolean(document.activeElement?.isContentEditable);'), { timeout: 30000, what: 'a text frame to type in' });
    for (const [key, seen] of [['shift+a', ['Shift', 'A']], ['F2', ['F2']], ['Escape', ['Escape']], ['Control_L', ['Control']]]) {
      await app.execute('window.__seen.length = 0; return true;');
      xdotool('key', key);
      xdotool('mousemove', '--window', editor, String(tab.x), String(tab.y), 'click', '1');
      const order = await app.waitFor(() => app.execute('return window.__seen.includes("click") && window.__seen;'), { timeout: 30000, what: `the click after ${key}` });
      assert.deepEqual(order.filter((k) => k === 'click' || seen.includes(k)).slice(-1), ['click'], `${key}: the click comes after the key (${order})`);
      for (const k of seen) assert.ok(order.indexOf(k) < order.indexOf('click'), `${key}: ${k} before the click (${order})`);
    }
    // A command answered after the last click: a line about it would have come before.
    assert.equal((await app.invoke('preferences_read', {})).ok, true);
    assert.deepEqual(app.log.join('').split('\n').filter((line) => AT_LIMIT.test(line)), []);
  } finally {
    await app.stop();
  }
});
