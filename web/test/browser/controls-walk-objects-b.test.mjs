// Every item of the object context menu and every button of the object quick toolbar on the real
// editor page acts or is disabled, for a table, an open path, a linked frame, a master override,
// three objects, an animated object and a sound (the other kinds: controls-walk-objects-a.test.mjs).
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { CONTEXTS, failuresOf, openWalk } from './controls-walk.mjs';

const KINDS = ['a table', 'an open path', 'a linked frame', 'a master override', 'three objects',
  'an animated object on a slide with a transition', 'a sound'];

let browser;
let editor;

before(async () => {
  browser = await launchBrowser({ timeout: 600000 });
  editor = await openWalk(browser);
});

after(async () => {
  await editor?.close();
  await browser?.close();
});

test('every object menu item and quick toolbar button acts or is disabled: table, open path, linked frame, override, media', async (t) => {
  const { page } = editor;
  const results = [];
  for (const context of CONTEXTS.filter((c) => KINDS.includes(c.name))) {
    const started = Date.now();
    const table = await page.evaluate((c) => window.__walk.objectControls(c), context);
    t.diagnostic(`${context.name}: ${table.length} controls in ${Date.now() - started} ms`);
    results.push(...table);
  }
  const failures = failuresOf(results);
  assert.deepEqual(failures, [], `controls that do nothing:\n${failures.join('\n')}`);
  const walked = new Set(results.map((r) => r.control.replace(/ on .*/, '')));
  for (const key of ['menu deleteTable', 'menu releaseMasterOverride', 'menu replaceMedia', 'menu editPathNodes', 'menu group']) {
    assert.ok(walked.has(key), `${key} walked`);
  }
  assert.deepEqual(editor.errors, []);
});
