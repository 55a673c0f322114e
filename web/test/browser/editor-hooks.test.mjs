// Editor sections that meet through the canvas hooks, in the built editor page with real input:
// the property panel's media, crop and web buttons, the symbol picker while editing text and its
// fallbacks, the View ▸ Layers toggle, a line's box following its width, the quick toolbar leaving
// during a drag, and the table keys of a protected presentation.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await shared?.close();
  await browser?.close();
});

const run = (page, command, payload = {}) => page.evaluate(([c, p]) => window.__interactionTest.execute(c, p), [command, payload]);
// The count of notices shown so far, and a wait for a notice shown after that count (from the
// record of every notice: a notice leaves the page after a few seconds).
const toastMark = (page) => page.evaluate(() => (window.__veskaToasts || []).length);
const waitForToastAfter = (page, from, text) => page.waitForFunction(([n, t]) => (window.__veskaToasts || []).slice(n).some((toast) => toast.text === t), [from, text]);
const historyIndex = (page) => page.evaluate(() => window.__interactionTest.state.historyIndex);
const frames = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// One editor page for the whole file: each test opens its own document in it, as File Open does,
// and leaves nothing open for the next (an edit, a dialog or a crop ends with Escape).
let shared = null;
async function open(t, objects, options) {
  const data = deck(objects, options);
  if (shared) await shared.load(data);
  else shared = await openInteractionEditor(browser, data);
  t.after(async () => {
    await shared.page.mouse.up().catch(() => {});
    await shared.page.keyboard.press('Escape');
    await shared.page.keyboard.press('Escape');
    shared.errors.length = 0;
  });
  return shared;
}

async function clickObject(editor, name) {
  const box = await editor.box(name);
  await editor.page.mouse.click(box.cx, box.cy);
  await editor.page.waitForFunction((n) => {
    const { state } = window.__interactionTest;
    const object = window.__interactionTest.objects().find((o) => o.name === n);
    return object && state.selectedObjectIds.has(object.id);
  }, name);
}

// Selects the object and shows its property panel.
async function panelFor(editor, name) {
  await clickObject(editor, name);
  assert.equal(await run(editor.page, 'show-properties'), true);
  await editor.page.locator('#dynamicObjectProperties').waitFor();
}

// A PNG of the given size made by the page's canvas: { dataUrl, buffer }.
async function png(page, width, height) {
  const dataUrl = await page.evaluate(([w, h]) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const context = canvas.getContext('2d');
    context.fillStyle = '#2f7d6d';
    context.fillRect(0, 0, w, h);
    return canvas.toDataURL('image/png');
  }, [width, height]);
  return { dataUrl, buffer: Buffer.from(dataUrl.split(',')[1], 'base64') };
}

// The platform's media chooser answers with the file ({ name, mimeType, buffer }); the kinds asked
// for are kept in window.__pickedKinds.
async function answerMediaPicker(page, file) {
  await page.evaluate(([name, mime, base64]) => {
    const original = window.VeskaPlatform;
    window.__pickedKinds = [];
    Object.defineProperty(window, 'VeskaPlatform', {
      configurable: true,
      value: {
        ...original,
        async pickMedia(kind) {
          window.__pickedKinds.push(kind);
          const dataUrl = `data:${mime};base64,${base64}`;
          return { canceled: false, name, fileName: name, dataUrl, url: dataUrl, mime, size: atob(base64).length };
        },
      },
    });
  }, [file.name, file.mimeType, file.buffer.toString('base64')]);
}

const MANUAL_CROP = { cropManual: true, cropImageX: -40, cropImageY: -10, cropImageWidth: 320, cropImageHeight: 240, cropZoom: 140, cropX: 20, cropY: 70 };
const AUTO_CROP = { cropManual: false, cropImageX: 0, cropImageY: 0, cropImageWidth: 0, cropImageHeight: 0, cropZoom: 100, cropX: 50, cropY: 50 };
const cropOf = (style) => Object.fromEntries(Object.keys(AUTO_CROP).map((key) => [key, style[key]]));

describe('property panel buttons', () => {
  const media = [
    {
      name: 'a picture takes the new file, its natural size at the same width, and loses a manual crop',
      object: { type: 'image', x: 60, y: 40, width: 200, height: 150, style: { ...MANUAL_CROP }, content: { crop: { top: 10, right: 0, bottom: 0, left: 0 } } },
      kind: 'image',
      file: async (page) => ({ name: 'wide.png', mimeType: 'image/png', buffer: (await png(page, 40, 20)).buffer }),
      check: (o) => {
        assert.match(o.content.src, /^data:image\/png;base64,/);
        assert.deepEqual([o.width, o.height, o.content.naturalWidth, o.content.naturalHeight], [200, 100, 40, 20]);
        assert.deepEqual(cropOf(o.style), AUTO_CROP);
        assert.equal(o.content.crop, undefined);
      },
    },
    {
      name: 'a video takes the file and forgets its web address',
      object: { type: 'video', x: 60, y: 40, width: 320, height: 180, content: { videoUrl: 'https://example.org/watch?v=1', embedUrl: 'https://example.org/embed/1' } },
      kind: 'video',
      file: () => ({ name: 'clip.webm', mimeType: 'video/webm', buffer: Buffer.from('1a45dfa3', 'hex') }),
      check: (o) => {
        assert.match(o.content.src, /^data:video\/webm;base64,/);
        assert.deepEqual([o.content.videoUrl, o.content.embedUrl], ['', '']);
      },
    },
    {
      name: 'a sound takes the file',
      object: { type: 'audio', x: 60, y: 40, width: 320, height: 80, content: {} },
      kind: 'audio',
      file: () => ({ name: 'tone.wav', mimeType: 'audio/wav', buffer: Buffer.from('RIFF0000WAVE', 'latin1') }),
      check: (o) => assert.match(o.content.src, /^data:audio\/wav;base64,/),
    },
  ];
  for (const item of media) {
    test(`Replace Media: ${item.name}; one undo entry`, async (t) => {
      const editor = await open(t, [{ name: 'Media', ...item.object }]);
      const { page } = editor;
      await panelFor(editor, 'Media');
      const start = await historyIndex(page);
      const file = await item.file(page);
      await answerMediaPicker(page, file);
      await page.locator(`#dynamicObjectProperties [data-media-replace="${item.kind}"]`).click();
      await page.waitForFunction((name) => window.__interactionTest.objects()[0].content.fileName === name, file.name);
      item.check(await editor.object('Media'));
      assert.deepEqual(await page.evaluate(() => window.__pickedKinds), [item.kind]);
      assert.equal(await historyIndex(page), start + 1);
      assert.deepEqual(editor.errors, []);
    });
  }

  test('Crop Image begins the crop on the canvas; Reset Crop brings back the automatic placement', async (t) => {
    const { dataUrl } = await png((await open(t, [])).page, 80, 60);
    const editor = await open(t, [{ name: 'Photo', type: 'image', x: 80, y: 60, width: 240, height: 180, style: { ...MANUAL_CROP }, content: { src: dataUrl, naturalWidth: 80, naturalHeight: 60 } }]);
    const { page } = editor;
    await panelFor(editor, 'Photo');
    await page.locator('#dynamicObjectProperties [data-image-crop]').click();
    await page.waitForFunction(() => window.__interactionTest.state.imageCropEditId !== '' && document.querySelectorAll('#canvas .crop-edge-handle').length === 4);
    await pageShot(page, 'editor-hooks-crop');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !window.__interactionTest.state.imageCropEditId);

    const start = await historyIndex(page);
    await page.locator('#dynamicObjectProperties [data-image-crop-reset]').click();
    await page.waitForFunction(() => window.__interactionTest.objects()[0].style.cropManual === false);
    const photo = await editor.object('Photo');
    assert.deepEqual(cropOf(photo.style), AUTO_CROP);
    assert.equal(await historyIndex(page), start + 1);
    // No manual crop any more: the button is gone.
    await page.locator('#dynamicObjectProperties [data-image-crop-reset]').waitFor({ state: 'detached' });
    assert.deepEqual(editor.errors, []);
  });

  test('the web object\'s Edit asks for the address and stores it; a bad one is refused', async (t) => {
    // Addresses on the test server, which the test page's policy lets the frame show (a framing it
    // refuses is reported on the console some time later, in whichever test runs then).
    const { server } = await open(t, []);
    const address = (name) => server.url(`/assets/i18n/${name}.json`);
    const editor = await open(t, [{ name: 'Site', type: 'web', x: 60, y: 40, width: 320, height: 200, content: { url: address('en') } }]);
    const { page } = editor;
    // The frame takes the pointer: the object is selected with Ctrl+A from the empty page.
    const empty = await editor.client(600, 400);
    await page.mouse.click(empty.x, empty.y);
    await page.keyboard.press('Control+a');
    await page.waitForFunction(() => window.__interactionTest.state.selectedObjectIds.size === 1);
    assert.equal(await run(page, 'show-properties'), true);
    const dialogInput = page.locator('#textInputDialogInput');
    for (const [typed, stored, notice] of [
      ['ftp://example.org/x', address('en'), 'Enter a valid http or https URL.'],
      [address('sl'), address('sl'), null],
    ]) {
      const from = await toastMark(page);
      await page.locator('#dynamicObjectProperties [data-web-edit]').click();
      await dialogInput.waitFor();
      await dialogInput.fill(typed);
      await dialogInput.press('Enter');
      await dialogInput.waitFor({ state: 'hidden' });
      if (notice) await waitForToastAfter(page, from, notice);
      else await page.waitForFunction((url) => window.__interactionTest.objects()[0].content.url === url, stored);
      assert.equal((await editor.object('Site')).content.url, stored);
    }
    assert.deepEqual(editor.errors, []);
  });
});

describe('the symbol picker', () => {
  const pick = async (page, symbol) => {
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.openSymbolPicker(document.querySelector('#canvasScroll'))), true);
    await page.locator(`.veska-symbol-picker [data-symbol="${symbol}"]`).click();
    await page.locator('.veska-symbol-picker').waitFor({ state: 'detached' });
  };

  test('while editing text the symbol goes in at the caret as its own undo step, not into an earlier panel field', async (t) => {
    const editor = await open(t, [{ name: 'Note', type: 'text', x: 80, y: 60, width: 360, height: 80, content: { html: '<p>Hello world</p>', text: 'Hello world' } }]);
    const { page } = editor;
    await panelFor(editor, 'Note');
    // A text field of the panel had the focus before the edit began.
    await page.locator('#objectNameInput').focus();
    const box = await editor.box('Note');
    await page.mouse.dblclick(box.cx, box.cy);
    await page.waitForFunction(() => document.activeElement?.classList.contains('inline-text-editing'));
    await page.keyboard.press('Control+Home');
    for (let i = 0; i < 5; i += 1) await page.keyboard.press('ArrowRight');
    await page.keyboard.type('!');
    const start = await historyIndex(page);
    await pick(page, '©');
    await page.waitForFunction(() => window.__interactionTest.objects()[0].content.text === 'Hello!© world');
    assert.equal(await page.inputValue('#objectNameInput'), 'Note');
    assert.equal(await historyIndex(page), start + 1, 'one step of its own');
    assert.equal(await page.evaluate(() => window.__interactionTest.state.inlineTextEditId !== ''), true, 'the edit goes on');
    await page.keyboard.type('x');
    await page.waitForFunction(() => window.__interactionTest.objects()[0].content.text === 'Hello!©x world');
    assert.deepEqual(editor.errors, []);
  });

  test('without an edit: a selected cell gets the symbol appended, a selected text frame begins an edit, else a notice', async (t) => {
    const editor = await open(t, [
      { name: 'Grid', type: 'table', x: 40, y: 40, width: 300, height: 120, content: { rows: 2, columns: 2, cells: [['A', 'B'], ['C', 'D']] } },
      { name: 'Caption', type: 'text', x: 400, y: 60, width: 300, height: 80, content: { html: '<p>Caption</p>', text: 'Caption' } },
    ]);
    const { page } = editor;
    const object = (name) => editor.object(name);

    const cell = await page.evaluate(() => {
      const node = document.querySelector('#canvas [data-table-row="1"][data-table-column="0"]');
      const r = node.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await page.mouse.click(cell.x, cell.y);
    await page.waitForFunction(() => window.__interactionTest.state.tableCellSelection?.row === 1);
    let start = await historyIndex(page);
    await pick(page, '→');
    await page.waitForFunction(() => window.__interactionTest.objects()[0].content.cells[1][0] === 'C→');
    assert.deepEqual((await object('Grid')).content.cells, [['A', 'B'], ['C→', 'D']]);
    assert.equal(await historyIndex(page), start + 1);

    await page.keyboard.press('Escape');
    await clickObject(editor, 'Caption');
    start = await historyIndex(page);
    await pick(page, '★');
    await page.waitForFunction(() => window.__interactionTest.objects()[1].content.text === 'Caption★');
    const caption = await object('Caption');
    assert.equal(await page.evaluate(() => window.__interactionTest.state.inlineTextEditId), caption.id);
    await pageShot(page, 'editor-hooks-symbol');

    await page.keyboard.press('Escape');
    const empty = await editor.client(200, 400);
    await page.mouse.click(empty.x, empty.y);
    await page.waitForFunction(() => window.__interactionTest.state.selectedObjectIds.size === 0);
    const from = await toastMark(page);
    await pick(page, '€');
    await waitForToastAfter(page, from, 'Select a text field or edit text first.');
    assert.deepEqual((await page.evaluate(() => window.__interactionTest.objects())).map((o) => o.content.text ?? null).filter(Boolean), ['Caption★']);
    assert.deepEqual(editor.errors, []);
  });
});

test('View ▸ Layers opens the pane with its list and closes it again, the ribbon button following', async (t) => {
  const editor = await open(t, [{ name: 'Box', type: 'shape', x: 80, y: 60, width: 160, height: 100 }]);
  const { page } = editor;
  const button = page.locator('[data-slides-command="layers-panel"]').first();
  const shown = () => page.evaluate(() => {
    const inspector = document.querySelector('.inspector');
    const pane = document.getElementById('layersTab');
    return {
      inspector: Boolean(inspector && !inspector.hidden),
      pane: Boolean(pane && !pane.hidden),
      rows: document.querySelectorAll('#layersList .layer-row').length,
      classes: ['slides-layers-open', 'inspector-open'].filter((name) => document.body.classList.contains(name)),
    };
  });
  for (const [open, expected] of [
    [true, { inspector: true, pane: true, rows: 1, classes: ['slides-layers-open', 'inspector-open'] }],
    [false, { inspector: false, pane: true, rows: 1, classes: [] }],
    [true, { inspector: true, pane: true, rows: 1, classes: ['slides-layers-open', 'inspector-open'] }],
  ]) {
    assert.equal(await run(page, 'layers-panel'), true);
    await page.waitForFunction((pressed) => document.querySelector('[data-slides-command="layers-panel"]')?.getAttribute('aria-pressed') === String(pressed), open);
    assert.deepEqual(await shown(), expected, open ? 'open' : 'closed');
    if (open) await pageShot(page, 'editor-hooks-layers');
  }
  assert.equal(await button.getAttribute('aria-pressed'), 'true');
  assert.deepEqual(editor.errors, []);
});

test('a line\'s box follows its width from the ribbon and from the panel, staying centred', async (t) => {
  const editor = await open(t, [{ name: 'Rule', type: 'line', x: 100, y: 200, width: 300, height: 3, style: { lineWidth: 3, color: '#17202a' } }]);
  const { page } = editor;
  await panelFor(editor, 'Rule');
  const centre = 201.5;
  for (const [how, width] of [['ribbon', 11], ['panel', 21], ['ribbon', 5]]) {
    if (how === 'ribbon') {
      assert.equal(await run(page, 'object-line-width', { value: width }), true);
    } else {
      const field = page.locator('#dynamicObjectProperties [data-prop="style.lineWidth"]');
      await field.fill(String(width));
      await field.press('Tab');
    }
    const expected = width;
    await page.waitForFunction((w) => window.__interactionTest.objects()[0].style.lineWidth === w, expected, { timeout: 5000 })
      .catch(() => assert.fail(`${how} ${width}: line width not applied`));
    const line = await editor.object('Rule');
    assert.equal(line.height, expected, `${how} ${width}: height`);
    assert.equal(line.y + line.height / 2, centre, `${how} ${width}: centred`);
    assert.deepEqual([line.x, line.width], [100, 300]);
  }
  assert.deepEqual(editor.errors, []);
});

test('dragging, resizing or rotating the selected object hides its quick toolbar until release', async (t) => {
  const editor = await open(t, [{ name: 'Box', type: 'shape', x: 200, y: 160, width: 200, height: 140 }]);
  const { page } = editor;
  const bar = page.locator('#canvas .selection-quick-toolbar');
  const centreOf = async (selector) => {
    const box = await page.locator(selector).first().boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  for (const [what, grip] of [
    ['drag', async () => { const b = await editor.box('Box'); return { x: b.cx, y: b.cy }; }],
    ['resize', () => centreOf('#canvas .resize-handle.se')],
    ['rotate', () => centreOf('#canvas .rotation-handle')],
  ]) {
    await clickObject(editor, 'Box');
    await bar.waitFor();
    const at = await grip();
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await page.mouse.move(at.x + 30, at.y + 20, { steps: 4 });
    await page.waitForFunction(() => window.__interactionTest.state.interaction?.moved !== false);
    await frames(page);
    assert.equal(await bar.count(), 0, `${what}: no toolbar while the pointer is down`);
    await page.mouse.up();
    await bar.waitFor();
  }
  assert.deepEqual(editor.errors, []);
});

test('a protected presentation refuses clearing, moving and pasting in table cells with the notice', async (t) => {
  const editor = await open(t, [
    { name: 'Grid', type: 'table', x: 40, y: 40, width: 300, height: 120, content: { rows: 2, columns: 2, cells: [['A', 'B'], ['C', 'D']] } },
  ], { settings: { protection: { enabled: true, passwordHash: 'pbkdf2-sha256:600000:00000000000000000000000000000000:0000000000000000000000000000000000000000000000000000000000000000' } } });
  const { page } = editor;
  await page.waitForFunction(() => document.body.classList.contains('presentation-protected'));
  const cell = await page.evaluate(() => {
    const r = document.querySelector('#canvas [data-table-row="0"][data-table-column="0"]').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.mouse.click(cell.x, cell.y);
  await page.waitForFunction(() => window.__interactionTest.state.tableCellSelection?.row === 0);
  await page.evaluate(() => navigator.clipboard?.writeText?.('X\tY').catch(() => {}));
  const selection = () => page.evaluate(() => {
    const s = window.__interactionTest.state.tableCellSelection;
    return [s.row, s.column, s.endRow, s.endColumn];
  });
  const start = await historyIndex(page);
  for (const key of ['Delete', 'Backspace', 'ArrowRight', 'ArrowDown', 'Shift+ArrowRight', 'Control+v', 'Control+x']) {
    const from = await toastMark(page);
    await page.keyboard.press(key);
    await waitForToastAfter(page, from, 'Presentation is protected.').catch(() => assert.fail(`${key}: no protection notice`));
    assert.deepEqual((await editor.object('Grid')).content.cells, [['A', 'B'], ['C', 'D']], `${key}: cells kept`);
    assert.deepEqual(await selection(), [0, 0, 0, 0], `${key}: the cell selection stays`);
  }
  assert.equal(await historyIndex(page), start);
  assert.deepEqual(editor.errors, []);
});
