// The fullscreen preview window of the real program: the editor's preview command opens
// `orvane-preview` on the preview page, which takes its presentation once and plays it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

test('the preview command opens the preview window with the presentation', { timeout: 120000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await app.waitForEditor({ timeout: 30000 });
    await app.waitFor(() => app.execute('return !!window.VeskaSlidesEditor;'), { timeout: 30000, what: 'the editor' });
    const editor = (await app.windowHandles())[0];
    await app.execute("return window.VeskaSlidesEditor.execute('insert', { type: 'chart', options: {} }).then(() => true);");
    assert.equal(await app.execute("return window.VeskaSlidesEditor.execute('preview', {}).then((v) => v === true);"), true);

    await app.switchToNewWindow([editor], 'the preview window');
    assert.equal(await app.url(), 'app://localhost/preview/index.html');
    await app.waitFor(() => app.execute('return document.querySelectorAll(".veska-runtime-object").length > 0;'),
      { timeout: 20000, what: 'the presentation on the stage' });
    assert.equal(await app.execute('return document.getElementById("previewWindowError").classList.contains("hidden");'), true);
    // The payload is handed out once: asking again answers that the preview is unavailable.
    const again = await app.invoke('preview_payload', {});
    assert.deepEqual(again, { ok: false, error: 'The preview is unavailable.', type: 'string' });

    // From the current slide: the window is titled with the slide's number and name.
    await app.switchToWindow(editor);
    await app.execute(`
      return window.VeskaSlidesEditor.execute('page-add', {}).then(() => {
        const input = document.getElementById('slideNameInput');
        input.value = 'Goals';
        input.dispatchEvent(new Event('change', { bubbles: true }));
        return true;
      });`);
    await app.waitFor(() => app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides[1]?.name === "Goals";'),
      { what: 'the second slide named' });
    const before = await app.windowHandles();
    assert.equal(await app.execute("return window.VeskaSlidesEditor.execute('preview', { fromCurrent: true }).then((v) => v === true);"), true);
    await app.switchToNewWindow(before, 'the second preview window');
    await app.waitFor(async () => (await app.title()).includes('Goals'), { what: 'the preview title' });
    assert.match(await app.title(), /^.+ — Slide 2 · Goals — Veska Orvane$/);
  } finally {
    await app.stop();
  }
});
