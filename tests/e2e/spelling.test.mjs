// Spelling in the real program: words typed into a text frame are checked with the English,
// Slovenian and Croatian dictionaries. Misspelt words get WebKit's red underline; right words of
// the three languages do not (seen in pictures of the words: red where there was none), in English
// and in Slovenian, where the Slovenian dictionary leads (its suggestions come first in the text's
// menu; the host's debug output names the order it gave the web view).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const frame = (id, y) => ({
  id, type: 'text', name: id, x: 80, y, width: 1100, height: 140,
  content: { html: '<p>Start</p>' }, style: { fontSize: 40, color: '#000000' },
});
const DECK = Object.freeze({
  projectType: 'presentation',
  metadata: { id: 'presentation-spelling', title: 'Spelling check' },
  settings: { width: 1280, height: 720 },
  slides: [{ id: 'slide-spelling-1', name: 'Spelling', background: { color: '#ffffff' },
    objects: [frame('object-right', 80), frame('object-wrong', 380)] }],
});

const typing = (text) => ({ type: 'key', id: 'keyboard', actions: [...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]) });

test('text frames mark misspelt words and accept English, Slovenian and Croatian ones in either interface language', { timeout: 180000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-spelling-'));
  const app = await startProgram({ env: { G_MESSAGES_DEBUG: 'veska' } });
  // How much redder than green a frame's picture is (red underlines; the text is black on white).
  // `words` in the frame: the box of the first place they appear, or the whole frame.
  const redness = async (id, name, words = '') => {
    const r = await app.execute(`const node = document.querySelector('#canvas [data-object-id="' + arguments[0] + '"]');
      let box = node.getBoundingClientRect();
      const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
      for (let text = walker.nextNode(); arguments[1] && text; text = walker.nextNode()) {
        const at = text.data.indexOf(arguments[1]);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(text, at);
        range.setEnd(text, at + arguments[1].length);
        const words = range.getBoundingClientRect();
        box = { width: words.width, height: words.height + 12, left: words.left, top: words.top };
        break;
      }
      return [box.width, box.height, box.left, box.top].map((v) => Math.round(v * devicePixelRatio));`, [id, words]);
    const file = path.join(folder, `${name}.png`);
    await writeFile(file, await app.screenshot());
    return Number(execFileSync('identify', ['-format', '%[fx:mean.r-mean.g]', `${file}[${r[0]}x${r[1]}+${r[2]}+${r[3]}]`], { encoding: 'utf8' }));
  };
  // Opens a frame for editing with a double press and types at the end of its text (or over all
  // of it).
  const typeInto = async (id, text, { replace = false } = {}) => {
    const r = await app.execute(`const r = document.querySelector('#canvas [data-object-id="' + arguments[0] + '"]').getBoundingClientRect();
      return { x: Math.round(r.left + 20), y: Math.round(r.top + 20) };`, [id]);
    await app.doublePress(r, () => app.execute(`const e = document.activeElement;
      return !!e?.classList.contains('inline-text-editing') && e.spellcheck === true && !!e.closest('[data-object-id="' + arguments[0] + '"]');`, [id]),
    `the double press on ${id}`);
    const keys = replace ? [{ type: 'keyDown', value: '\uE009' }, { type: 'keyDown', value: 'a' }, { type: 'keyUp', value: 'a' }, { type: 'keyUp', value: '\uE009' }]
      : [{ type: 'keyDown', value: '\uE010' }, { type: 'keyUp', value: '\uE010' }];
    await app.actions([{ type: 'key', id: 'keyboard', actions: keys }]);
    await app.actions([typing(text)]);
  };
  try {
    await app.restoreDeck(DECK);
    // Misspelt words are underlined in red.
    await typeInto('object-wrong', ' hovse prosojnicka prezentacijja ');
    await app.waitFor(async () => (await redness('object-wrong', 'wrong')) > 0.004,
      { timeout: 30000, what: 'red underlines under the misspelt words' });
    // Right words of the three languages are not, while a misspelt word after them is.
    await typeInto('object-right', ' house prosojnica prezentacija xqzvw ');
    await app.waitFor(async () => (await redness('object-right', 'right-marked', 'xqzvw')) > 0.004,
      { timeout: 30000, what: 'a red underline under the last word' });
    const right = await redness('object-right', 'right', 'Start house prosojnica prezentacija');
    assert.ok(right < 0.001, `no underline under words of the three languages (${right})`);
    await app.waitForLog(/spelling languages: en_US sl_SI hr_HR /, { timeout: 30000 });

    // In Slovenian the Slovenian dictionary leads, and the other languages' right words stay right.
    await app.executeAsync(`const done = arguments[arguments.length - 1];
      Promise.resolve(window.VeskaI18n.load('sl')).then(() => done(true), () => done(false));`);
    await app.waitFor(() => app.execute("return document.documentElement.lang === 'sl';"), { what: 'the Slovenian interface' });
    await typeInto('object-right', 'house prezentacija prosojnica qxzvv ', { replace: true });
    await app.waitForLog(/spelling languages: sl_SI en_US hr_HR /, { timeout: 30000 });
    await app.waitFor(async () => (await redness('object-right', 'wrong-sl', 'qxzvv')) > 0.004,
      { timeout: 30000, what: 'a red underline under the misspelt word typed in Slovenian' });
    const rightInSlovenian = await redness('object-right', 'right-sl', 'house prezentacija prosojnica');
    assert.ok(rightInSlovenian < 0.001, `no underline under words of the three languages in Slovenian (${rightInSlovenian})`);
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-4000)}`;
    throw error;
  } finally {
    await app.stop();
    if (process.env.VESKA_E2E_SHOTS) execFileSync('cp', ['-a', `${folder}/.`, process.env.VESKA_E2E_SHOTS]);
    await rm(folder, { recursive: true, force: true });
  }
});
