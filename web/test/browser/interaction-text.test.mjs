// In-place rich text editing on the built editor page with real pointer and keyboard input: the
// editing commands and the stored HTML they leave after sanitising, lists toggled off, removing
// formatting, named styles, links, paste, growth, Escape and undo of typing.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await shared?.close();
  await browser?.close();
});

// One editor page for the whole file: each test opens its own document in it, as File Open does.
let shared = null;

const STYLES = {
  characterStyles: [{ id: 'accent', name: 'Accent', style: { color: '#ff0000' } }],
};

function frame(html, extra = {}) {
  return { type: 'text', name: 'T', x: 100, y: 100, width: 400, height: 120, content: { html }, style: { fontSize: 20 }, ...extra };
}

// The frame's text in edit, in the shared page; `close()` ends the edit and the selection for the next test.
async function openFrame(html, extra = {}) {
  const data = deck([frame(html, extra)], { extra: STYLES });
  if (shared) await shared.load(data);
  else shared = await openInteractionEditor(browser, data);
  const editor = {
    ...shared,
    async close() {
      await shared.page.keyboard.press('Escape');
      await shared.page.keyboard.press('Escape');
      shared.errors.length = 0;
    },
  };
  // Notices count from here: those of the test before may still be on show.
  await editor.page.evaluate(() => { window.__toastsFrom = (window.__veskaToasts || []).length; });
  const t = await editor.box('T');
  await editor.page.mouse.dblclick(t.x + 8, t.y + 8);
  await editor.page.waitForFunction(() => document.activeElement?.classList.contains('inline-text-editing'));
  return editor;
}

const html = async (editor) => (await editor.object('T')).content.html;
const run = (page, command, payload = {}) => page.evaluate(([c, p]) => window.__interactionTest.execute(c, p), [command, payload]);
// The notices shown since the test's document was opened (from the record of every notice, since
// a notice leaves the page after a few seconds).
const toasts = (page) => page.evaluate(() => (window.__veskaToasts || []).slice(window.__toastsFrom || 0).map((toast) => toast.text));

async function selectLastCharacters(page, count) {
  await page.keyboard.press('End');
  for (let i = 0; i < count; i += 1) await page.keyboard.press('Shift+ArrowLeft');
}

test('superscript and bold leave sanitised HTML and one undo entry each', async () => {
  const editor = await openFrame('<p>Hello world</p>');
  const { page } = editor;
  try {
    await selectLastCharacters(page, 5);
    const history = await editor.historyLength();
    assert.equal(await run(page, 'text-superscript'), true);
    assert.equal(await html(editor), '<p>Hello <sup>world</sup></p>');
    assert.equal(await editor.historyLength(), history + 1);
    await page.keyboard.press('Home');
    await page.keyboard.press('Shift+ArrowRight');
    await page.keyboard.press('Shift+ArrowRight');
    await page.keyboard.press('Control+b');
    assert.equal(await html(editor), '<p><b>He</b>llo <sup>world</sup></p>');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.__interactionTest.state.inlineTextEditId), '');
    assert.equal(await run(page, 'text-superscript'), false, 'outside an edit the command does not apply');
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

test('numbering twice removes the list again, each item becoming a div', async () => {
  const editor = await openFrame('<div>One</div><div>Two</div>');
  const { page } = editor;
  try {
    await page.keyboard.press('Control+a');
    assert.equal(await run(page, 'text-list', { kind: 'ordered' }), true);
    const listed = await html(editor);
    assert.match(listed, /<ol[^>]*><li[^>]*>One<\/li><li[^>]*>Two<\/li><\/ol>/);
    assert.match(listed, /<li style="[^"]*font-size:20px/, 'the items take the look of the text');
    assert.equal(await run(page, 'text-list', { kind: 'ordered' }), true);
    const plain = await html(editor);
    assert.doesNotMatch(plain, /<ol|<li/);
    assert.match(plain, /<div[^>]*>One<\/div><div[^>]*>Two<\/div>/);
    assert.equal(await run(page, 'text-indent', { direction: 'in' }), true);
    assert.equal(await html(editor), plain, 'indenting outside a list does nothing');
  } finally {
    await editor.close();
  }
});

test('removing formatting, and character styles need a selection', async () => {
  const editor = await openFrame('<p>Plain <b><i style="color:#00ff00">bold</i></b> <a href="https://example.org" style="color:#0000ff">link</a></p>');
  const { page } = editor;
  try {
    await page.keyboard.press('Home');
    assert.equal(await run(page, 'text-style-apply', { kind: 'character', styleId: 'accent' }), false);
    assert.deepEqual(await toasts(page), ['Select text before applying a Character Style.']);
    assert.equal(await run(page, 'text-clear-formatting'), false, 'nothing without a selection');
    await selectLastCharacters(page, 8);
    assert.equal(await run(page, 'text-clear-formatting'), true);
    assert.equal(await html(editor), '<p>Plain <b><i style="color:#00ff00">b</i></b>old <a href="https://example.org">link</a></p>');
    await selectLastCharacters(page, 4);
    assert.equal(await run(page, 'text-style-apply', { kind: 'character', styleId: 'accent' }), true);
    assert.match(await html(editor), /<a href="https:\/\/example.org"><span data-veska-character-style="accent" style="[^"]*color:#ff0000[^"]*">link<\/span><\/a><\/p>$/);
  } finally {
    await editor.close();
  }
});

test('links from the link row: www gets https, other schemes are refused', async () => {
  const editor = await openFrame('<p>Hello world</p>');
  const { page } = editor;
  try {
    await page.evaluate(() => {
      const toolbar = document.createElement('div');
      toolbar.id = 'testToolbar';
      toolbar.innerHTML = '<div data-inline-link-editor hidden><input data-inline-link-url></div>';
      document.body.appendChild(toolbar);
    });
    await page.keyboard.press('End');
    assert.equal(await page.evaluate(() => window.__interactionTest.openInlineLinkEditor(document.getElementById('testToolbar'))), false);
    assert.deepEqual(await toasts(page), ['Select some text before adding a link.']);
    await selectLastCharacters(page, 5);
    await page.evaluate(() => window.__interactionTest.openInlineLinkEditor(document.getElementById('testToolbar')));
    const field = page.locator('#testToolbar [data-inline-link-url]');
    await field.waitFor();
    assert.equal(await field.inputValue(), 'https://');
    await field.fill('ftp://example.org');
    await field.press('Enter');
    assert.ok((await toasts(page)).includes('Enter a valid http, https, mailto or anchor URL.'));
    assert.equal(await html(editor), '<p>Hello world</p>');
    await field.fill('www.example.org');
    await field.press('Enter');
    assert.equal(await html(editor), '<p>Hello <a href="https://www.example.org" target="_blank" rel="noopener noreferrer">world</a></p>');
    assert.equal(await page.locator('#testToolbar [data-inline-link-editor]').isHidden(), true);
  } finally {
    await editor.close();
  }
});

async function paste(page, data) {
  await page.evaluate((d) => {
    const transfer = new DataTransfer();
    for (const [type, value] of Object.entries(d)) transfer.setData(type, value);
    document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }));
  }, data);
}

test('pasting: an empty frame takes the cleaned HTML, otherwise it is inserted at the caret', async () => {
  const editor = await openFrame('');
  const { page } = editor;
  try {
    await paste(page, { 'text/html': '<p></p><p onclick="x()">Hi <script>alert(1)</script><b>there</b></p>', 'text/plain': 'Hi there' });
    assert.equal(await html(editor), '<p>Hi alert(1)<b>there</b></p>');
    await page.keyboard.type('!');
    assert.equal(await html(editor), '<p>Hi alert(1)<b>there!</b></p>', 'the caret is at the end');
    await page.keyboard.press('Home');
    await paste(page, { 'text/plain': 'A < B ' });
    assert.equal(await html(editor), '<p>A &lt; B Hi alert(1)<b>there!</b></p>');
  } finally {
    await editor.close();
  }
});

test('a plain frame grows with its text; Escape keeps the text, a second Escape clears the selection', async () => {
  const lines = '<div>a</div><div>b</div><div>c</div><div>d</div>';
  const editor = await openFrame(lines, { height: 40, style: { fontSize: 20, lineHeight: 1 } });
  const { page } = editor;
  try {
    const overflow = await page.evaluate(() => {
      const surface = document.querySelector('.inline-text-editing');
      return Math.ceil(surface.scrollHeight - surface.clientHeight);
    });
    await page.keyboard.press('Control+End');
    await page.keyboard.type('x');
    assert.equal((await editor.object('T')).height, 40 + overflow + 4);
    await page.keyboard.press('Escape');
    assert.match(await html(editor), /<div>dx<\/div>$/);
    assert.equal(await page.evaluate(() => window.__interactionTest.state.selectedObjectIds.size), 1);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.__interactionTest.state.selectedObjectIds.size), 0);
  } finally {
    await editor.close();
  }
});

test('undo of typing restores the text and reopens the edit at the old caret', async () => {
  const editor = await openFrame('<p>Hello</p>');
  const { page } = editor;
  try {
    // Keys typed in one quick run (the clock stands still) make one undo step.
    await page.evaluate(() => window.__interactionTest.setHistoryClock(() => 1000));
    await page.keyboard.press('End');
    await page.keyboard.type('abc');
    assert.equal(await html(editor), '<p>Helloabc</p>');
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => document.activeElement?.classList.contains('inline-text-editing'));
    assert.equal(await html(editor), '<p>Hello</p>');
    await page.keyboard.type('!');
    assert.equal(await html(editor), '<p>Hello!</p>');
  } finally {
    await editor.close();
  }
});
