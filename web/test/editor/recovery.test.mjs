import assert from 'node:assert/strict';
import { test } from 'node:test';
import { commitHistory } from '../../lib/editor/history.js';
import { loadProjectData } from '../../lib/editor/project-flows.js';
import {
  persistRecovery, recoveryAfterSave, recoveryIntervalSeconds, restoreRecoveryIfAvailable, startRecovery, stopRecovery,
} from '../../lib/editor/recovery.js';
import { editorEnv, loadBlankDocument, state } from './editor-env.mjs';

const EARLIER = Object.freeze({
  data: { projectType: 'presentation', slides: [{ id: 'slide-old', name: 'Old work', objects: [] }],
    metadata: { title: 'Earlier session' }, authorshipDraftId: 'draft-earlier-000001' },
  savedAt: '2024-05-01T10:00:00.000Z',
  projectPath: '/home/ana/talk.vorxe',
});

// The page as the recovery code sees it: a recovery store, a journal, a host and answers to confirm().
function page({ record = null, confirm = [], save } = {}) {
  let stored = record ? structuredClone(record) : null;
  const writes = [];
  const discarded = [];
  const adopted = [];
  const journal = {
    draftId: () => 'draft-current-000001',
    discard: (id) => discarded.push(id),
    reset() {},
  };
  const facade = {
    capabilities: { recovery: true },
    recovery: {
      save: save || (async (payload) => {
        writes.push(payload);
        stored = { ...payload, savedAt: new Date().toISOString(), projectPath: '' };
        return { ok: true };
      }),
      get: async () => stored,
      clear: async () => { stored = null; return true; },
    },
  };
  const veskaDesktop = { adoptProjectPath: async (path) => { adopted.push(path); return ''; } };
  const env = editorEnv({ confirm, extra: { VeskaPlatform: facade, VeskaAuthorshipJournal: journal, veskaDesktop } });
  loadBlankDocument();
  return { ...env, writes, discarded, adopted, stored: () => stored };
}

function edit() {
  state.project.metadata.title = `edit ${Math.random()}`;
  commitHistory('');
}

test('the timer period: the setting clamped to 15..300 s, 30 s when missing, zero or not a number', () => {
  const cases = [[5, 15], [1000, 300], [60, 60], [undefined, 30], [null, 30], [0, 30], ['abc', 30], ['45', 45]];
  for (const [value, seconds] of cases) assert.equal(recoveryIntervalSeconds(value), seconds, String(value));
});

test('the copy of an earlier session is not overwritten before the user was asked about it', async () => {
  const env = page({ record: EARLIER, confirm: [false] });
  edit();
  assert.equal(await persistRecovery(), false);
  assert.deepEqual(env.stored(), EARLIER, 'untouched while the question is pending');

  assert.equal(await restoreRecoveryIfAvailable({ loadProjectData }), null);
  assert.match(env.global.confirmed[0], /^A recovery copy from .+ is available\. Restore it\?$/);
  assert.equal(env.stored(), null, 'declining clears the record');
  assert.deepEqual(env.discarded, ['draft-earlier-000001']);

  state.recoveryReady = true;
  assert.equal(await persistRecovery(), true);
  assert.equal(env.writes[0].data.authorshipDraftId, 'draft-current-000001');
  assert.equal(env.writes[0].data.metadata.title, state.project.metadata.title);
  state.dirty = false;
  assert.equal(await persistRecovery(), false, 'a clean document is not written');
});

test('accepting the copy loads it, binds its path, clears the record and leaves the document unsaved', async () => {
  const env = page({ record: EARLIER, confirm: [true] });
  assert.deepEqual(await restoreRecoveryIfAvailable({ loadProjectData }), { projectPath: '/home/ana/talk.vorxe' });
  assert.equal(state.project.metadata.title, 'Earlier session');
  assert.equal(state.project.slides[0].name, 'Old work');
  assert.deepEqual(env.adopted, ['/home/ana/talk.vorxe']);
  assert.equal(env.stored(), null);
  assert.equal(state.dirty, true);
  assert.deepEqual(env.toasts(), [['Recovery copy restored. Save the project to keep it.', '']]);
});

test('one write at a time; a failing write is reported once until a write succeeds', async () => {
  let fail = true;
  let release;
  const calls = [];
  const env = page({
    save: (payload) => {
      calls.push(payload);
      return new Promise((resolve, reject) => { release = () => (fail ? reject(new Error('quota')) : resolve({ ok: true })); });
    },
  });
  state.recoveryReady = true;
  edit();
  const first = persistRecovery();
  assert.equal(await persistRecovery(), false, 'dropped while one runs');
  release();
  await first;
  const second = persistRecovery();
  release();
  await second;
  assert.equal(calls.length, 2);
  assert.deepEqual(env.toasts(), [['Automatic recovery could not be updated.', 'error']]);
  fail = false;
  const third = persistRecovery();
  release();
  assert.equal(await third, true);
  fail = true;
  const fourth = persistRecovery();
  release();
  await fourth;
  assert.equal(env.toasts().length, 2, 'shown again after a success');
});

test('a write asked for while a save runs is made when the save ends, and only when changes are still unsaved', async () => {
  const env = page({});
  state.recoveryReady = true;
  edit();
  state.saveInFlight = true;
  assert.equal(await persistRecovery(), false);
  assert.equal(env.writes.length, 0, 'not beside the save');
  state.saveInFlight = false;
  state.dirty = false;
  assert.equal(await recoveryAfterSave(), false, 'the save left nothing unsaved');
  assert.equal(env.writes.length, 0);

  state.saveInFlight = true;
  edit();
  assert.equal(await persistRecovery(), false);
  state.saveInFlight = false;
  assert.equal(await recoveryAfterSave(), true, 'changes made while it saved');
  assert.equal(env.writes.length, 1);
  assert.equal(await recoveryAfterSave(), false, 'once');
});

test('triggers: the timer period from the settings, journal changes written once after 250 ms, none when disabled', async () => {
  let wrote;
  const writes = [];
  const env = page({ save: async (payload) => { writes.push(payload); wrote?.(); return { ok: true }; } });
  const periods = [];
  env.global.setInterval = (fn, ms) => { periods.push(ms); return 1; };
  env.global.clearInterval = () => {};
  // The page's timeouts, run by the test: [ms, callback] for each one pending.
  const timeouts = new Map();
  let nextTimeout = 0;
  env.global.setTimeout = (fn, ms) => { nextTimeout += 1; timeouts.set(nextTimeout, [ms, fn]); return nextTimeout; };
  env.global.clearTimeout = (id) => timeouts.delete(id);
  env.global.VeskaSettings = { current: () => ({ files: { autosaveIntervalSeconds: 5 } }) };
  state.recoveryReady = true;
  await startRecovery();
  assert.deepEqual(periods, [15000]);
  edit();
  for (let i = 0; i < 3; i += 1) env.global.dispatchEvent(new Event('veska:authorship-journal-change'));
  assert.deepEqual([...timeouts.values()].map(([ms]) => ms), [250], 'three changes, one pending write');
  assert.equal(writes.length, 0, 'nothing written before the delay');
  const written = new Promise((resolve) => { wrote = resolve; });
  const [[id, [, fire]]] = timeouts;
  timeouts.delete(id);
  fire();
  await written;
  assert.equal(writes.length, 1);

  env.global.VeskaSettings = { current: () => ({ files: { autosaveRecovery: false } }) };
  await startRecovery();
  env.global.dispatchEvent(new Event('veska:authorship-journal-change'));
  assert.equal(timeouts.size, 0, 'disabled: the journal no longer triggers writes');
  assert.equal(writes.length, 1);
  assert.deepEqual(periods, [15000]);
  stopRecovery();
});
