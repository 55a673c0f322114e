// Typing right after opening a text frame in the real program keeps every key, while every core is
// kept busy: a double press on the frame, or the insert of a new frame (a layout placeholder's Text
// button, the ribbon's Text tool and a drag), and the keys that follow at once (trusted WebDriver
// input, no wait between them) all arrive in the frame, in order, on a slide with thirty other
// objects.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import os from 'node:os';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { TIME_SCALE, pageWindow, startProgram } from './support/webdriver.mjs';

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

// Counts the Escape presses the page has handled: keys reach the page in the order they were
// typed, so once the Escape after them is handled, every key before it has been too. (The page
// can be seconds behind the input with every core busy.)
async function watchEscape(app) {
  await app.execute(`window.__escapes = 0;
    if (!window.__escapeWatch) {
      window.__escapeWatch = true;
      window.addEventListener('keydown', (event) => { if (event.key === 'Escape') window.__escapes += 1; }, true);
    }
    return true;`);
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
      await watchEscape(app);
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
      await app.waitFor(() => app.execute('return window.__escapes > 0 && !document.querySelector(".inline-text-editing");'), { timeout: 120000, what: 'the edit ended' });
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

// The ways a new text frame is inserted; each answers the pointer input that makes the frame (as
// xdotool steps in the page's window `w`), sent with X input in one go with the keys after it.
const INSERTS = [
  {
    name: 'a layout placeholder\'s Text button',
    async prepare(app) {
      assert.equal(await app.execute('return window.VeskaSlidesEditor.execute("slide-layout-select", { value: "two-content" });'), true);
      await app.waitFor(() => app.execute('return !!document.querySelector(\'#canvas .slide-layout-placeholder [data-placeholder-type="text"]\');'),
        { timeout: 60000, what: 'the placeholders drawn' });
      const at = await app.execute(`const button = document.querySelector('#canvas .slide-layout-placeholder [data-placeholder-type="text"]');
        const r = button.getBoundingClientRect();
        const x = r.left + r.width / 2, y = r.top + r.height / 2;
        return document.elementFromPoint(x, y)?.closest('[data-placeholder-type]') === button ? [x, y] : null;`);
      assert.ok(at, 'the Text button is uncovered');
      const [x, y] = at.map(Math.round);
      return (w) => ['mousemove', '--window', w, x, y, 'click', '1'];
    },
  },
  {
    name: 'the ribbon\'s Text tool and a drag',
    async prepare(app) {
      const centre = (selector) => app.execute(`const r = document.querySelector(arguments[0]).getBoundingClientRect();
        return r.width ? [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)] : null;`, [selector]);
      const click = async ([x, y]) => app.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', origin: 'viewport', x, y, duration: 0 }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }]);
      await click(await centre('[data-ribbon-tab="insert"]'));
      const button = '[data-ribbon-panel="insert"] [data-insert-type="text"]';
      await app.waitFor(() => centre(button), { timeout: 30000, what: 'the Insert tab shown' });
      await click(await centre(button));
      await app.waitFor(() => app.execute('return window.VeskaSlidesEditor.getState().activeTool === "text";'), { timeout: 30000, what: 'the Text tool armed' });
      // A drag over the empty top right of the slide.
      const [x0, y0, x1, y1] = (await app.execute(`const r = document.getElementById('canvas').getBoundingClientRect();
        return [r.left + r.width * 0.6, r.top + r.height * 0.06, r.left + r.width * 0.92, r.top + r.height * 0.28];`)).map(Math.round);
      return (w) => ['mousemove', '--window', w, x0, y0, 'mousedown', '1', 'mousemove', '--window', w, Math.round((x0 + x1) / 2), Math.round((y0 + y1) / 2),
        'mousemove', '--window', w, x1, y1, 'mouseup', '1'];
    },
  },
];

test('keys typed right after inserting a text frame all arrive, with every core busy; undo takes back the keys, then the frame', { timeout: 600000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  let stop = () => {};
  try {
    const start = await deck();
    start.slides[0].objects = start.slides[0].objects.filter((o) => o.id !== 'object-typing-frame');
    for (const insert of INSERTS) {
      await app.restoreDeck(start);
      const pointer = await insert.prepare(app);
      const before = await app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.map((o) => o.id);');
      await watchEscape(app);
      stop = busyCores();
      // The press that makes the frame, the keys and Escape in one go: nothing waits for the editor.
      const w = await pageWindow(app);
      execFileSync('xdotool', ['windowraise', w]);
      execFileSync('xdotool', [...pointer(w), 'type', '--delay', '1', TYPED].map(String));
      execFileSync('xdotool', ['key', 'Escape']);
      await app.waitFor(() => app.execute('return window.__escapes > 0 && !document.querySelector(".inline-text-editing") && window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.some((o) => o.type === "text" && !arguments[0].includes(o.id));', [before]),
        { timeout: 60000, what: `the frame made by ${insert.name} and its edit ended` });
      stop();
      const text = await app.execute(`const s = window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.type === 'text' && !arguments[0].includes(o.id));
        return new DOMParser().parseFromString(s.content.html, 'text/html').body.textContent;`, [before]);
      assert.equal(text, TYPED, `the keys typed after ${insert.name}`);
      // Undo takes back the typing first (the frame stays, empty), then the frame.
      await app.execute('window.VeskaSlidesEditor.execute("history-undo"); return true;');
      await app.waitFor(() => app.execute(`const s = window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.type === 'text' && !arguments[0].includes(o.id));
        return !!s && new DOMParser().parseFromString(s.content.html || '', 'text/html').body.textContent === '';`, [before]),
        { timeout: 30000, what: `one undo taking back the keys typed after ${insert.name}` });
      await app.execute('window.VeskaSlidesEditor.execute("history-undo"); return true;');
      await app.waitFor(async () => JSON.stringify(await app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.map((o) => o.id);')) === JSON.stringify(before),
        { timeout: 30000, what: `a second undo taking back the frame made by ${insert.name}` });
    }
  } catch (error) {
    const seen = await app.execute(`return { editing: document.querySelector('.inline-text-editing')?.outerHTML?.slice(0, 300) ?? null,
      focus: document.activeElement?.outerHTML?.slice(0, 200) ?? null,
      texts: window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'text').map((o) => o.content.html) };`).catch(() => null);
    error.message += `\n--- the page ---\n${JSON.stringify(seen)}\n--- driver and program output ---\n${app.log.join('').slice(-3000)}`;
    throw error;
  } finally {
    stop();
    await app.stop();
  }
});

// The web view hands keys and mouse buttons to the page through separate queues: while the page is
// slow to take keys, a double press made after typing must still come after the keys typed before
// it, and the keys typed after it after the press. Here the page takes 80 ms for each key.
test('a double press on another frame after typing and Escape comes after the keys typed before it, on a page slow to take keys', { timeout: 300000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    const start = await deck();
    const frame = (id, y) => ({ id, type: 'text', x: 80, y, width: 560, height: 100, z: 100, content: { html: '<p></p>' }, style: { fontSize: 32 } });
    start.slides[0].objects = [frame('object-order-a', 40), frame('object-order-b', 380)];
    await app.restoreDeck(start);
    const centre = (id) => app.execute(`const r = document.querySelector('#canvas > .canvas-object[data-object-id="' + arguments[0] + '"]').getBoundingClientRect();
      return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`, [id]);
    await app.waitFor(() => app.execute('return !!document.querySelector(\'#canvas > .canvas-object[data-object-id="object-order-b"]\');'), { timeout: 60000, what: 'the frames drawn' });
    const [ax, ay] = await centre('object-order-a');
    const [bx, by] = await centre('object-order-b');
    const editing = (id) => app.execute(`return !!document.querySelector('[data-object-id="' + arguments[0] + '"] .inline-text-editing, [data-object-id="' + arguments[0] + '"].inline-text-editing');`, [id]);
    await app.doublePress({ x: ax, y: ay }, () => editing('object-order-a'), 'the double press on the first frame');
    await watchEscape(app);
    await app.execute(`window.addEventListener('keydown', () => { const until = performance.now() + 80; while (performance.now() < until); }, true);
      return true;`);
    const w = await pageWindow(app);
    execFileSync('xdotool', ['windowraise', w]);
    execFileSync('xdotool', ['type', '--delay', '1', 'first']);
    execFileSync('xdotool', ['key', 'Escape']);
    execFileSync('xdotool', ['mousemove', '--window', w, bx, by, 'click', '--repeat', '2', '--delay', '60', '1', 'type', '--delay', '1', 'second'].map(String));
    execFileSync('xdotool', ['key', 'Escape']);
    await app.waitFor(() => app.execute('return window.__escapes >= 2 && !document.querySelector(".inline-text-editing");'), { timeout: 120000, what: 'both edits ended' });
    const texts = await app.execute(`return window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects
      .map((o) => [o.id, new DOMParser().parseFromString(o.content.html || '', 'text/html').body.textContent]);`);
    assert.deepEqual(Object.fromEntries(texts), { 'object-order-a': 'first', 'object-order-b': 'second' });
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-3000)}`;
    throw error;
  } finally {
    await app.stop();
  }
});
