// Edits a student makes are kept and results are reported truly, on the built editor page in
// Chromium: an overflowing text frame reaches the print preflight, the properties panel keeps
// animation types it does not list, the gradient panel marks its edits unsaved, the chart dialog's
// keys stay inside the dialog, find and replace starts afresh with another document, Compress
// Pictures keeps only smaller results, page templates report storage failures and can be inserted.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { editorForFile, toastCount, toastLog } from './editor-harness.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

// One editor page for the whole file: each test opens its own document in it, as File Open does
// (the harness closes what the test before left open).
const open = editorForFile((browser) => openInteractionEditor(browser, deck([])), { browser: { acceptDownloads: true } });

const WORDS = 'alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa';
const frame = (name, text, height) => ({
  type: 'text', name, x: 40, y: 40, width: 300, height,
  content: { html: `<p>${text}</p>`, text }, style: { fontSize: 24, lineHeight: 1.2 },
});

test('a single text frame whose text does not fit is reported by the print preflight', async () => {
  const editor = await open(deck([
    frame('Long', Array(8).fill(WORDS).join(' '), 80),
    frame('Short', 'Fits', 200),
  ]));
  const report = await editor.page.evaluate(() => window.__interactionTest.execute('project-validate', { print: true }));
  const text = JSON.stringify(report);
  assert.match(text, /Long/, 'the overflowing frame is named');
  assert.doesNotMatch(text, /Short/, 'a frame whose text fits is not');
  assert.ok(Number(report.errors) >= 1);
});

// The text dialog answered with its default name.
async function confirmTextDialog(page) {
  await page.waitForSelector('#textInputDialog:not([hidden])');
  await page.click('#confirmTextInputDialogButton');
}
// The notices shown since `from` (a count of notices, editor-harness.mjs), with whether each is an error.
const toasts = async (page, from) => {
  const errors = await toastLog(page, { from, type: 'error' });
  return (await toastLog(page, { from })).map((text) => ({ text, error: errors.includes(text) }));
};

test('slide templates: a failed storage write is reported, and a saved template is inserted from the ribbon', async (t) => {
  const editor = await open(deck([
    { type: 'shape', name: 'Box', x: 80, y: 60, width: 200, height: 100, content: { shapeType: 'rectangle' }, style: { fill: '#ff0000' } },
  ]));
  const { page } = editor;
  await page.evaluate(() => {
    const set = Storage.prototype.setItem;
    window.__failTemplates = true;
    window.__realSetItem = set;
    Storage.prototype.setItem = function setItem(key, value) {
      if (key === 'veskaSlidesPageTemplates' && window.__failTemplates) throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, key, value);
    };
  });
  // The page's storage as it was for the tests after this one.
  t.after(() => page.evaluate(() => {
    Storage.prototype.setItem = window.__realSetItem;
    localStorage.removeItem('veskaSlidesPageTemplates');
  }));
  let mark = await toastCount(page);
  const save = page.evaluate(() => window.__interactionTest.execute('slide-save-template'));
  await confirmTextDialog(page);
  await save;
  let shown = await toasts(page, mark);
  assert.ok(!shown.some((n) => /Slide template saved/.test(n.text)), JSON.stringify(shown));
  assert.ok(shown.some((n) => n.error), 'the failure is an error notice');

  await page.evaluate(() => { window.__failTemplates = false; });
  mark = await toastCount(page);
  const again = page.evaluate(() => window.__interactionTest.execute('slide-save-template'));
  await confirmTextDialog(page);
  await again;
  shown = await toasts(page, mark);
  assert.ok(shown.some((n) => /Slide template saved/.test(n.text) && !n.error), JSON.stringify(shown));
  assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('veskaSlidesPageTemplates'))).length, 2);

  await page.click('.slides-ribbon-tab[data-ribbon-tab="slide"]');
  await page.click('[data-hestral-menu="page-templates"]');
  const items = page.locator('[data-hestral-popup="page-templates"] [data-slides-command="slide-template-insert"]');
  assert.equal(await items.count(), 2);
  await items.first().click();
  await page.waitForFunction(() => window.__interactionTest.state.project.slides.length === 2);
  const slides = await page.evaluate(() => window.__interactionTest.state.project.slides.map((s) => ({
    id: s.id, objects: s.objects.map((o) => ({ id: o.id, name: o.name, fill: o.style.fill })),
  })));
  assert.equal(await page.evaluate(() => window.__interactionTest.state.currentSlideId), slides[1].id, 'the new slide follows the current one');
  assert.deepEqual(slides[1].objects.map((o) => [o.name, o.fill]), [['Box', '#ff0000']]);
  assert.notEqual(slides[1].objects[0].id, slides[0].objects[0].id, 'the template objects get new ids');
});

test('properties panel: entrance and exit fields show every effect type and keep it when the timing changes', async () => {
  const editor = await open(deck([
    { type: 'shape', name: 'Ball', x: 100, y: 100, width: 120, height: 120, content: { shapeType: 'oval' },
      animation: { enter: { type: 'bounce', duration: 0.8, delay: 0 }, exit: { type: 'spin', duration: 0.4, delay: 0 } } },
  ]));
  const { page } = editor;
  await page.evaluate(() => window.__interactionTest.execute('show-properties'));
  await page.waitForSelector('#propertiesTab:not([hidden])');
  const ball = await editor.box('Ball');
  await page.mouse.click(ball.cx, ball.cy);
  await page.waitForSelector('#objectProperties:not([hidden])');
  const options = await page.$$eval('#enterAnimationSelect option', (list) => list.map((o) => o.value));
  for (const type of ['grow', 'spin', 'float', 'bounce']) assert.ok(options.includes(type), `offers ${type}`);
  assert.equal(await page.inputValue('#enterAnimationSelect'), 'bounce');
  assert.equal(await page.inputValue('#exitAnimationSelect'), 'spin');

  await page.click('details[data-property-group-key="object.animation"]:not([open]) > summary').catch(() => {});
  await page.waitForSelector('#enterDurationInput', { state: 'visible' });
  await page.fill('#enterDurationInput', '1.2');
  await page.locator('#enterDurationInput').blur();
  await page.fill('#exitDelayInput', '0.3');
  await page.locator('#exitDelayInput').blur();
  let animation = (await editor.object('Ball')).animation;
  assert.deepEqual([animation.enter.type, animation.enter.duration], ['bounce', 1.2]);
  assert.deepEqual([animation.exit.type, animation.exit.delay], ['spin', 0.3]);

  await page.selectOption('#enterAnimationSelect', 'grow');
  animation = (await editor.object('Ball')).animation;
  assert.deepEqual([animation.enter.type, animation.enter.duration], ['grow', 1.2]);
});

test('gradient panel: live edits are unsaved, Cancel brings back the saved state, a save applies the panel first', async (t) => {
  const editor = await open(deck([
    { type: 'shape', name: 'Box', x: 100, y: 100, width: 200, height: 120, content: { shapeType: 'rectangle' }, style: { fill: '#dbeafe' } },
  ]));
  const { page } = editor;
  // The save goes to a download, not to the browser's file picker.
  await page.evaluate(() => { window.__realSavePicker = window.showSaveFilePicker; window.showSaveFilePicker = undefined; });
  t.after(() => page.evaluate(() => { window.showSaveFilePicker = window.__realSavePicker; }));
  const dirty = () => page.evaluate(() => window.__interactionTest.state.dirty);
  const box = await editor.box('Box');
  await page.mouse.click(box.cx, box.cy);
  const original = (await editor.object('Box')).style;
  assert.equal(await dirty(), false);

  assert.equal(await page.evaluate(() => window.__interactionTest.execute('object-gradient')), true);
  await page.waitForSelector('.ribbon-gradient-panel [data-gradient-action="reverse"]');
  await page.click('.ribbon-gradient-panel [data-gradient-action="reverse"]');
  assert.equal((await editor.object('Box')).style.fillType, 'gradient');
  assert.equal(await dirty(), true, 'a live edit is an unsaved change');
  await page.click('.ribbon-gradient-panel [data-veska-dialog-action="cancel"]');
  assert.deepEqual((await editor.object('Box')).style, original);
  assert.equal(await dirty(), false, 'Cancel leaves the document as saved');

  const history = await page.evaluate(() => window.__interactionTest.state.historyIndex);
  assert.equal(await page.evaluate(() => window.__interactionTest.execute('object-gradient')), true);
  await page.waitForSelector('.ribbon-gradient-panel [data-gradient-action="reverse"]');
  await page.click('.ribbon-gradient-panel [data-gradient-action="reverse"]');
  const trial = (await editor.object('Box')).style;
  await Promise.all([page.waitForEvent('download'), page.evaluate(() => window.__interactionTest.execute('file-save'))]);
  await page.waitForFunction(() => !window.__interactionTest.state.dirty);
  assert.equal(await page.locator('.ribbon-gradient-panel').count(), 0, 'the save applied the panel');
  assert.deepEqual((await editor.object('Box')).style, trial, 'the page keeps what was saved');
  const after = await page.evaluate(() => ({ index: window.__interactionTest.state.historyIndex, saved: window.__interactionTest.state.savedHistoryIndex }));
  assert.deepEqual(after, { index: history + 1, saved: history + 1 }, 'the applied gradient is one undo step, and it is the saved one');
});

test('find and replace: after another document is opened, Replace edits that document', async (t) => {
  const text = (name, words) => ({ type: 'text', name, x: 40, y: 40, width: 400, height: 80, content: { html: `<p>${words}</p>`, text: words } });
  const editor = await open(deck([text('First', 'an old cat')]));
  const { page } = editor;
  t.after(() => page.click('#presentationFindClose'));
  await page.evaluate(() => window.VeskaOrvaneSearchTestApi.open('replace'));
  const hit = await page.evaluate(() => Boolean(window.VeskaOrvaneSearchTestApi.find('cat')));
  assert.equal(hit, true);
  await page.evaluate((data) => window.__interactionTest.load(data, 1), deck([text('Second', 'a cat and a dog')]));
  assert.equal(await page.evaluate(() => window.VeskaOrvaneSearchTestApi.replaceCurrent('bird')), true);
  const second = await editor.object('Second');
  assert.match(second.content.text, /a bird and a dog/);
  assert.equal(await page.evaluate(() => window.__interactionTest.state.dirty), true, 'the replacement is an unsaved change');
});

test('the unsaved-changes question speaks the language chosen on the ribbon', async (t) => {
  const editor = await open(deck([
    { type: 'shape', name: 'Box', x: 100, y: 100, width: 200, height: 120, content: { shapeType: 'rectangle' } },
  ]));
  const { page } = editor;
  await page.evaluate(() => window.__interactionTest.execute('page-add'));
  assert.equal(await page.evaluate(() => window.__interactionTest.state.dirty), true);
  await page.evaluate(() => document.querySelector('[data-ui-language="sl"]').click());
  t.after(async () => {
    await page.evaluate(() => document.querySelector('[data-ui-language="en"]').click());
    await page.waitForFunction(() => document.documentElement.getAttribute('lang') === 'en' && window.VeskaI18n?.locale === 'en');
  });
  await page.waitForFunction(() => document.documentElement.getAttribute('lang') === 'sl' && window.VeskaI18n?.locale === 'sl');
  const asking = page.evaluate(() => window.__interactionTest.execute('file-new'));
  await page.waitForSelector('.veska-confirm-dialog');
  const buttons = await page.$$eval('.veska-confirm-dialog button', (list) => list.map((b) => b.textContent.trim()));
  assert.ok(buttons.includes('Ne shrani'), `Slovenian answers: ${buttons.join(' | ')}`);
  await page.click('.veska-confirm-dialog [data-answer="cancel"]');
  await asking;
  assert.equal(await page.evaluate(() => window.__interactionTest.state.project.slides.length), 2, 'Cancel keeps the document');
});

// JPEG data URLs drawn in the page: a small one at a low quality (encoding it again at the
// compression's quality makes it larger) and a large one, of many times the size its frame needs.
const jpegs = (page) => page.evaluate(() => {
  const jpeg = (w, h, quality) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const context = canvas.getContext('2d');
    const gradient = context.createLinearGradient(0, 0, w, h);
    gradient.addColorStop(0, '#1d4ed8');
    gradient.addColorStop(1, '#f59e0b');
    context.fillStyle = gradient;
    context.fillRect(0, 0, w, h);
    context.fillStyle = '#ffffff';
    for (let x = 0; x < w; x += 16) context.fillRect(x, (x * 7) % h, 6, 6);
    return canvas.toDataURL('image/jpeg', quality);
  };
  return { small: jpeg(64, 48, 0.3), large: jpeg(1600, 1200, 0.95) };
});
const picture = (name, src, width, height) => ({ type: 'image', name, x: 40, y: 40, width, height, content: { src } });

test('Compress Pictures keeps only smaller results and reports the pictures it changed', async () => {
  const editor = await open(deck([]));
  const { page } = editor;
  const { small, large } = await jpegs(page);
  await editor.load(deck([picture('Small', small, 120, 90), picture('Large', large, 160, 120)]));
  const history = () => page.evaluate(() => window.__interactionTest.state.historyIndex);
  const compress = async () => {
    const mark = await toastCount(page);
    const changed = await page.evaluate(() => window.__interactionTest.execute('compress-all-pictures'));
    return { changed, said: await toastLog(page, { from: mark }) };
  };
  const start = await history();

  let run = await compress();
  assert.deepEqual(run, { changed: true, said: ['Compressed 1 picture(s).'] });
  assert.equal((await editor.object('Small')).content.src, small, 'a picture that would grow is kept as it was');
  const compressed = (await editor.object('Large')).content.src;
  assert.ok(compressed.startsWith('data:image/jpeg;') && compressed.length < large.length / 4, `${large.length} -> ${compressed.length}`);
  assert.equal(await history(), start + 1, 'one undo step');

  // A second run finds nothing worth encoding again: it changes nothing and says so.
  run = await compress();
  assert.deepEqual(run, { changed: false, said: ['Pictures are already optimized.'] });
  assert.equal((await editor.object('Large')).content.src, compressed);
  assert.equal(await history(), start + 1, 'no undo step');
});

test('linked story: a character composed through an input method right after typing is stored once', async () => {
  const a = 'object-00000000-0000-4000-8000-00000000a001';
  const b = 'object-00000000-0000-4000-8000-00000000b002';
  const base = { type: 'text', width: 260, height: 120, style: { fontSize: 24 } };
  const data = deck([
    { ...base, id: a, name: 'A', x: 40, y: 40, content: { html: '<p>End.</p>', text: 'End.', storyRootId: a, prevFrameId: '', nextFrameId: b } },
    { ...base, id: b, name: 'B', x: 420, y: 40, content: { html: '', text: '', storyRootId: a, prevFrameId: a, nextFrameId: '' } },
  ]);
  const editor = await open(data);
  const { page } = editor;
  const frame = await editor.box('A');
  await page.mouse.dblclick(frame.x + 20, frame.y + 20);
  await page.waitForSelector('.dtp-story-edit-layer .dtp-story-edit-frame');
  await page.keyboard.press('End');
  // What the web view does when an input method or a dead key finishes a character: the box's text
  // changes in place and an input event follows (typing just before leaves the chain's layout older
  // than the boxes).
  await page.evaluate(() => {
    const layer = document.querySelector('.dtp-story-edit-layer');
    // A typed "x" and, in the same turn (before the chain relays), the composed character.
    layer.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertText', data: 'x', bubbles: true, cancelable: true }));
    const walker = document.createTreeWalker(layer.querySelector('.dtp-story-edit-frame-content'), NodeFilter.SHOW_TEXT);
    let last = null;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) if (!node.parentElement.closest('[data-veska-story-offset-token]')) last = node;
    last.data += 'ć';
    layer.dispatchEvent(new InputEvent('input', { inputType: 'insertCompositionText', data: 'ć', bubbles: true }));
  });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('.dtp-story-edit-layer'));
  assert.equal((await editor.object('A')).content.text, 'End.xć');
});
