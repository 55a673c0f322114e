// The editor page in Chromium: start-up, a new presentation from a preset, edits through
// VeskaSlidesEditor.execute, save and reopen in web mode and in desktop mode (fake shell), a second
// Save press and the close question. Desktop starts (failure box, recovery copy, launch files,
// libraries loaded on first use): editor-launch.test.mjs.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { EVIDENCE, openEditor, shellCalls, waitForToast } from './editor-harness.mjs';


let browser;
let downloads;

before(async () => {
  browser = await launchBrowser({ acceptDownloads: true });
  downloads = await mkdtemp(path.join(os.tmpdir(), 'veska-editor-'));
});

after(async () => {
  await browser?.close();
  await rm(downloads, { recursive: true, force: true });
});

const run = (page, command, payload) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);
const editorState = (page) => page.evaluate(() => window.VeskaSlidesEditor.getState());
const snapshot = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot());

async function newPresentation(page, { preset = '4-3', title = 'Ribe in žabe' } = {}) {
  await run(page, 'file-new');
  await page.waitForSelector('#newProjectDialog:not([hidden])');
  assert.equal(await page.inputValue('#newProjectTitleInput'), 'Untitled project');
  await page.click(`[data-new-project-preset="${preset}"]`);
  await page.fill('#newProjectTitleInput', title);
  await page.click('#createNewProjectButton');
  await page.waitForSelector('#newProjectDialog[hidden]', { state: 'attached' });
}

// File Open in web mode: the browser's file chooser answered with `file`.
async function openInBrowser(page, file) {
  const chooser = page.waitForEvent('filechooser');
  const opening = run(page, 'file-open');
  await (await chooser).setFiles(file);
  assert.equal(await opening, true);
}

async function fillOwnerNames(page) {
  await page.waitForSelector('input[name=firstName]');
  await page.fill('input[name=firstName]', 'Ana');
  await page.fill('input[name=lastName]', 'Novak');
  await page.check('.veska-owner-confirm input');
  await page.click('.veska-owner-primary');
}

// The document without what a save itself writes (the save time).
function comparable(doc) {
  const copy = structuredClone(doc);
  delete copy.metadata.updatedAt;
  return copy;
}

describe('web mode', () => {
  test('blank start, new from a preset, edit, save, reopen, undo history, save again: one save longer', async () => {
    const editor = await openEditor(browser, {
      init: () => { window.showOpenFilePicker = undefined; window.showSaveFilePicker = undefined; },
    });
    const { page } = editor;
    try {
      assert.equal(await page.title(), 'New presentation — Veska Orvane');
      assert.equal(await page.locator('#slidesList [data-slide-id]').count(), 1);
      assert.equal((await editorState(page)).dirty, false);

      await newPresentation(page);
      let state = await editorState(page);
      assert.equal(state.dirty, true, 'a new presentation is unsaved');
      let doc = await snapshot(page);
      assert.deepEqual([doc.settings.width, doc.settings.height, doc.metadata.title], [1024, 768, 'Ribe in žabe']);
      assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('veskaSlidesNewProjectPrefs')).width), 1024);

      assert.equal(await run(page, 'page-add'), true);
      assert.equal(await page.locator('#slidesList [data-slide-id]').count(), 2);

      const [download] = await Promise.all([page.waitForEvent('download'), run(page, 'file-save')]);
      assert.equal(download.suggestedFilename(), 'ribe-in-zabe.vorxe');
      const first = path.join(downloads, 'web-first.vorxe');
      await download.saveAs(first);
      await page.waitForFunction(() => !window.VeskaSlidesEditor.getState().dirty);
      const saved = await snapshot(page);
      const firstEvents = (await page.evaluate(() => window.veskaDesktop.getCurrentEvidence())).authorship.events;

      await openInBrowser(page, first);
      await waitForToast(page, 'Project opened.');
      assert.deepEqual(comparable(await snapshot(page)), comparable(saved));

      // Undo history: an edit, the popover, back to the opened state and forward again.
      await run(page, 'page-add');
      await run(page, 'history-show');
      assert.deepEqual(await page.locator('#historyList .history-entry-label').allTextContents(), ['Project opened', 'Slide structure']);
      assert.equal(await page.textContent('#historyCountLabel'), '2/2');
      await page.click('#historyList [data-history-index="0"]');
      state = await editorState(page);
      assert.deepEqual([state.slideCount, state.canRedo, state.dirty], [2, true, false]);
      await page.keyboard.press('Control+Shift+Z');
      assert.equal((await editorState(page)).slideCount, 3);

      const [again] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+S')]);
      const second = path.join(downloads, 'web-second.vorxe');
      await again.saveAs(second);
      await page.waitForFunction(() => !window.VeskaSlidesEditor.getState().dirty);
      // Count the notices as they appear (each stays only a few seconds on a slow machine).
      await page.evaluate(() => {
        window.openedNotices = 0;
        new MutationObserver((records) => {
          for (const record of records) {
            for (const node of record.addedNodes) if (node.textContent === 'Project opened.') window.openedNotices += 1;
          }
        }).observe(document.getElementById('toastRegion'), { childList: true });
      });
      await openInBrowser(page, second);
      await page.waitForFunction(() => window.VeskaSlidesEditor.getState().slideCount === 3 && window.openedNotices === 1);
      const events = (await page.evaluate(() => window.veskaDesktop.getCurrentEvidence())).authorship.events;
      assert.ok(events.length > firstEvents.length);
      assert.deepEqual(events.slice(0, firstEvents.length), firstEvents, 'the chain of the first save is kept');
      assert.equal(events.at(-1).type, 'save');
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});

describe('desktop mode', () => {
  const SHELL = {
    ...EVIDENCE,
    pick_save: { result: { format: 'vorxe', path: '/home/ana/Talks/ribe-in-zabe.vorxe', token: 'token-save' } },
    write_project: { result: null },
  };

  test('save through the native commands, reopen, plain save: the same file, one save longer', async () => {
    const editor = await openEditor(browser, { shell: SHELL });
    const { page } = editor;
    try {
      await newPresentation(page);
      await run(page, 'page-add');
      const saving = run(page, 'file-save');
      await fillOwnerNames(page);
      assert.equal(await saving, true);
      assert.deepEqual(await shellCalls(page, 'pick_save'), [{ kind: 'vorxe', title: 'ribe-in-zabe' }]);
      const [write] = await shellCalls(page, 'write_project');
      assert.equal(write.token, 'token-save');
      const titles = await shellCalls(page, 'set_project_dirty');
      assert.deepEqual(titles.at(-1), { dirty: false, title: 'Ribe in žabe — Veska Orvane' });
      const saved = await snapshot(page);

      await page.evaluate((answer) => window.__fakeShell.answer('pick_project', { result: answer }),
        { packageBase64: write.bytesBase64, path: '/home/ana/Talks/ribe-in-zabe.vorxe', token: 'token-open' });
      assert.equal(await run(page, 'file-open'), true);
      assert.deepEqual(comparable(await snapshot(page)), comparable(saved));
      const opened = await page.evaluate(() => window.veskaDesktop.getCurrentEvidence());
      assert.equal(opened.authorship.studentOwner.lastName, 'Novak');

      await run(page, 'page-add');
      assert.equal(await run(page, 'file-save'), true, 'a plain save asks nothing');
      assert.equal((await shellCalls(page, 'pick_save')).length, 1);
      const writes = await shellCalls(page, 'write_project');
      assert.equal(writes.length, 2);
      assert.equal(writes[1].token, 'token-open');
      const evidence = await page.evaluate(() => window.veskaDesktop.getCurrentEvidence());
      assert.ok(evidence.authorship.events.length > opened.authorship.events.length);
      assert.equal(evidence.authorship.events.at(-1).type, 'save');
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('a second Save press while a save runs is dropped and the running save leaves the document saved', async () => {
    const editor = await openEditor(browser, { shell: SHELL });
    const { page } = editor;
    try {
      await newPresentation(page);
      const first = run(page, 'file-save');
      await fillOwnerNames(page);
      assert.equal(await first, true);
      await run(page, 'page-add');
      await page.evaluate(() => window.__fakeShell.answer('write_project', { hold: true }));
      const saving = run(page, 'file-save');
      await page.waitForFunction(() => window.__fakeShell.calls.filter((call) => call.name === 'write_project').length === 2);
      const stamped = (await snapshot(page)).metadata.updatedAt;
      assert.equal(await run(page, 'file-save'), false, 'the second press is dropped');
      assert.equal((await snapshot(page)).metadata.updatedAt, stamped, 'and stamps nothing');
      await page.evaluate(() => window.__fakeShell.release('write_project', { result: null }));
      assert.equal(await saving, true);
      assert.equal((await editorState(page)).dirty, false);
      assert.equal((await shellCalls(page, 'write_project')).length, 2);
    } finally {
      await editor.close();
    }
  });

  test('closing with unsaved changes asks once: Cancel keeps, Save saves and closes, Don\u2019t Save closes', async () => {
    const editor = await openEditor(browser, { shell: SHELL });
    const { page } = editor;
    const emit = () => page.evaluate(() => window.__fakeShell.emit('veska-dirty-close', null));
    const answer = async (which) => {
      await page.click(`.veska-confirm-dialog [data-answer="${which}"]`);
      await page.waitForSelector('.veska-confirm-dialog', { state: 'detached' });
    };
    try {
      await run(page, 'page-add');
      await page.evaluate(() => window.VeskaPlatform.recovery.save({ data: { projectType: 'presentation', slides: [] } }));
      await emit();
      await page.waitForSelector('.veska-confirm-dialog');
      await emit();
      assert.equal(await page.locator('.veska-confirm-dialog').count(), 1, 'a second close request is ignored');
      await answer('cancel');
      assert.equal((await shellCalls(page, 'finish_close')).length, 0);
      assert.equal((await editorState(page)).dirty, true);

      await emit();
      await page.waitForSelector('.veska-confirm-dialog');
      await page.click('.veska-confirm-dialog [data-answer="save"]');
      await fillOwnerNames(page);
      await page.waitForFunction(() => window.__fakeShell.calls.some((call) => call.name === 'finish_close'));
      assert.equal((await shellCalls(page, 'write_project')).length, 1);

      await run(page, 'page-add');
      await emit();
      await page.waitForSelector('.veska-confirm-dialog');
      await answer('discard');
      await page.waitForFunction(() => window.__fakeShell.calls.filter((call) => call.name === 'finish_close').length === 2);
      assert.equal(await page.evaluate(() => window.VeskaPlatform.recovery.get()), null, 'discarding clears the recovery copy');
    } finally {
      await editor.close();
    }
  });

});
