// The control walk's page: the real editor page started for tests, in desktop mode with a fake
// shell (a native dialog asked of the shell is a call it records), the walk deck loaded through the
// editor's own load path and the walk (controls-walk.probe.js) installed. Each context of a test is
// one `page.evaluate`; the Node side only asserts on the table it answers.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { walkDeck } from './controls-deck.fixture.mjs';
import { openEditor } from './editor-harness.mjs';

const probe = await readFile(new URL('./controls-walk.probe.js', import.meta.url), 'utf8');

// A second of silence as a WAV data address, for the media controls.
function silence() {
  const rate = 8000;
  const data = Buffer.alloc(44 + rate);
  data.write('RIFF', 0); data.writeUInt32LE(36 + rate, 4); data.write('WAVEfmt ', 8);
  data.writeUInt32LE(16, 16); data.writeUInt16LE(1, 20); data.writeUInt16LE(1, 22); data.writeUInt32LE(rate, 24);
  data.writeUInt32LE(rate, 28); data.writeUInt16LE(1, 32); data.writeUInt16LE(8, 34); data.write('data', 36);
  data.writeUInt32LE(rate, 40); data.fill(128, 44);
  return `data:audio/wav;base64,${data.toString('base64')}`;
}

// In order: a control is walked in the first context where it is enabled and not already chosen.
// `select` names the objects selected; `edit` puts the caret at the end of the first one's text
// ('all': selects all of it);
// `extra` adds objects to the slide, `slide` fields to it; `scope` 'master' edits the slide's master;
// `cells` presses those table cells ([row, column]) of the first one, the first alone, the others with Shift.
export const CONTEXTS = Object.freeze([
  { name: 'nothing selected', select: [] },
  { name: 'a text frame', select: ['Words'] },
  { name: 'the caret in a text frame', select: ['Words'], edit: true },
  { name: 'selected characters', select: ['Words'], edit: 'all' },
  { name: 'the caret in a list', select: ['Points'], edit: true, extra: [{ id: 'object-00000000-0000-4000-8000-0000000000e2', type: 'text', name: 'Points', x: 260, y: 200, width: 200, height: 70, z: 20, rotation: 0, content: { html: '<ul><li>One</li><li>Two <a href="https://example.org/">links</a></li></ul>' }, style: { fontSize: 18 } }] },
  { name: 'a rotated shape', select: ['Box'] },
  { name: 'a picture', select: ['Photo'] },
  { name: 'two closed paths', select: ['TriA', 'TriB'] },
  { name: 'a group', select: ['GroupA', 'GroupB'] },
  { name: 'a chart', select: ['Sales'] },
  { name: 'a table', select: ['Grid'] },
  { name: 'cells of a table', select: ['Grid'], cells: [[0, 0], [1, 1]] },
  { name: 'a merged cell', select: ['Joined'], cells: [[0, 0]], extra: [{ id: 'object-00000000-0000-4000-8000-0000000000e4', type: 'table', name: 'Joined',
    x: 540, y: 200, width: 200, height: 80, z: 22, rotation: 0,
    content: { rows: 2, columns: 2, cells: [['Wide', ''], ['C', 'D']], mergedCells: [{ row: 0, column: 0, rowSpan: 1, columnSpan: 2 }] },
    style: {} }] },
  { name: 'an open path', select: ['Open'] },
  { name: 'a linked frame', select: ['LinkA'] },
  { name: 'a master override', select: ['Override'] },
  { name: 'three objects', select: ['Box', 'TriA', 'TriB'] },
  { name: 'an animated object on a slide with a transition', select: ['Mover'], slide: { transition: { type: 'fade', duration: 0.35 } },
    extra: [{ id: 'object-00000000-0000-4000-8000-0000000000e3', type: 'shape', name: 'Mover', x: 40, y: 380, width: 80, height: 50, z: 21, rotation: 0,
      content: { shapeType: 'ellipse' }, style: {}, animation: { enter: { type: 'fade', duration: 0.5, delay: 0 } } }] },
  { name: 'a sound', select: ['Sound'], extra: [{ id: 'object-00000000-0000-4000-8000-0000000000e1', type: 'audio', name: 'Sound', x: 500, y: 380, width: 200, height: 50, z: 20, rotation: 0, content: { src: silence() }, style: {} }] },
  { name: 'the slide master', select: [], scope: 'master' },
]);

export async function openWalk(browser) {
  const editor = await openEditor(browser, { query: '?veska-e2e=1', shell: { start_print: { result: null } }, viewport: { width: 1600, height: 1000 } });
  await editor.page.evaluate(probe);
  await editor.page.evaluate((deck) => window.__walk.reset(deck), walkDeck());
  return editor;
}

// "control (context): reason" for every failure of the results, and of a control that left something open.
export function failuresOf(results, excused = {}) {
  const out = [];
  for (const { control, context, failure, stuck } of results) {
    if (failure && !(failure === 'changed nothing' && excused[control])) out.push(`${control} (${context}): ${failure}`);
    if (stuck) out.push(`${control} (${context}): left open ${stuck}`);
  }
  return out;
}

// Per-context figures for the log: controls walked and the slowest.
function summary(context, results, ms) {
  const slowest = [...results].sort((a, b) => b.ms - a.ms)[0];
  return `${context}: ${results.length} controls in ${ms} ms${slowest ? `, slowest ${slowest.control} ${slowest.ms} ms` : ''}`;
}

// Opens the walk page before the file's tests and closes it after them; answers a getter of the editor.
export function walkPage() {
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
  return () => editor;
}

// Walks the contexts named (or all) with the walk's `kind` ('ribbon', 'objectControls' or 'toolbars'); answers
// the results, after logging each context's figures.
async function walkContexts(t, editor, kind, { names = null, tabs = [] } = {}) {
  const results = [];
  for (const context of CONTEXTS.filter((c) => !names || names.includes(c.name))) {
    const started = Date.now();
    const table = await editor.page.evaluate(([k, c, only]) => window.__walk[k](c, { tabs: only }), [kind, context, tabs]);
    t.diagnostic(summary(context.name, table, Date.now() - started));
    results.push(...table);
  }
  return results;
}

// One test of the walk's `kind` over the contexts of `scope` ({names} or {tabs}): no press may
// fail (a control excused by `excused` may change nothing); `more` (results, editor) asserts the
// rest. Answers the getter of the editor for the file's further tests.
function walkTest(title, kind, scope, more, excused = {}) {
  const editor = walkPage();
  test(title, async (t) => {
    const results = await walkContexts(t, editor(), kind, scope);
    const failures = failuresOf(results, excused);
    assert.deepEqual(failures, [], `controls that do nothing:\n${failures.join('\n')}`);
    await more(results, editor());
    assert.deepEqual(editor().errors, []);
  });
  return editor;
}

// One test: every ribbon control of `tabs` ('' is the tab row) acts or is disabled, in every
// context; every one of them is enabled in some context unless `neverEnabled` says why not.
export function ribbonWalk(title, { tabs, neverEnabled = {}, excused = {}, least }) {
  return walkTest(title, 'ribbon', { tabs }, async (results, { page }) => {
    const { walked, seenEnabled } = await page.evaluate(() => window.__walk.seen());
    const never = (await page.evaluate((only) => window.__walk.ribbonKeys(only), tabs))
      .filter((key) => !seenEnabled.includes(key) && !neverEnabled[key]);
    assert.deepEqual(never, [], 'ribbon controls no context of the deck enables');
    assert.ok(walked.length >= least, `walked ${walked.length} controls`);
  }, excused);
}

// One test: every object menu item and quick toolbar button acts or is disabled for the first
// selected object of each context named; each of `mustWalk` (a key without its object) was pressed.
export function objectWalk(title, { kinds, mustWalk }) {
  return walkTest(title, 'objectControls', { names: kinds }, async (results) => {
    const walked = new Set(results.map((r) => r.control.replace(/ on .*/, '')));
    assert.deepEqual(mustWalk.filter((key) => !walked.has(key)), [], 'controls the walk never pressed');
  });
}

// One test: every button and list item of the floating text and table toolbars (and the symbol
// picker the text toolbar opens) acts or is disabled in the contexts named; every one of them is
// enabled in one of them, and each of `mustWalk` was pressed.
export function toolbarWalk(title, { kinds, mustWalk }) {
  return walkTest(title, 'toolbars', { names: kinds }, async (results, { page }) => {
    const { walked, seenEnabled, present } = await page.evaluate(() => window.__walk.seen());
    assert.deepEqual(present.filter((key) => !seenEnabled.includes(key)), [], 'toolbar controls no context of the deck enables');
    assert.deepEqual(mustWalk.filter((key) => !walked.includes(key)), [], 'controls the walk never pressed');
  });
}
