// Starting the editor page in desktop mode (fake shell) in Chromium: an unreadable settings file
// stops the start with the failure box; the recovery copy is offered at a normal start, never in the
// background splash page; launch projects past the bounds or unreadable are reported and leave a
// usable editor; the formula and PDF libraries load only when first needed.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { EVIDENCE, openEditor, shellCalls } from './editor-harness.mjs';
import { createPackageCore } from '../../lib/package/core.js';
import { createPackageBrowser } from '../../lib/package/package-browser.js';
import { ORVANE, webIdentity } from '../package/helpers.mjs';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const run = (page, command, payload) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);
const editorState = (page) => page.evaluate(() => window.VeskaSlidesEditor.getState());
const snapshot = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot());
// Two painted frames: the start's last step (run on the next frame) is done.
const painted = (page) => page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(() => resolve())); }));
// The refusal of a launch file, shown until it is dismissed: its sentence.
const refusal = async (page) => {
  await page.waitForSelector('.veska-confirm-not-opened');
  return page.textContent('.veska-confirm-not-opened .veska-confirm-detail');
};

describe('desktop mode start', () => {
  test('an unreadable settings file stops the start with the failure box', async () => {
    const editor = await openEditor(browser, { shell: { preferences_read: { error: 'settings.json is not a JSON object' } } });
    const { page } = editor;
    try {
      await page.waitForSelector('.startup-fatal-error');
      assert.equal(await page.textContent('.startup-fatal-error'),
        'Veska Orvane could not finish starting: settings.json is not a JSON object');
      assert.equal(await page.getAttribute('.startup-fatal-error', 'role'), 'alert');
      const detail = await page.getAttribute('html', 'data-veska-editor-init-error');
      assert.ok(detail.length > 0 && detail.length <= 500);
      assert.equal(await page.evaluate(() => typeof window.VeskaSlidesEditor), 'undefined');
    } finally {
      await editor.close();
    }
  });

  test('the recovery copy is offered at a normal start, never in the background splash page', async () => {
    const editor = await openEditor(browser, { shell: {} });
    const { page } = editor;
    const asked = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.message());
      dialog.dismiss();
    });
    try {
      await page.evaluate(() => window.VeskaPlatform.recovery.save({
        data: { projectType: 'presentation', metadata: { title: 'Crashed' }, slides: [{ id: 'slide-x', objects: [] }] },
      }));
      await page.goto(editor.server.url('/editor/index-pembrix.html?splashBackground=1'));
      await page.waitForFunction(() => document.documentElement.dataset.veskaEditorReady === '1');
      await painted(page);
      assert.deepEqual(asked, []);
      assert.equal((await shellCalls(page, 'launch_project')).length, 0);
      assert.equal((await snapshot(page)).slides.length, 1);
      assert.notEqual(await page.evaluate(() => window.VeskaPlatform.recovery.get()), null, 'the copy stays for a later start');

      // The question is the program's own, over the shown editor (never the browser's window):
      // neither a click beside it nor Escape answers it (Discard deletes the copy); Discard does.
      await page.goto(editor.server.url('/editor/index-pembrix.html'));
      await page.waitForFunction(() => document.documentElement.dataset.veskaEditorReady === '1');
      await page.waitForFunction(() => window.__fakeShell.calls.some((call) => call.name === 'launch_project'));
      const question = page.locator('.veska-confirm-recovery');
      await question.waitFor();
      assert.equal(await page.getAttribute('html', 'data-veska-editor-shown'), '1');
      assert.deepEqual(await question.evaluate((card) => ({
        title: card.querySelector('.veska-confirm-title').textContent,
        buttons: [...card.querySelectorAll('button')].map((b) => [b.textContent, b.dataset.answer]),
        focused: document.activeElement.dataset.answer,
      })), { title: 'Recover unsaved work', buttons: [['Discard', 'discard'], ['Restore', 'restore']], focused: 'restore' });
      assert.match(await question.locator('.veska-confirm-detail').textContent(), /^A recovery copy from .+ is available\. Restore it\?$/);
      // Escape pressed on the focused Restore.
      await page.keyboard.press('Escape');
      // One task turn of the page: the key was handled.
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
      assert.equal(await question.count(), 1, 'Escape leaves the question open');
      await page.mouse.click(5, 5);
      assert.equal(await question.count(), 1, 'a click beside the question leaves it open');
      assert.notEqual(await page.evaluate(() => window.VeskaPlatform.recovery.get()), null);
      await question.locator('[data-answer="discard"]').click();
      await page.waitForFunction(async () => (await window.VeskaPlatform.recovery.get()) === null);
      assert.deepEqual(asked, [], 'no browser dialog');
    } finally {
      await editor.close();
    }
  });

  test('a launch project past the bounds is refused with what is wrong, and the editor stays usable', async () => {
    const packages = createPackageBrowser({ global: {}, core: createPackageCore({ zlib }), webIdentity: webIdentity() });
    const slides = Array.from({ length: 20000 }, (_, i) => ({ id: `s${i}`, objects: [] }));
    const built = await packages.build({ projectType: 'presentation', metadata: { title: 'Huge' }, slides }, ORVANE);
    const editor = await openEditor(browser, {
      shell: { ...EVIDENCE, launch_project: { result: { packageBase64: Buffer.from(built.buffer).toString('base64'), path: '/home/ana/huge.vorxe', token: 'token-launch' } } },
    });
    const { page } = editor;
    try {
      assert.equal(await refusal(page), 'The project “huge.vorxe” was not opened. This presentation has 20,000 slides; a presentation '
        + 'can hold up to 1,000. An empty presentation is shown instead; the file was left as it is.');
      await page.locator('.veska-confirm-not-opened button').click();
      assert.equal(await page.evaluate(() => window.veskaDesktop.getProjectPath()), '');
      assert.equal((await editorState(page)).slideCount, 1);
      await run(page, 'page-add');
      assert.equal((await editorState(page)).slideCount, 2, 'the editor still edits');
    } finally {
      await editor.close();
    }
  });

  test('the formula and PDF libraries and the slide player come only when first needed: a new formula, a formula stored without its MathML, the preview', async () => {
    const loaded = (page) => page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
      .filter((name) => /katex|pdf-lib|runtime\.js/.test(name)).map((name) => name.replace(/^.*\//, '')));
    const blank = await openEditor(browser, { shell: {} });
    try {
      const { page } = blank;
      await painted(page);
      assert.deepEqual(await loaded(page), [], 'nothing at start');
      assert.equal(await page.evaluate(() => typeof window.VeskaPresentationRuntime), 'undefined');
      await page.evaluate(() => window.VeskaSlidesEditor.insertObject('formula'));
      await page.waitForSelector('.formula-editor-preview math');
      assert.deepEqual(await loaded(page), ['katex.js']);
      // The dialog takes the keyboard a frame after it shows (its Escape is heard inside it).
      await page.waitForFunction(() => document.activeElement?.matches('.formula-editor-latex'));
      await page.keyboard.press('Escape');
      await page.waitForSelector('.formula-editor-preview', { state: 'detached' });
      // The preview (the window refused by this shell: the in-page player) plays the slide.
      await page.evaluate(() => window.VeskaSlidesEditor.execute('preview'));
      await page.waitForSelector('#previewHost .veska-runtime-stage');
      assert.deepEqual(await loaded(page), ['katex.js', 'runtime.js']);
      await page.keyboard.press('Escape');
      await page.waitForSelector('#previewModal', { state: 'hidden' });
      assert.deepEqual(blank.errors, []);
    } finally {
      await blank.close();
    }

    const packages = createPackageBrowser({ global: {}, core: createPackageCore({ zlib }), webIdentity: webIdentity() });
    const formula = { id: 'object-f', type: 'formula', x: 100, y: 100, width: 300, height: 120, content: { latex: '\\frac{a}{b}' } };
    const built = await packages.build({ projectType: 'presentation', metadata: { title: 'Maths' }, slides: [{ id: 'slide-m', objects: [formula] }] }, ORVANE);
    const launched = await openEditor(browser, {
      shell: { ...EVIDENCE, launch_project: { result: { packageBase64: Buffer.from(built.buffer).toString('base64'), path: '/home/ana/maths.vorxe', token: 'token-launch' } } },
    });
    try {
      const { page } = launched;
      await page.waitForSelector('#canvas .formula-content math mfrac');
      assert.deepEqual(await loaded(page), ['katex.js']);
      const stored = (await snapshot(page)).slides[0].objects[0].content;
      assert.match(stored.mathml, /<mfrac>/);
      assert.equal(stored.mathError, '');
    } finally {
      await launched.close();
    }
  });

  // The Evidence of Authorship dialog, opened from the File tab as a student does, says who sealed
  // the file: the student owner of a locked project, else the key that signed it; a file without
  // a verified seal names no one.
  test('the evidence dialog names who signed the opened project', async () => {
    const packages = createPackageBrowser({ global: {}, core: createPackageCore({ zlib }), webIdentity: webIdentity() });
    const deck = { projectType: 'presentation', metadata: { title: 'Signed' }, slides: [{ id: 'slide-a', objects: [] }] };
    const owned = await packages.build(deck, { ...ORVANE, studentOwnerMode: 'required', studentOwner: { firstName: 'Ana', lastName: 'Novak' } });
    const keyOnly = await packages.build(deck, ORVANE);
    const { signerId } = (await packages.inspect(keyOnly.buffer, ORVANE)).verification;
    const cases = [
      [owned, 'File signature: verified', 'Signed by: Ana Novak'],
      [keyOnly, 'File signature: verified', `Signed by: signing key ${signerId}`],
      [null, 'File signature: unsigned', null],
    ];
    for (const [built, signature, signer] of cases) {
      const launch = built ? { packageBase64: Buffer.from(built.buffer).toString('base64'), path: '/home/ana/signed.vorxe', token: 'token-launch' } : null;
      const editor = await openEditor(browser, { shell: { ...EVIDENCE, launch_project: { result: launch } } });
      const { page } = editor;
      try {
        if (built) await page.waitForFunction(() => window.VeskaSlidesEditor?.getProjectSnapshot().metadata.title === 'Signed');
        await page.click('.slides-ribbon-tab[data-ribbon-tab="file"]');
        await page.click('[data-veska-pembrix-evidence-open]');
        await page.waitForFunction(() => document.querySelector('.veska-pembrix-evidence-body p'));
        assert.deepEqual(await page.locator('.veska-pembrix-evidence-body p').allTextContents(),
          [signature, ...(signer ? [signer] : []), 'Authorship evidence: saved automatically']);
      } finally {
        await editor.close();
      }
    }
  });

  test('a launch file that cannot be opened is reported until dismissed and leaves an unbound blank document', async () => {
    const editor = await openEditor(browser, {
      shell: { launch_project: { result: { packageBase64: 'UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==', path: '/home/ana/broken.vorxe', token: 'token-launch' } } },
    });
    const { page } = editor;
    try {
      assert.match(await refusal(page), /^The project “broken\.vorxe” was not opened\. \S.* An empty presentation is shown instead/);
      assert.equal(await page.evaluate(() => window.veskaDesktop.getProjectPath()), '');
      assert.equal((await editorState(page)).slideCount, 1);
    } finally {
      await editor.close();
    }
  });

  // The host refuses a file it cannot read, or that is no project archive, in the words of the
  // system or of its ZIP reader; the student reads what they mean.
  test('a launch file the host refuses is reported in plain words', async () => {
    for (const [said, meant] of [
      ['invalid Zip archive: could not find central directory end', 'The file is not a Veska Orvane project, or it is damaged or incomplete.'],
      ['Veska Orvane project is missing presentation.json.', 'Veska Orvane project is missing presentation.json.'],
      ['Permission denied', 'You have no permission to read the file.'],
      ['This build supports projects up to 256 MB.', 'This build supports projects up to 256 MB.'],
    ]) {
      const editor = await openEditor(browser, { shell: { launch_project: { error: said } } });
      try {
        assert.equal(await refusal(editor.page), `The project was not opened. ${meant} An empty presentation is shown instead; the file was left as it is.`);
        assert.equal((await editorState(editor.page)).slideCount, 1);
      } finally {
        await editor.close();
      }
    }
  });
});
