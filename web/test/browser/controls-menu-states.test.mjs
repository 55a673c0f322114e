// The object menu's Release Master Override, boolean operations refused for open paths, and the
// ribbon's text states at the caret during in-place editing, on the real editor page.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { MASTER_SHAPE, walkDeck } from './controls-deck.fixture.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;

before(async () => {
  browser = await launchBrowser({ timeout: 600000 });
});

after(async () => {
  await browser?.close();
});

async function rightClick(editor, name) {
  const box = await editor.box(name);
  await editor.page.mouse.click(box.x + 8, box.y + 8, { button: 'right' });
  await editor.page.locator('#objectContextMenu').waitFor({ state: 'visible' });
}

test('object menu: Release Master Override removes the copy and shows the master object again', async (t) => {
  const editor = await openInteractionEditor(browser, walkDeck());
  t.after(() => editor.close());
  const { page } = editor;
  const master = page.locator(`#canvas .canvas-object[data-scope="master"][data-object-id="${MASTER_SHAPE}"]`);
  assert.equal(await master.count(), 0, 'the overridden master object is hidden on the slide');
  await rightClick(editor, 'Override');
  await page.click('#objectContextMenu [data-context-action="releaseMasterOverride"]');
  await master.waitFor({ state: 'visible' });
  const names = (await page.evaluate(() => window.__interactionTest.objects())).map((o) => o.name);
  assert.equal(names.includes('Override'), false);
  assert.deepEqual(editor.errors, []);
});

test('boolean operations: not offered for an open path in the menu, disabled on the ribbon, and refused without an error', async (t) => {
  const editor = await openInteractionEditor(browser, walkDeck());
  t.after(() => editor.close());
  const { page } = editor;
  const select = async (names) => {
    for (const [index, name] of names.entries()) {
      const box = await editor.box(name);
      if (index) await page.keyboard.down('Shift');
      await page.mouse.click(box.x + 8, box.y + 8);
      if (index) await page.keyboard.up('Shift');
    }
  };
  const offered = () => page.evaluate(() => [...document.querySelectorAll('#objectContextMenu [data-context-action^="pathBoolean"]')]
    .filter((n) => n.getClientRects().length > 0).length);
  const ribbonEnabled = () => page.evaluate(() => [...document.querySelectorAll('.slides-ribbon-panel[data-ribbon-panel="arrange"] [data-slides-command="boolean"]')]
    .filter((n) => !n.disabled).length);

  // Two closed paths: offered in both places.
  await select(['TriA', 'TriB']);
  await rightClick(editor, 'TriB');
  assert.equal(await offered(), 4);
  assert.equal(await ribbonEnabled(), 4);
  await page.keyboard.press('Escape');

  // An open path with a closed one: neither offers them, and the command changes nothing.
  await page.mouse.click(5, 990);
  await select(['Open', 'TriA']);
  await rightClick(editor, 'Open');
  assert.equal(await offered(), 0);
  assert.equal(await ribbonEnabled(), 0);
  await page.keyboard.press('Escape');
  const before = JSON.stringify(await page.evaluate(() => window.__interactionTest.objects()));
  await page.evaluate(() => window.__interactionTest.execute('boolean', { operation: 'union' }));
  assert.equal(JSON.stringify(await page.evaluate(() => window.__interactionTest.objects())), before);
  // Run anyway (a key or an old menu), it says what it needs, as help and not as an error.
  await editor.waitForToast('Select at least two unlocked closed Shapes or Paths.');
  assert.deepEqual((await page.evaluate(() => (window.__veskaToasts || []).filter((x) => /error/.test(x.type)))), []);
  assert.deepEqual(editor.errors, []);
});

test('ribbon text toggles follow the format at the caret, not the frame, while editing in place', async (t) => {
  const editor = await openInteractionEditor(browser, deck([
    { type: 'text', name: 'Mixed', x: 60, y: 60, width: 520, height: 120, style: { fontSize: 28, textAlign: 'left' },
      content: { html: '<p style="text-align: center"><strong><em><u><s>Loud</s></u></em></strong> and quiet words</p>' } },
  ]));
  t.after(() => editor.close());
  const { page } = editor;
  const box = await editor.box('Mixed');
  await page.mouse.click(box.x + 10, box.y + 10);
  await page.mouse.dblclick(box.cx, box.cy);
  await page.waitForFunction(() => Boolean(window.__interactionTest.state.inlineTextEditId));
  const TOGGLES = ['text-bold', 'text-italic', 'text-underline', 'text-strike'];
  const pressed = () => page.evaluate((names) => {
    const of = (selector) => document.querySelector(`.slides-ribbon-panel[data-ribbon-panel="home"] ${selector}`)?.getAttribute('aria-pressed');
    return [...names.map((name) => of(`[data-slides-command="${name}"]`)),
      of('[data-slides-command="text-align"][data-command-payload*="center"]'), of('[data-slides-command="text-align"][data-command-payload*="left"]')];
  }, TOGGLES);
  // [bold, italic, underline, strike, centre, left]
  const cases = [
    { keys: ['Home', 'ArrowRight', 'ArrowRight'], expect: ['true', 'true', 'true', 'true', 'true', 'false'], where: 'inside the formatted run' },
    { keys: ['End', 'ArrowLeft', 'ArrowLeft'], expect: ['false', 'false', 'false', 'false', 'true', 'false'], where: 'inside the plain run' },
  ];
  for (const { keys, expect, where } of cases) {
    for (const key of keys) await page.keyboard.press(key);
    await page.waitForFunction(([names, want]) => {
      const of = (selector) => document.querySelector(`.slides-ribbon-panel[data-ribbon-panel="home"] ${selector}`)?.getAttribute('aria-pressed');
      const now = [...names.map((name) => of(`[data-slides-command="${name}"]`)),
        of('[data-slides-command="text-align"][data-command-payload*="center"]'), of('[data-slides-command="text-align"][data-command-payload*="left"]')];
      return JSON.stringify(now) === JSON.stringify(want);
    }, [TOGGLES, expect], { timeout: 20000 }).catch(() => {});
    assert.deepEqual(await pressed(), expect, where);
  }

  // At the plain caret, Bold chooses the format of the next characters and shows pressed; cutting,
  // copying and changing case wait for selected characters.
  const controls = () => page.evaluate(() => ({
    bold: document.querySelector('.slides-ribbon-panel[data-ribbon-panel="home"] [data-slides-command="text-bold"]').getAttribute('aria-pressed'),
    copy: [...document.querySelectorAll('.veska-slides-ribbon [data-slides-command="edit"]')]
      .filter((el) => /"(cut|copy)"/.test(el.dataset.commandPayload || '')).map((el) => el.disabled),
    changeCase: [...document.querySelectorAll('[data-slides-command="text-change-case"]')].map((el) => el.disabled),
  }));
  const before = await controls();
  assert.equal(before.bold, 'false');
  assert.ok(before.copy.length >= 2 && before.copy.every(Boolean), `Cut and Copy disabled at a caret (${before.copy})`);
  assert.ok(before.changeCase.length >= 3 && before.changeCase.every(Boolean), `Change Case disabled at a caret (${before.changeCase})`);
  await page.click('.slides-ribbon-panel[data-ribbon-panel="home"] [data-slides-command="text-bold"]');
  await page.waitForFunction(() => document.querySelector('.slides-ribbon-panel[data-ribbon-panel="home"] [data-slides-command="text-bold"]').getAttribute('aria-pressed') === 'true');
  await page.keyboard.type('X');
  const weight = await page.evaluate(() => {
    const edit = document.querySelector('.inline-text-editing');
    const walker = document.createTreeWalker(edit, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.data.includes('X')) return Number(getComputedStyle(node.parentElement).fontWeight);
    }
    return 0;
  });
  assert.ok(weight >= 600, `the typed character is bold (${weight})`);
  await page.keyboard.press('Shift+ArrowLeft');
  await page.waitForFunction(() => [...document.querySelectorAll('.veska-slides-ribbon [data-slides-command="edit"]')]
    .some((el) => /"copy"/.test(el.dataset.commandPayload || '') && !el.disabled));
  assert.deepEqual(editor.errors, []);
});
