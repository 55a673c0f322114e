// Typing right after opening a text frame in the real program keeps every key, while every core is
// kept busy: a double press on the frame and the keys that follow at once (trusted WebDriver input,
// no wait between them) all arrive in the frame, in order, on a slide with thirty other objects.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import os from 'node:os';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const FIXTURE = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'test', 'fixtures', 'canvas-deck.json');
const ESCAPE = '\uE00C';
const TYPED = 'ABCDEFGHIJ first keys';

// One busy loop per core, ended with the test.
function busyCores() {
  const loops = Array.from({ length: os.cpus().length }, () => spawn('sha256sum', ['/dev/zero'], { stdio: 'ignore' }));
  return () => { for (const loop of loops) loop.kill('SIGKILL'); };
}

async function deck() {
  const fixture = JSON.parse(await readFile(FIXTURE, 'utf8'));
  const pool = fixture.slides.flatMap((slide) => slide.objects).filter((o) => o.type !== 'connector' || !o.content?.fromId);
  const others = pool.slice(0, 30).map((o, i) => ({ ...JSON.parse(JSON.stringify(o)), id: `object-typing-${i}`, x: 40 + ((i * 97) % 900), y: 260 + ((i * 53) % 300) }));
  const frame = { id: 'object-typing-frame', type: 'text', x: 80, y: 60, width: 560, height: 120, z: 100, content: { html: '<p></p>' }, style: { fontSize: 32 } };
  return { ...fixture, slides: [{ id: 'slide-typing', name: 'Typing', masterPageId: fixture.master.id, objects: [frame, ...others] }, ...fixture.slides.slice(0, 2)] };
}

test('keys typed right after opening a text frame all arrive, with every core busy', { timeout: 300000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  let stop = () => {};
  try {
    await app.restoreDeck(await deck());
    await app.waitFor(() => app.execute(`return !!document.querySelector('#canvas > .canvas-object[data-object-id="object-typing-frame"]');`), { timeout: 60000, what: 'the frame drawn' });
    const box = await app.execute(`const r = document.querySelector('#canvas > .canvas-object[data-object-id="object-typing-frame"]').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];`);
    stop = busyCores();
    const [x, y] = box.map(Math.round);
    const press = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
    // With every core busy the two presses can come too far apart to count as a double press: then
    // the frame never opens, and the whole sequence is tried again. Once it opens, every key must
    // be there.
    for (let attempt = 1; attempt <= 5; attempt += 1) {
      await app.execute(`window.__typingOpened = false;
        const seen = () => !!document.querySelector('[data-object-id="object-typing-frame"].inline-text-editing, [data-object-id="object-typing-frame"] .inline-text-editing');
        const watch = () => { if (seen()) window.__typingOpened = true; else requestAnimationFrame(watch); };
        document.addEventListener('keydown', () => { if (seen()) window.__typingOpened = true; }, { capture: true });
        requestAnimationFrame(watch);
        return true;`);
      // The double press and the keys in one go: nothing waits for the editor in between.
      await app.actions([
        { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [{ type: 'pointerMove', origin: 'viewport', x, y, duration: 0 }, ...press, ...press] },
      ]);
      await app.actions([{ type: 'key', id: 'keyboard', actions: [...TYPED].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]) }]);
      await app.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: ESCAPE }, { type: 'keyUp', value: ESCAPE }] }]);
      // Escape ends the edit once the keys before it were handled; then the frame's text is stored.
      await app.waitFor(() => app.execute('return !document.querySelector(".inline-text-editing");'), { timeout: 120000, what: 'the edit ended' });
      if (await app.execute('return window.__typingOpened;')) break;
    }
    assert.equal(await app.execute('return window.__typingOpened;'), true, 'the double press opened the frame');
    const text = await app.execute(`const s = window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.id === 'object-typing-frame');
      return new DOMParser().parseFromString(s.content.html, 'text/html').body.textContent;`);
    assert.equal(text, TYPED);
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-3000)}`;
    throw error;
  } finally {
    stop();
    await app.stop();
  }
});
