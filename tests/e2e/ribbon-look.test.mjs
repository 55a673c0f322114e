// The ribbon of the real program as a student meets it: every big button's label keeps to two lines
// in each tab and language. With VESKA_E2E_SHOTS naming a folder, the File tab is kept there as a
// picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';

const editorUp = (app) => app.waitFor(() => app.execute('return document.documentElement.dataset.veskaEditorShown === "1" && !!window.VeskaI18n;'),
  { timeout: 30000, what: 'the editor' });

test('big ribbon labels keep to two lines in every tab, in English, Slovenian and Croatian', { timeout: 180000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await editorUp(app);
    for (const language of ['en', 'sl', 'hr']) {
      await app.executeAsync(`const done = arguments[arguments.length - 1];
        Promise.resolve(window.VeskaI18n.load(arguments[0])).then(() => done(true), () => done(false));`, [language]);
      const long = await app.execute(`const found = [];
        for (const tab of document.querySelectorAll('.slides-ribbon-tab:not(.contextual-hidden)')) {
          tab.click();
          for (const label of document.querySelectorAll('.ribbon-button.large > .label')) {
            if (!label.getClientRects().length) continue;
            const lines = Math.round(label.getBoundingClientRect().height / parseFloat(getComputedStyle(label).lineHeight));
            if (lines > 2) found.push(tab.dataset.ribbonTab + ': ' + label.textContent + ' (' + lines + ' lines, ' + label.closest('button').className + ' ' + Math.round(label.closest('button').getBoundingClientRect().width) + ' px)');
          }
        }
        document.querySelector('.slides-ribbon-tab[data-ribbon-tab="file"]')?.click();
        return found;`);
      assert.deepEqual(long, [], `${language}: labels of more than two lines`);
      if (SHOTS && language === 'en') {
        await mkdir(SHOTS, { recursive: true });
        await writeFile(path.join(SHOTS, 'ribbon-file-tab.png'), await app.screenshot());
      }
    }
  } finally {
    await app.stop();
  }
});
