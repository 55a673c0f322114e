import assert from 'node:assert/strict';
import { test } from 'node:test';
import { commitHistory } from '../../lib/editor/history.js';
import {
  confirmReplaceCurrent, openLaunchProject, openProject, saveProject,
} from '../../lib/editor/project-flows.js';
import { editorEnv, loadBlankDocument, state } from './editor-env.mjs';

// A host whose members record their calls; `answers` replaces members.
function host(answers = {}) {
  const calls = [];
  const record = (name, result) => async (...args) => {
    calls.push([name, ...args]);
    return typeof result === 'function' ? result(...args) : result;
  };
  const bridge = {
    getProjectPath: record('getProjectPath', '/home/ana/before.vorxe'),
    adoptProjectPath: record('adoptProjectPath', ''),
    clearProjectPath: record('clearProjectPath', true),
    saveProject: record('saveProject', { canceled: false, path: '/home/ana/deck.vorxe', name: 'deck.vorxe', format: 'vorxe' }),
    saveProjectAs: record('saveProjectAs', { canceled: false, path: '/home/ana/copy.vorxe', name: 'copy.vorxe', format: 'vorxe' }),
    ...answers,
  };
  for (const [name, value] of Object.entries(answers)) {
    if (typeof value === 'function') bridge[name] = async (...args) => { calls.push([name, ...args]); return value(...args); };
  }
  return { bridge, calls, names: () => calls.map(([name]) => name) };
}

function page(answers = {}, options = {}) {
  const { bridge, calls, names } = host(answers);
  const recent = [];
  let recoveryCleared = 0;
  const acknowledged = [];
  const env = editorEnv({
    ...options,
    extra: {
      veskaDesktop: bridge,
      VeskaSuite: { recent: { record: async (entry) => { recent.push(entry); return []; } } },
      VeskaPlatform: {
        capabilities: { recovery: true },
        recovery: { save: async () => ({ ok: true }), get: async () => null, clear: async () => { recoveryCleared += 1; } },
      },
      VeskaAuthorshipJournal: {
        draftId: () => 'draft-000000000000001',
        pending: () => [{ id: 'e1', type: 'active-work' }],
        checkpointActivity() {},
        acknowledge: (events, id) => acknowledged.push([events.map((e) => e.id), id]),
        reset() {},
      },
    },
  });
  loadBlankDocument();
  state.project.metadata.title = 'Žabe in čaplje';
  commitHistory('');
  return { ...env, calls, names, recent, acknowledged, recoveryCleared: () => recoveryCleared };
}

test('a clean save marks the saved state, clears the flag and the recovery copy, and records the file', async () => {
  const env = page();
  assert.equal(state.dirty, true);
  assert.equal(await saveProject(false), true);
  const [, document, title, events] = env.calls.find(([name]) => name === 'saveProject');
  assert.equal(title, 'zabe-in-caplje');
  assert.deepEqual(events, [{ id: 'e1', type: 'active-work' }]);
  assert.equal(document.metadata.author, 'Veska Orvane');
  assert.notEqual(document, state.project, 'the host gets a copy');
  assert.equal(state.dirty, false);
  assert.equal(state.savedHistoryIndex, state.historyIndex);
  assert.equal(env.recoveryCleared(), 1);
  assert.deepEqual(env.acknowledged, [[['e1'], 'draft-000000000000001']]);
  assert.deepEqual(env.recent, [{ name: 'deck.vorxe', path: '/home/ana/deck.vorxe', format: 'vorxe' }]);
  assert.deepEqual(env.toasts(), [['Project saved.', '']]);
  commitHistory('');
  assert.equal(state.history.length, 2, 'the saved entry holds the saved metadata: no extra entry');
});

test('an edit made while the save runs keeps the flag set', async () => {
  let finish;
  const env = page({ saveProject: () => new Promise((resolve) => { finish = resolve; }) });
  const saving = saveProject(false);
  await new Promise((resolve) => setImmediate(resolve));
  state.project.slides[0].name = 'Changed during the save';
  commitHistory('');
  finish({ canceled: false, path: '/x/deck.vorxe', name: 'deck.vorxe' });
  assert.equal(await saving, true);
  assert.equal(state.dirty, true);
  assert.notEqual(state.savedHistoryIndex, state.historyIndex);
  assert.equal(env.recoveryCleared(), 0, 'the recovery copy stays while changes are unsaved');
});

test('cancelled, refused and impossible saves leave the flag set', async () => {
  const cases = [
    [{ saveProject: () => ({ canceled: true }) }, []],
    [{ saveProject: () => Promise.reject('The project file changed on disk since it was opened.') },
      [['The project file changed on disk since it was opened.', 'error']]],
    [{ saveProject: () => Promise.reject(new Error('')) }, [['Save failed.', 'error']]],
    [{ saveProject: undefined }, [['Desktop save API unavailable.', 'error']]],
  ];
  for (const [answers, toasts] of cases) {
    const env = page(answers);
    assert.equal(await saveProject(false), false);
    assert.equal(state.dirty, true);
    assert.deepEqual(env.toasts(), toasts);
  }
});

test('a failed open shows the failure, keeps the document and rebinds the earlier file', async () => {
  const cases = [
    [() => Promise.reject(new Error('Veska Orvane content integrity check failed.')), 'Veska Orvane content integrity check failed.'],
    [() => ({ canceled: false, path: '/x/a.vorxe' }), 'Presentation codec returned no project data.'],
    [() => ({ canceled: false, data: { projectType: 'spreadsheet' } }), 'The file is not a valid Veska Orvane project.'],
  ];
  for (const [openAnswer, message] of cases) {
    const env = page({ openProject: openAnswer });
    state.dirty = false;
    const before = state.project;
    assert.equal(await openProject(), false);
    assert.equal(state.project, before);
    assert.deepEqual(env.toasts(), [[message, 'error']]);
    assert.deepEqual(env.calls.find(([name]) => name === 'adoptProjectPath'), ['adoptProjectPath', '/home/ana/before.vorxe']);
  }
});

test('a launch file the editor cannot load is unbound again and the failure reaches the caller', async () => {
  const env = page({ getLaunchProject: () => ({ canceled: false, path: '/x/bad.vorxe', data: { projectType: 'other' } }) });
  await assert.rejects(openLaunchProject(), /not a valid Veska Orvane project/);
  assert.ok(env.names().includes('clearProjectPath'));
});

test('replacing unsaved changes: cancel keeps them, discard clears the recovery copy, save saves', async () => {
  for (const [answer, expected, saves, clears] of [['cancel', false, 0, 0], ['discard', true, 0, 1], ['save', true, 1, 1]]) {
    const env = page({ confirmReplace: () => answer });
    assert.equal(await confirmReplaceCurrent(), expected, answer);
    assert.equal(env.names().filter((name) => name === 'saveProject').length, saves, answer);
    assert.equal(env.recoveryCleared(), clears, answer);
  }
  const env = page({}, { confirm: [false] });
  assert.equal(await confirmReplaceCurrent(), false);
  assert.deepEqual(env.global.confirmed, ['The project has unsaved changes. Continue without saving?']);
});
