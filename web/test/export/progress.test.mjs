// The export progress dialog through each outcome of an export task.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createExportProgress } from '../../lib/export/progress.js';

function fakeElement() {
  const classes = new Set();
  const attributes = new Map();
  return {
    hidden: true,
    disabled: false,
    textContent: '',
    style: {},
    classList: {
      add: (...names) => names.forEach((name) => classes.add(name)),
      remove: (...names) => names.forEach((name) => classes.delete(name)),
      toggle: (name, flag) => (flag ? classes.add(name) : classes.delete(name)),
      contains: (name) => classes.has(name),
    },
    setAttribute: (name, value) => attributes.set(name, String(value)),
    removeAttribute: (name) => attributes.delete(name),
    getAttribute: (name) => attributes.get(name) ?? null,
    classes,
  };
}

function setup() {
  const els = { dialog: fakeElement(), status: fakeElement(), detail: fakeElement(), bar: fakeElement(), button: fakeElement() };
  els.dialog.classList.add('hidden');
  const logged = [];
  const progress = createExportProgress({ els: () => els, translate: (key) => `<${key}>`, log: (...args) => logged.push(args) });
  return { els, progress, logged };
}

test('while running: shown, "exporting", indeterminate bar, Close disabled and inert', async () => {
  const { els, progress } = setup();
  let release;
  const running = progress.run(() => new Promise((resolve) => { release = resolve; }));
  assert.equal(els.dialog.hidden, false);
  assert.equal(els.dialog.classList.contains('hidden'), false);
  assert.equal(els.status.textContent, '<exportInProgress>');
  assert.equal(els.detail.hidden, true);
  assert.equal(els.bar.classList.contains('indeterminate'), true);
  assert.equal(els.bar.style.width, '34%');
  assert.equal(els.bar.getAttribute('aria-valuenow'), null);
  assert.equal(els.button.disabled, true);
  assert.equal(els.button.textContent, '<close>');
  assert.equal(progress.close(), false);
  assert.equal(els.dialog.hidden, false);
  release('success');
  assert.equal(await running, 'success');
  assert.equal(progress.close(), true);
  assert.equal(els.dialog.hidden, true);
});

test('outcomes: complete, failed with its detail, hidden for canceled and blocked', async () => {
  for (const [task, outcome, view] of [
    [async () => 'success', 'success', { hidden: false, cls: 'complete', status: '<exportComplete>', detail: '' }],
    [async ({ fail }) => { fail('  Native PDF export is available on Linux and Windows.  '); return 'failed'; }, 'failed',
      { hidden: false, cls: 'failed', status: '<exportFailed>', detail: 'Native PDF export is available on Linux and Windows.' }],
    [async () => 'failed', 'failed', { hidden: false, cls: 'failed', status: '<exportFailed>', detail: '' }],
    [async () => { throw new Error('Boom'); }, 'failed', { hidden: false, cls: 'failed', status: '<exportFailed>', detail: 'Boom' }],
    [async () => { throw 'refused'; }, 'failed', { hidden: false, cls: 'failed', status: '<exportFailed>', detail: 'refused' }],
    [async () => { throw {}; }, 'failed', { hidden: false, cls: 'failed', status: '<exportFailed>', detail: 'Unknown export error' }],
    [async () => undefined, 'failed', { hidden: false, cls: 'failed', status: '<exportFailed>', detail: '' }],
    [async () => 'canceled', 'canceled', { hidden: true }],
    [async () => 'blocked', 'blocked', { hidden: true }],
  ]) {
    const { els, progress } = setup();
    assert.equal(await progress.run(task), outcome);
    assert.equal(els.dialog.hidden, view.hidden, outcome);
    assert.equal(els.button.disabled, false);
    if (view.hidden) continue;
    assert.equal(els.dialog.classList.contains(view.cls), true);
    assert.equal(els.dialog.classList.contains(view.cls === 'complete' ? 'failed' : 'complete'), false);
    assert.equal(els.status.textContent, view.status);
    assert.equal(els.detail.textContent, view.detail);
    assert.equal(els.detail.hidden, !view.detail);
    assert.equal(els.bar.classList.contains('indeterminate'), false);
    assert.equal(els.bar.classList.contains('complete'), outcome === 'success');
    assert.equal(els.bar.style.width, '100%');
    assert.equal(els.bar.getAttribute('aria-valuenow'), '100');
  }
});

test('a second run starts clean after a failure', async () => {
  const { els, progress } = setup();
  await progress.run(async ({ fail }) => { fail('first'); return 'failed'; });
  await progress.run(async () => 'success');
  assert.equal(els.dialog.classList.contains('failed'), false);
  assert.equal(els.detail.textContent, '');
  assert.equal(els.detail.hidden, true);
});
