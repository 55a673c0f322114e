// The ribbon of the real program as a student meets it: every big button's label keeps to two lines
// in each tab and language, and every transition tile holds its name. With VESKA_E2E_SHOTS naming a folder, the File tab is kept there as a
// picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';

const editorUp = (app) => app.waitFor(() => app.execute('return document.documentElement.dataset.veskaEditorShown === "1" && !!window.VeskaI18n;'),
  { timeout: 30000, what: 'the editor' });

test('big ribbon labels keep to two lines in every tab and transition tiles hold their names, in English, Slovenian and Croatian', { timeout: 180000 * TIME_SCALE }, async () => {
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
      // Transition names are long single words in some languages (Croatian "Izblijeđivanje"):
      // every tile of the gallery and of its More menu holds its whole name.
      const spilled = await app.execute(`const spills = () => [...document.querySelectorAll('.veska-slides-ribbon .orvane-transition-tile')]
          .filter((tile) => tile.getClientRects().length > 0).map((tile) => {
            const box = tile.getBoundingClientRect();
            const range = document.createRange();
            range.selectNodeContents(tile.querySelector('.label') || tile);
            const text = range.getBoundingClientRect();
            return text.left >= box.left - 0.5 && text.right <= box.right + 0.5 && text.bottom <= box.bottom + 0.5 ? null : tile.textContent;
          }).filter(Boolean);
        document.querySelector('.slides-ribbon-tab[data-ribbon-tab="slide"]').click();
        const found = spills();
        document.querySelector('.slides-ribbon-panel.active [data-hestral-menu="transitions"]').click();
        const inMenu = document.querySelectorAll('.orvane-transition-menu:not([hidden]) .orvane-transition-tile').length;
        found.push(...spills());
        document.querySelector('.slides-ribbon-panel.active [data-hestral-menu="transitions"]').click();
        document.querySelector('.slides-ribbon-tab[data-ribbon-tab="file"]')?.click();
        return { inMenu: inMenu > 0, found };`);
      assert.deepEqual(spilled, { inMenu: true, found: [] }, `${language}: transition names beyond their tiles`);
      if (SHOTS && language === 'en') {
        await mkdir(SHOTS, { recursive: true });
        await writeFile(path.join(SHOTS, 'ribbon-file-tab.png'), await app.screenshot());
      }
    }
  } finally {
    await app.stop();
  }
});
