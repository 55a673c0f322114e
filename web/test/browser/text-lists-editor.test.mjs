// Lists made at a plain caret on the real editor page, with the mouse on the text toolbar's and the
// ribbon's list buttons: the list takes the place of the paragraph the caret was in (no empty
// paragraphs around it, the text before and after kept), and pressing the same button again turns
// it back into one block of text in that place.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { walkPage } from './controls-walk.mjs';

// The control walk's page: the real editor page with the walk's deck and its context set-up.
const editor = walkPage();

const LINES = 'object-00000000-0000-4000-8000-0000000000f1';

// The frame "Lines" with `html` in edit, the caret after the third character of the text that
// starts with `at`.
async function editAt(html, at, style = {}) {
  const { page } = editor();
  await page.evaluate(async ([id, content, look]) => {
    await window.__walk.setUpFor({ name: 'lists', select: ['Lines'], edit: true,
      extra: [{ id, type: 'text', name: 'Lines', x: 260, y: 200, width: 300, height: 160, z: 30, rotation: 0, content: { html: content }, style: look }] });
  }, [LINES, html, { fontSize: 20, ...style }]);
  await page.evaluate((start) => {
    const surface = document.querySelector('#canvas [contenteditable="true"]');
    const walker = document.createTreeWalker(surface, NodeFilter.SHOW_TEXT);
    let node = walker.nextNode();
    while (node && !node.data.startsWith(start)) node = walker.nextNode();
    getSelection().collapse(node, 3);
  }, at);
  await page.waitForFunction(() => window.VeskaOrvaneDeepAuditTestApi && document.querySelector('.inline-text-toolbar'));
}

const stored = () => editor().page.evaluate((id) => window.VeskaOrvaneDeepAuditTestApi.project().slides[0].objects.find((o) => o.id === id).content.html, LINES);
// The stored HTML with the style attributes left out (the list takes the look of the text).
const shape = (html) => html.replace(/ style="[^"]*"/g, '');

const BUTTONS = {
  'text toolbar': {
    unordered: '.inline-text-toolbar [data-rich-command="insertUnorderedList"]',
    ordered: '.inline-text-toolbar [data-rich-command="insertOrderedList"]',
  },
  ribbon: {
    unordered: '.slides-ribbon-panel[data-ribbon-panel="home"] [data-slides-command="text-list"][data-command-payload=\'{"kind":"unordered"}\']',
    ordered: '.slides-ribbon-panel[data-ribbon-panel="home"] [data-slides-command="text-list"][data-command-payload=\'{"kind":"ordered"}\']',
  },
};

const CASES = [
  { html: '<p>Hello world</p>', at: 'Hello', kind: 'unordered',
    listed: '<ul><li>Hello world</li></ul>', back: '<div>Hello world</div>' },
  { html: '<p>Before</p><p>Hello world</p><p>After</p>', at: 'Hello', kind: 'ordered',
    listed: '<p>Before</p><ol><li>Hello world</li></ol><p>After</p>', back: '<p>Before</p><div>Hello world</div><p>After</p>' },
  { html: '<p>First line</p><p>Last line</p>', at: 'Last', kind: 'unordered',
    listed: '<p>First line</p><ul><li>Last line</li></ul>', back: '<p>First line</p><div>Last line</div>' },
];

test('a list made at a caret takes the paragraph\'s place, and the same button turns it back', async () => {
  const { page } = editor();
  for (const [where, buttons] of Object.entries(BUTTONS)) {
    for (const { html, at, kind, listed, back } of CASES) {
      const name = `${kind} list from ${where} in ${html}`;
      await editAt(html, at);
      if (where === 'ribbon') await page.click('.slides-ribbon-tab[data-ribbon-tab="home"]');
      await page.click(buttons[kind]);
      assert.equal(shape(await stored()), listed, name);
      assert.equal(await page.evaluate(() => document.querySelectorAll('#canvas [contenteditable="true"] :is(p, h1, h2, h3) > :is(ul, ol)').length), 0,
        `${name}: no list is drawn inside a paragraph`);
      assert.equal(await page.evaluate(() => document.activeElement?.isContentEditable), true, `${name}: the text keeps the focus`);
      await page.click(buttons[kind]);
      assert.equal(shape(await stored()), back, `${name}, turned back`);
    }
  }
  assert.deepEqual(editor().errors, []);
});

test('a paragraph\'s alignment and named style stay with the list made from it', async () => {
  const { page } = editor();
  await editAt('<p style="text-align:center">Centred words</p>', 'Centred');
  await page.click(BUTTONS['text toolbar'].unordered);
  assert.match(await stored(), /^<ul [^>]*style="text-align:center;[^"]*font-size:20px[^"]*"[^>]*><li[^>]*>Centred words<\/li><\/ul>$/);
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('#canvas [contenteditable="true"] li')).textAlign), 'center');
  // The deck's paragraph style "Lead" sets 24 px.
  await editAt('<p data-veska-paragraph-style="lead">Lead words</p>', 'Lead');
  await page.click(BUTTONS['text toolbar'].ordered);
  assert.match(await stored(), /^<ol [^>]*data-veska-paragraph-style="lead"[^>]*><li [^>]*font-size:24px[^>]*>Lead words<\/li><\/ol>$/);
  assert.deepEqual(editor().errors, []);
});
