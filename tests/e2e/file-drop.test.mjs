// Files dragged from a file manager onto the canvas, in the real program: a small GTK window
// (tests/e2e/support/gtk-drag-source.c, built with the tests) offers a picture and a sound file as a
// URI list, as file managers do; the pointer, driven with xdotool, drags them onto the editor's
// canvas. The drop inserts a picture and a sound object at the drop point (a text file among them
// is left out), without the window leaving the editor. With VESKA_E2E_SHOTS naming a folder, the
// editor after the drop is kept there as a picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { TIME_SCALE, EDITOR_URL, programPath, startProgram, visibleWindows } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const DECK = Object.freeze({
  projectType: 'presentation',
  metadata: { id: 'presentation-drop', title: 'Drop check' },
  settings: { width: 1280, height: 720 },
  slides: [{ id: 'slide-drop-1', name: 'Drop', background: { color: '#ffffff' }, objects: [] }],
});

// Starts the drag source with `files`; answers its window id and its output so far.
async function startDragSource(app, files) {
  const source = spawn(path.join(path.dirname(programPath()), 'veska-gtk-drag-source'), files, { stdio: ['ignore', 'pipe', 'pipe'] });
  const output = [];
  source.stdout.on('data', (chunk) => output.push(chunk.toString()));
  source.stderr.on('data', (chunk) => output.push(chunk.toString()));
  const id = await app.waitFor(() => /ready (\d+)/.exec(output.join(''))?.[1], { timeout: 20000, what: 'the drag source window' });
  return { source, id, output };
}

test('a picture and a sound file dragged from a file manager onto the canvas are inserted there', { timeout: 180000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-drop-'));
  const picture = path.join(folder, 'red.png');
  const sound = path.join(folder, 'tone.mp3');
  const ffmpeg = (...args) => execFileSync('/usr/bin/ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args]);
  ffmpeg('-f', 'lavfi', '-i', 'color=c=red:s=64x48', '-frames:v', '1', picture);
  ffmpeg('-f', 'lavfi', '-i', 'sine=frequency=440:duration=1', '-c:a', 'libmp3lame', sound);
  await writeFile(path.join(folder, 'notes.txt'), 'not a picture');
  const app = await startProgram();
  let drag = null;
  try {
    await app.restoreDeck(DECK);
    const [editor] = visibleWindows(app);
    // Where the canvas centre is in the editor's X window (the web view fills the window below
    // any title bar the toolkit draws).
    const inside = await app.execute(`const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2), height: innerHeight };`);
    const geometry = xdotool('getwindowgeometry', '--shell', editor);
    const windowHeight = Number(/HEIGHT=(\d+)/.exec(geometry)[1]);
    const target = { x: inside.x, y: inside.y + (windowHeight - inside.height) };

    drag = await startDragSource(app, [picture, sound, path.join(folder, 'notes.txt')]);
    // Press on the source, move past the drag threshold, then over the canvas; keep nudging the
    // pointer (each motion is a drag position message) until the window says it takes a copy.
    xdotool('mousemove', '--window', drag.id, '60', '40');
    xdotool('mousedown', '1');
    for (let step = 1; step <= 5; step += 1) xdotool('mousemove', '--window', drag.id, String(60 + step * 8), String(40 + step * 8));
    let nudge = 0;
    await app.waitFor(() => {
      nudge = 1 - nudge;
      xdotool('mousemove', '--window', editor, String(target.x + nudge), String(target.y));
      return /action copy/.test(drag.output.join(''));
    }, { timeout: 20000, what: 'the editor to take the dragged files' });
    xdotool('mouseup', '1');

    const inserted = await app.waitFor(() => app.execute(`const slide = window.VeskaSlidesEditor.getProjectSnapshot().slides[0];
      return slide.objects.length === 2 && slide.objects.map((o) => ({ type: o.type, src: String(o.content?.src || '').split(';')[0] }));`),
    { timeout: 30000, what: 'the dropped files on the slide' });
    assert.deepEqual(inserted, [{ type: 'image', src: 'data:image/png' }, { type: 'audio', src: 'data:audio/mpeg' }]);
    // The picture is centred where it was dropped (the slide's centre), the sound a step further;
    // the page stays the editor.
    const placed = await app.execute(`return window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects
      .map((o) => [Math.round(o.x + o.width / 2), Math.round(o.y + o.height / 2)]);`);
    assert.deepEqual(placed, [[640, 360], [664, 384]]);
    assert.match(drag.output.join(''), /sent/);
    assert.equal(await app.url(), EDITOR_URL);
    if (SHOTS) {
      await mkdir(SHOTS, { recursive: true });
      await writeFile(path.join(SHOTS, 'file-drop.png'), await app.screenshot());
    }
  } catch (error) {
    error.message += `\n--- drag source ---\n${drag?.output.join('') ?? ''}\n--- driver and program output ---\n${app.log.join('').slice(-4000)}`;
    throw error;
  } finally {
    drag?.source.kill();
    await app.stop();
    await rm(folder, { recursive: true, force: true });
  }
});
