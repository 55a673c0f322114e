// Tables in the real program with trusted keys: typing into a newly inserted table fills its first
// cell, Tab moves to the next cell in reading order while typing, Tab in the last cell adds a row,
// and Shift+Tab goes back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const TAB = '\uE004';
const SHIFT = '\uE008';
const ESCAPE = '\uE00C';
const keys = (actions) => ({ type: 'key', id: 'keyboard', actions });
const press = (...values) => [
  ...values.map((value) => ({ type: 'keyDown', value })),
  ...values.reverse().map((value) => ({ type: 'keyUp', value })),
];
const typing = (text) => [...text].flatMap((value) => press(value));

const table = (app) => app.execute(`
  const objects = window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects;
  const found = objects.find((o) => o.type === 'table');
  return found ? found.content : null;`);
const editedCell = (app) => app.execute(`
  const cell = document.querySelector('#canvas .table-cell-editing');
  return cell ? [Number(cell.dataset.tableRow), Number(cell.dataset.tableColumn)] : null;`);

test('typing and Tab in a newly inserted table', { timeout: 240000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await app.waitForEditor({ timeout: 30000 });
    await app.waitFor(() => app.execute('return !!window.VeskaSlidesEditor && document.documentElement.dataset.veskaEditorReady === "1";'),
      { timeout: 30000, what: 'the editor' });
    await app.execute('return window.VeskaSlidesEditor.execute("insert", { type: "table", options: { rows: 2, columns: 2 } }).then(() => true);');
    await app.waitFor(() => table(app), { what: 'the inserted table' });

    await app.actions([keys(typing('A'))]);
    await app.waitFor(async () => JSON.stringify(await editedCell(app)) === '[0,0]', { what: 'the first cell in edit' });
    for (const [text, cell] of [['B', '[0,1]'], ['C', '[1,0]'], ['D', '[1,1]']]) {
      await app.actions([keys(press(TAB))]);
      await app.waitFor(async () => JSON.stringify(await editedCell(app)) === cell, { what: `cell ${cell} in edit` });
      await app.actions([keys(typing(text))]);
    }
    await app.actions([keys(press(TAB))]);
    await app.waitFor(async () => JSON.stringify(await editedCell(app)) === '[2,0]', { what: 'the added row in edit' });
    await app.actions([keys(typing('E'))]);
    await app.actions([keys(press(SHIFT, TAB))]);
    await app.waitFor(async () => JSON.stringify(await editedCell(app)) === '[1,1]', { what: 'Shift+Tab back to the previous cell' });
    await app.actions([keys(press(ESCAPE))]);
    await app.waitFor(async () => !(await editedCell(app)), { what: 'the edit to end' });
    const content = await table(app);
    assert.equal(content.rows, 3);
    assert.deepEqual(content.cells, [['A', 'B'], ['C', 'D'], ['E', '']]);
  } finally {
    await app.stop();
  }
});
