// Every button and list item of the floating text toolbar (at a caret, over selected characters,
// in a list) and of the table's cell toolbar (a table, a range of cells, a merged cell) on the real
// editor page acts or is disabled, and so do the symbol picker's Close and a symbol: the walk
// presses each with a user's pointer events in the first context that enables it. The buttons
// that cannot act in a context are disabled there.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CONTEXTS, toolbarWalk } from './controls-walk.mjs';

const editor = toolbarWalk('every button and list item of the text and table toolbars acts or is disabled', {
  kinds: ['the caret in a text frame', 'selected characters', 'the caret in a list', 'a table', 'cells of a table', 'a merged cell'],
  mustWalk: ['text rich-command=bold', 'text rich-command=insertUnorderedList', 'text rich-command=indent', 'text clear-text-formatting=1',
    'text rich-link=1', 'text rich-command=unlink', 'text inline-link-apply', 'text inline-link-cancel', 'text open-symbol-picker=1', 'symbols symbol=©',
    'text text-style-apply=paragraph lead', 'text text-style-apply=character accent',
    'table table-move', 'table table-format=bold', 'table table-merge', 'table table-split', 'table table-clear-format',
    'table table-cell-border-preset all'],
});

const context = (name) => CONTEXTS.find((c) => c.name === name);

// Which of the named toolbar controls are disabled, after the context is set up.
async function disabledIn(name, controls) {
  return editor().page.evaluate(async ([c, selectors]) => {
    await window.__walk.setUpFor(c);
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    return Object.fromEntries(Object.entries(selectors).map(([label, selector]) => [label, document.querySelector(selector)?.disabled]));
  }, [context(name), controls]);
}

const TEXT = {
  link: '.inline-text-toolbar [data-rich-link]',
  unlink: '.inline-text-toolbar [data-rich-command="unlink"]',
  clear: '.inline-text-toolbar [data-clear-text-formatting]',
  indent: '.inline-text-toolbar [data-rich-command="indent"]',
  characterStyle: '.inline-text-toolbar [data-text-style-apply="character"]',
};
const TABLE = {
  merge: '[data-floating-table-toolbar] [data-table-merge]',
  split: '[data-floating-table-toolbar] [data-table-split]',
  clear: '[data-floating-table-toolbar] [data-table-clear-format]',
};

test('toolbar buttons with nothing to act on are disabled: links, formats to remove, lists, merges', async () => {
  const cases = [
    ['the caret in a text frame', TEXT, { link: true, unlink: true, clear: true, indent: true, characterStyle: true }],
    ['selected characters', TEXT, { link: false, unlink: true, clear: false, indent: true, characterStyle: false }],
    ['the caret in a list', TEXT, { link: false, unlink: false, clear: true, indent: false, characterStyle: true }],
    // The deck's table has a format of its own in A1 only.
    ['a table', TABLE, { merge: true, split: true, clear: false }],
    ['cells of a table', TABLE, { merge: false, split: true, clear: false }],
    ['a merged cell', TABLE, { split: false, clear: true }],
  ];
  for (const [name, controls, expected] of cases) {
    const only = Object.fromEntries(Object.keys(expected).map((label) => [label, controls[label]]));
    assert.deepEqual(await disabledIn(name, only), expected, name);
  }
  assert.deepEqual(editor().errors, []);
});

test('at a caret, Bold on the text toolbar shows pressed for the next characters, as the ribbon\'s Bold does, pressed also under the pointer', async () => {
  const { page } = editor();
  await disabledIn('the caret in a text frame', {});
  const pressed = () => page.evaluate(() => ['.inline-text-toolbar [data-rich-command="bold"]', '[data-slides-command="text-bold"]']
    .map((selector) => document.querySelector(selector).getAttribute('aria-pressed')));
  assert.deepEqual(await pressed(), ['false', 'false']);
  await page.click('.inline-text-toolbar [data-rich-command="bold"]');
  // The ribbon takes the new state in a frame of its own, after the toolbar's.
  await page.waitForFunction(() => ['.inline-text-toolbar [data-rich-command="bold"]', '[data-slides-command="text-bold"]']
    .every((selector) => document.querySelector(selector).getAttribute('aria-pressed') === 'true')).catch(() => {});
  assert.deepEqual(await pressed(), ['true', 'true']);
  await page.keyboard.type('X');
  const html = await page.evaluate(() => window.VeskaOrvaneDeepAuditTestApi.project().slides[0].objects.find((o) => o.name === 'Words').content.html);
  assert.match(html, /plain words<(b|strong)>X<\/(b|strong)><\/p>$/);
  // The pressed look stays under the pointer, in both themes: it differs from a button that is only hovered.
  await page.click('.slides-ribbon-tab[data-ribbon-tab="home"]');
  for (const theme of ['light', 'dark']) {
    await page.evaluate((name) => document.documentElement.setAttribute('data-theme', name), theme);
    const look = async (command) => {
      await page.hover(`.slides-ribbon-panel[data-ribbon-panel="home"] [data-slides-command="${command}"]`);
      return page.evaluate((c) => {
        const style = getComputedStyle(document.querySelector(`.slides-ribbon-panel[data-ribbon-panel="home"] [data-slides-command="${c}"]`));
        return { background: style.backgroundColor, border: style.borderTopColor };
      }, command);
    };
    const bold = await look('text-bold');
    const italic = await look('text-italic');
    assert.notEqual(bold.background, italic.background, `${theme}: pressed and hovered backgrounds`);
    assert.notEqual(bold.border, italic.border, `${theme}: pressed and hovered borders`);
    assert.match(bold.border, theme === 'light' ? /^rgb\(217, 119, 6\)$/ : /^rgb\(245, 132, 11\)$/, `${theme}: the accent border`);
  }
  await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'light'));
  assert.deepEqual(editor().errors, []);
});

test('a link needs an address with a host: Apply with the bare "https://" makes none and says so', async () => {
  const { page } = editor();
  await disabledIn('selected characters', {});
  const from = await page.evaluate(() => window.__veskaToasts.length);
  await page.click('.inline-text-toolbar [data-rich-link]');
  await page.waitForFunction(() => !document.querySelector('.inline-text-toolbar [data-inline-link-editor]').hidden);
  assert.equal(await page.inputValue('.inline-text-toolbar [data-inline-link-url]'), 'https://');
  await page.click('.inline-text-toolbar [data-inline-link-apply]');
  await page.waitForFunction((n) => window.__veskaToasts.length > n, from);
  assert.deepEqual(await page.evaluate((n) => window.__veskaToasts.slice(n).map((t) => t.text), from), ['Enter a valid http, https, mailto or anchor URL.']);
  await page.fill('.inline-text-toolbar [data-inline-link-url]', 'www.example.org');
  await page.click('.inline-text-toolbar [data-inline-link-apply]');
  await page.waitForFunction(() => /<a /.test(window.VeskaOrvaneDeepAuditTestApi.project().slides[0].objects.find((o) => o.name === 'Words').content.html));
  assert.match(await page.evaluate(() => window.VeskaOrvaneDeepAuditTestApi.project().slides[0].objects.find((o) => o.name === 'Words').content.html),
    /<a href="https:\/\/www\.example\.org"[^>]*>/);
  assert.deepEqual(editor().errors, []);
});
