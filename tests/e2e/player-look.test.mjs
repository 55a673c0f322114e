// The player in the real program's preview window: the player fixture deck (every object type, fill,
// effect, drawing and image adjustment), each slide given its own transition, goes into the editor as
// a recovery copy; the preview command opens `orvane-preview`, and the right-arrow key walks the
// slides. Each slide shows all of its objects without an error, and its transition class comes and
// goes. With VESKA_E2E_SHOTS naming a folder, each slide is also saved there as a picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';
import { lookDeck } from '../../web/test/player/deck.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const TRANSITIONS = ['fade', 'push-left', 'wipe-up', 'zoom', 'split-vertical'];

// The stage as the preview window shows it; the stage's class names are recorded from here on so a
// transition that has already ended is still seen.
const READ_STAGE = `
  const stage = document.querySelector('.veska-runtime-stage');
  if (stage && !window.__stageClasses) {
    window.__stageClasses = new Set();
    new MutationObserver(() => { for (const c of stage.classList) window.__stageClasses.add(c); })
      .observe(stage, { attributes: true, attributeFilter: ['class'] });
  }
  const error = document.getElementById('previewWindowError');
  return {
    counter: document.querySelector('.veska-runtime .runtime-counter')?.textContent || '',
    ids: [...document.querySelectorAll('.veska-runtime-stage > .veska-runtime-object')].map((n) => n.dataset.objectId),
    error: error && !error.classList.contains('hidden') ? error.textContent : '',
    stageClass: stage ? stage.className : '',
    seen: window.__stageClasses ? [...window.__stageClasses] : [],
  };`;

const pressRight = (app) => app.actions([{ type: 'key', id: 'keyboard', actions: [
  { type: 'keyDown', value: '\uE014' }, { type: 'keyUp', value: '\uE014' },
] }]);

test('the preview window plays every slide of the player deck in full, with its transition', { timeout: 240000 * TIME_SCALE }, async () => {
  const deck = { projectType: 'presentation', ...lookDeck() };
  deck.slides.forEach((slide, i) => { slide.transition = { type: TRANSITIONS[i % TRANSITIONS.length], duration: 0.6 }; });
  const app = await startProgram();
  try {
    await app.restoreDeck(deck);
    const project = await app.execute('return window.VeskaSlidesEditor.getProjectSnapshot();');
    const editor = (await app.windowHandles())[0];
    assert.equal(await app.execute("return window.VeskaSlidesEditor.execute('preview', {}).then((v) => v === true);"), true);
    await app.switchToNewWindow([editor], 'the preview window');
    assert.equal(await app.url(), 'app://localhost/preview/index.html');
    if (SHOTS) await mkdir(SHOTS, { recursive: true });

    const masterIds = (project.master?.objects || []).concat(project.master?.topObjects || []).map((o) => o.id);
    for (const [index, slide] of project.slides.entries()) {
      const own = slide.objects.filter((o) => o.type !== 'comment').map((o) => o.id);
      const expected = [...own, ...(slide.masterPageId === 'none' ? [] : masterIds)].sort();
      if (index > 0) {
        await app.execute('if (window.__stageClasses) window.__stageClasses.clear(); return true;');
        // The player takes keys once it holds the focus (it takes it on its first frame).
        await app.waitFor(() => app.execute("return document.activeElement?.classList.contains('veska-runtime') === true;"),
          { what: 'the player focused' });
        await pressRight(app);
      }
      let last = null;
      const view = await app.waitFor(async () => {
        const read = await app.execute(READ_STAGE);
        last = read;
        if (read.error) return read;
        return read.counter === `${index + 1} / ${project.slides.length}` && read.ids.length >= expected.length && read;
      }, { timeout: 40000, what: `slide ${index + 1} (${slide.id}) on the stage` }).catch((error) => {
        error.message += ` ${JSON.stringify({ counter: last?.counter, drawn: last?.ids.length, expected: expected.length })}`;
        throw error;
      });
      assert.equal(view.error, '', `${slide.id}: no error box`);
      assert.deepEqual([...view.ids].sort(), expected, `${slide.id}: every object on the stage once`);
      if (index > 0) {
        const type = slide.transition?.type;
        assert.equal(type, TRANSITIONS[index % TRANSITIONS.length], `${slide.id}: the transition survives the editor`);
        const done = await app.waitFor(async () => {
          const read = await app.execute(READ_STAGE);
          return read.stageClass === 'veska-runtime-stage' && read;
        }, { timeout: 10000, what: `the end of the ${type} transition on ${slide.id}` });
        assert.ok(done.seen.includes(`runtime-slide-${type}`), `${slide.id}: ${type} class seen (${done.seen})`);
      }
      if (SHOTS) {
        assert.equal(await app.settled(), true);
        await writeFile(path.join(SHOTS, `webkit-preview-${index + 1}-${slide.id}.png`), await app.screenshot());
      }
    }
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-4000)}`;
    throw error;
  } finally {
    await app.stop();
  }
});
