// The editor's dialogs in the real program, in light and dark and at 100 % and 150 %: the appearance
// and scale are changed through the Settings dialog and saved, then Settings, About and Evidence of
// Authorship each open on their command-bar button (the unsaved-changes question and the student's
// names on a call), fit the window, keep Tab and Shift+Tab inside, and close with Escape, handing
// focus back to the button.
// Set VESKA_E2E_SHOTS=<folder> to keep a screenshot of every dialog in every look.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const TAB = '\uE004';
const ESCAPE = '\uE00C';
const SHIFT = '\uE008';
const keys = (actions) => ({ type: 'key', id: 'keyboard', actions });
const press = (...chord) => [
  ...chord.map((value) => ({ type: 'keyDown', value })),
  ...chord.slice().reverse().map((value) => ({ type: 'keyUp', value })),
];

const SHOTS = process.env.VESKA_E2E_SHOTS || '';

async function shot(app, name) {
  if (!SHOTS) return;
  await mkdir(SHOTS, { recursive: true });
  await writeFile(path.join(SHOTS, `${name}.png`), await app.screenshot());
}

// Each dialog: its opening button (or the call that opens it), the box that must be shown and fit the window, and whether it
// is open now. `:modal` is the open modal <dialog>.
const DIALOGS = [
  {
    name: 'settings',
    button: '[data-veska-hestral-settings-open]',
    box: '#veskaHestralSettingsDialog .veska-settings-dialog',
    open: '!document.getElementById("veskaHestralSettingsDialog")?.hidden',
    // Pages shown one after another (a click on each tab), each checked and pictured.
    pages: ['fonts', 'user', 'files', 'general'].map((tab) => [tab, `[data-settings-tab="${tab}"]`]),
  },
  {
    name: 'about',
    button: '#aboutButton',
    box: '.veska-about-dialog',
    open: '!!document.querySelector(".veska-about-overlay:not([hidden])")',
  },
  {
    name: 'evidence',
    button: '[data-veska-pembrix-evidence-open]',
    box: '#veskaPembrixEvidenceDialog',
    open: '!!document.getElementById("veskaPembrixEvidenceDialog")?.open',
  },
  // Asked by the program itself (closing with changes, the first signed save): started by a call.
  {
    name: 'unsaved',
    start: 'window.VeskaSettings.confirmUnsavedChanges({});',
    box: '.veska-confirm-dialog',
    open: '!!document.querySelector(".veska-confirm-dialog")',
  },
  {
    name: 'owner',
    start: 'window.VeskaStudentOwnerUI.prompt();',
    box: '.veska-owner-dialog',
    open: '!!document.querySelector(".veska-owner-dialog")',
  },
];

// What the page shows of a dialog: whether focus is inside it, its box against the window, and
// any text in it cut off by its own box (wider or taller content than the element shows).
const LAYOUT = `
  const box = document.querySelector(arguments[0]);
  const r = box.getBoundingClientRect();
  const clipped = [];
  for (const node of box.querySelectorAll('h2, p, label, span, button, select, input')) {
    if (!node.getClientRects().length || getComputedStyle(node).textOverflow === 'ellipsis') continue;
    if (node.scrollWidth > node.clientWidth + 1 && getComputedStyle(node).overflowX !== 'visible') clipped.push(node.outerHTML.slice(0, 80));
  }
  return {
    focusInside: box.contains(document.activeElement),
    active: document.activeElement ? document.activeElement.outerHTML.slice(0, 80) : null,
    rect: { left: r.left, top: r.top, right: r.right, bottom: r.bottom },
    view: { width: innerWidth, height: innerHeight },
    clipped,
  };`;

async function editorReady(app) {
  await app.waitForEditor({ timeout: 30000 });
  await app.waitFor(() => app.execute('return !!window.VeskaSlidesEditor && document.documentElement.dataset.veskaEditorReady === "1";'),
    { timeout: 30000, what: 'the editor' });
}

async function openDialog(app, dialog) {
  if (dialog.start) await app.execute(`${dialog.start} return true;`);
  else {
    // As a user would: the ribbon tab that holds the button first, then the button.
    await app.execute(`
      const button = document.querySelector(arguments[0]);
      const panel = button.closest('[data-ribbon-panel]');
      if (panel) document.querySelector('[data-ribbon-tab="' + panel.dataset.ribbonPanel + '"]')?.click();
      button.focus();
      button.click();
      return true;`, [dialog.button]);
  }
  await app.waitFor(() => app.execute(`return ${dialog.open};`), { timeout: 10000, what: `the ${dialog.name} dialog` });
  // Let the content (fonts list, evidence lines) and the icons settle before looking.
  await app.waitFor(() => app.execute(`return !document.querySelector(arguments[0]).textContent.includes('…');`, [dialog.box]),
    { timeout: 10000, what: `the ${dialog.name} content` });
}

async function checkLayout(app, dialog, where) {
  const layout = await app.execute(LAYOUT, [dialog.box]);
  assert.ok(layout.focusInside, `${where}: focus is inside, not on ${layout.active}`);
  assert.ok(layout.rect.left >= 0 && layout.rect.top >= 0
    && layout.rect.right <= layout.view.width && layout.rect.bottom <= layout.view.height,
  `${where}: the dialog fits the window (${JSON.stringify(layout)})`);
  assert.deepEqual(layout.clipped, [], `${where}: no text is cut off`);
}

async function checkDialog(app, dialog, look) {
  await openDialog(app, dialog);
  const where = `${dialog.name} (${look})`;
  await checkLayout(app, dialog, where);
  await shot(app, `${look}-${dialog.name}`);
  for (const [page, selector] of dialog.pages || []) {
    await app.execute('document.querySelector(arguments[0]).click(); document.querySelector(arguments[0]).focus(); return true;', [selector]);
    await checkLayout(app, dialog, `${where}, ${page}`);
    await shot(app, `${look}-${dialog.name}-${page}`);
  }

  // Round the focus order forwards and backwards further than the dialog has controls.
  for (const chord of [[TAB], [SHIFT, TAB]]) {
    for (let i = 0; i < 12; i += 1) {
      await app.actions([keys(press(...chord))]);
      const inside = await app.execute('return document.querySelector(arguments[0]).contains(document.activeElement);', [dialog.box]);
      assert.ok(inside, `${where}: focus stays inside after ${i + 1} × ${chord.length > 1 ? 'Shift+Tab' : 'Tab'}`);
    }
  }

  await app.actions([keys(press(ESCAPE))]);
  await app.waitFor(() => app.execute(`return !(${dialog.open});`), { timeout: 5000, what: `${where} to close on Escape` });
  if (dialog.button) {
    assert.equal(await app.execute('return document.activeElement === document.querySelector(arguments[0]);', [dialog.button]), true,
      `${where}: focus goes back to its button`);
  }
}

// Chooses the appearance and scale in the Settings dialog as a user would, then Save.
async function chooseLook(app, appearance, scale) {
  await openDialog(app, DIALOGS[0]);
  await app.execute(`
    const card = document.querySelector('#veskaHestralSettingsDialog');
    for (const [path, value] of [['ui.appearance', arguments[0]], ['ui.scale', arguments[1]]]) {
      const select = card.querySelector('[data-setting="' + path + '"]');
      select.value = value;
      select.dispatchEvent(new Event('change', { bubbles: true }));
    }
    card.querySelector('[data-settings-save]').click();
    return true;`, [appearance, String(scale)]);
  await app.waitFor(() => app.execute(`return ${DIALOGS[0].open} === false;`), { timeout: 10000, what: 'the settings to save' });
  const root = await app.execute('return [document.documentElement.dataset.theme, document.documentElement.dataset.interfaceScale];');
  assert.deepEqual(root, [appearance, String(scale)]);
}

test('dialogs open, fit, keep focus and close with Escape in every look', { timeout: 240000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await editorReady(app);
    for (const [appearance, scale] of [['light', 100], ['dark', 100], ['dark', 150], ['light', 150]]) {
      await chooseLook(app, appearance, scale);
      const look = `${appearance}-${scale}`;
      await shot(app, `${look}-editor`);
      for (const dialog of DIALOGS) await checkDialog(app, dialog, look);
    }
    // The saved look is what the settings store holds.
    const saved = await app.execute('return window.VeskaSettings.load().then((all) => [all.ui.appearance, String(all.ui.scale)]);');
    assert.deepEqual(saved, ['light', '150']);
  } finally {
    await app.stop();
  }
});
