import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createDesktopBridge, exportBase64 } from '../../lib/bridge/desktop.js';
import { createDesktopEvidence } from '../../lib/bridge/evidence.js';
import { windowTitle } from '../../lib/bridge/title.js';
import { createWebApi } from '../../lib/bridge/web-api.js';
import { WEB_DEFAULTS } from '../../lib/bridge/config.js';
import { createFacade } from '../../lib/platform/facade.js';
import { normalizeConfig } from '../../lib/platform/names.js';
import { createWebPrimitives } from '../../lib/platform/primitives.js';
import { shellApi } from '../../lib/platform/shell.js';
import { createSettingsStore } from '../../lib/settings/store.js';
import { fakeGlobal } from '../support/fake-global.mjs';
import { fakeShell } from '../support/fake-shell.mjs';

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

function desktop({ table = {}, extra = {}, listenDelay = 0 } = {}) {
  const global = fakeGlobal({ extra });
  const { shell: raw, control } = fakeShell({ install: false, table, listenDelay });
  global.__SHELL__ = raw;
  const shell = shellApi(global);
  const config = normalizeConfig({ ...WEB_DEFAULTS, version: '0.9.11' });
  const web = createWebPrimitives(global, config);
  const { api: webApi } = createWebApi({ global, web, config, packageBrowser: {}, schema: {} });
  const { bridge, state } = createDesktopBridge({ global, shell, suiteStorage: web.suiteStorage });
  return { global, control, api: bridge(webApi), web, state, shell };
}

const callsOf = (control, name) => control.calls.filter((call) => call.name === name).map((call) => call.args);

test('window title: name, unsaved sign and product name', () => {
  for (const [input, expected] of [
    [{}, 'Veska Orvane'],
    [{ dirty: true }, 'Veska Orvane'],
    [{ path: '/Users/x/Talks/Deck.VORXE' }, 'Deck \u2014 Veska Orvane'],
    [{ path: 'C:\\Talks\\Deck.vorxe.vorxe', dirty: true }, 'Deck.vorxe * \u2014 Veska Orvane'],
    [{ title: 'Deck', dirty: true, path: '/x/Other.vorxe' }, 'Deck * \u2014 Veska Orvane'],
    [{ title: 'Deck', dirty: 'true' }, 'Deck \u2014 Veska Orvane'],
  ]) assert.equal(windowTitle(input), expected, JSON.stringify(input));
});

test('each title or flag update sets the page title and sends set_project_dirty', async () => {
  const { api, control, global } = desktop({ table: { set_project_dirty: { result: null } } });
  api.setDocumentTitle('Deck');
  api.setDirtyState(true);
  api.setDirtyState('true');
  api.setDocumentTitle(0);
  await tick();
  assert.deepEqual(callsOf(control, 'set_project_dirty'), [
    { dirty: false, title: 'Deck \u2014 Veska Orvane' },
    { dirty: true, title: 'Deck * \u2014 Veska Orvane' },
    { dirty: false, title: 'Deck \u2014 Veska Orvane' },
    { dirty: false, title: 'Veska Orvane' },
  ]);
  assert.equal(global.document.title, 'Veska Orvane');
});

test('a refused title update is only logged', async () => {
  const { api, global } = desktop({ table: { set_project_dirty: { error: 'Wrong window.' } } });
  api.setDirtyState(true);
  await tick();
  assert.equal(global.logged.length, 1);
  assert.equal(global.logged[0].at(-1), 'Wrong window.');
});

test('close question: one at a time; save, discard and cancel', async () => {
  let answer = 'save';
  let release;
  let asks = 0;
  const { api, control, global } = desktop({
    table: { finish_close: { result: null } },
    extra: {
      VeskaSettings: {
        confirmUnsavedChanges: () => new Promise((resolve) => {
          asks += 1;
          release = () => resolve(answer);
        }),
      },
    },
  });
  let saves = 0;
  api.onRequestSaveAndClose(async () => {
    saves += 1;
    api.closeSaveResult(true);
  });
  await tick();

  control.emit('veska-dirty-close');
  control.emit('veska-dirty-close');
  await tick();
  release();
  await tick();
  assert.equal(asks, 1, 'the second close request is ignored while the question is open');
  assert.equal(saves, 1);
  assert.equal(callsOf(control, 'finish_close').length, 1);

  answer = 'cancel';
  control.emit('veska-dirty-close');
  await tick();
  release();
  await tick();
  assert.equal(callsOf(control, 'finish_close').length, 1);

  answer = 'discard';
  await global.localStorage.setItem('veska-pembrix:platform:veska-orvane:recovery', '{"data":1}');
  control.emit('veska-dirty-close');
  await tick();
  release();
  await tick();
  await tick();
  assert.equal(global.localStorage.getItem('veska-pembrix:platform:veska-orvane:recovery'), null);
  assert.equal(callsOf(control, 'finish_close').length, 2);
  assert.equal(saves, 1);

  api.closeSaveResult(false);
  await tick();
  assert.equal(callsOf(control, 'finish_close').length, 2);
});

test('a failing close question is logged and the next request asks again', async () => {
  let calls = 0;
  const { api, control, global } = desktop({
    extra: { VeskaSettings: { confirmUnsavedChanges: async () => { calls += 1; throw new Error('dialog broke'); } } },
  });
  api.onRequestSaveAndClose(async () => {});
  await tick();
  control.emit('veska-dirty-close');
  await tick();
  control.emit('veska-dirty-close');
  await tick();
  assert.equal(calls, 2);
  assert.equal(global.logged.length, 2);
});

test('ending the close subscription before the shell confirmed it still ends it', async (t) => {
  // The shell confirms a subscription 5 ms after it was asked, on the test's clock.
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const confirmed = async () => {
    t.mock.timers.tick(5);
    await new Promise(setImmediate); // the confirmation is taken
  };
  const { api, control } = desktop({ listenDelay: 5 });
  const off = api.onRequestSaveAndClose(async () => {});
  off();
  await confirmed();
  assert.equal(control.listenerCount('veska-dirty-close'), 0);
  const kept = api.onRequestSaveAndClose(async () => {});
  await confirmed();
  assert.equal(control.listenerCount('veska-dirty-close'), 1);
  kept();
  kept();
  assert.equal(control.listenerCount('veska-dirty-close'), 0);
});

test('settings go to the settings file only (a missing file gives the defaults); other suite keys to the browser', async () => {
  const stored = { ui: { language: 'hr' } };
  const { api, control, web } = desktop({
    table: { preferences_read: [{ result: stored }, { result: null }], preferences_write: { result: null } },
  });
  assert.deepEqual(await api.suiteStorageGet('settings'), stored);
  await web.suiteStorage.set('settings', { ui: { scale: 150 } });
  assert.equal(await api.suiteStorageGet('settings'), null);
  assert.equal(await api.suiteStorageSet('settings', { a: 1 }), true);
  assert.deepEqual(callsOf(control, 'preferences_write'), [{ settings: { a: 1 } }]);
  assert.equal(await api.suiteStorageSet('pembrix:intents:v1', []), true);
  assert.deepEqual(await api.suiteStorageGet('pembrix:intents:v1'), []);
  assert.equal(callsOf(control, 'preferences_read').length, 2);
  assert.equal(await api.suiteStorageDelete('pembrix:intents:v1'), true);
  assert.equal(await api.suiteStorageGet('pembrix:intents:v1'), null);

  control.answer('preferences_write', { error: 'The settings are too large.' });
  await assert.rejects(api.suiteStorageSet('settings', {}), (error) => error === 'The settings are too large.');
});

test('the settings store in the desktop: the defaults without a file, a reset empties the file', async () => {
  const { api, control, web } = desktop({
    table: { preferences_read: { result: null }, preferences_write: { result: null } },
  });
  const facade = createFacade({ mode: 'desktop', api, web });
  const settings = createSettingsStore({ storage: facade.suiteStorage, global: {} });
  await web.suiteStorage.set('settings', { ui: { language: 'sl' } });
  assert.deepEqual(await settings.all(), await createSettingsStore({ storage: null, global: {} }).all());
  control.answer('preferences_read', { result: { ui: { language: 'hr' } } });
  assert.equal(await settings.get('ui.language'), 'hr');
  await settings.reset();
  assert.deepEqual(callsOf(control, 'preferences_write'), [{ settings: {} }]);
});

test('native recent list rows; refusals reach the caller as plain strings', async () => {
  const { api, control } = desktop({ table: { list_recent_projects: { result: ['/Users/x/Talks/Deck.vorxe', 'C:\\a\\B.vorxe'] } } });
  assert.deepEqual(await api.getRecentProjects(), [
    { path: '/Users/x/Talks/Deck.vorxe', name: 'Deck.vorxe', format: 'vorxe' },
    { path: 'C:\\a\\B.vorxe', name: 'B.vorxe', format: 'vorxe' },
  ]);
  control.answer('list_recent_projects', { error: 'Expected a JSON object for settings.' });
  await assert.rejects(api.getRecentProjects(), (error) => error === 'Expected a JSON object for settings.');
});

test('saveExportFile asks for the destination by kind and writes the chosen bytes', async () => {
  assert.equal(await exportBase64({ base64: 'AAEC', text: 'ignored' }), 'AAEC');
  assert.equal(await exportBase64({ data: 'AAEC', dataType: 'base64' }), 'AAEC');
  assert.equal(await exportBase64({ blob: new Blob([new Uint8Array([1, 2])]), text: 'x' }), 'AQI=');
  assert.equal(await exportBase64({ bytes: new Uint8Array([255]).buffer }), '/w==');
  assert.equal(await exportBase64({ text: 'Č' }), 'xIw=');
  assert.equal(await exportBase64({ data: 'hi' }), 'aGk=');
  assert.equal(await exportBase64({}), '');

  const { api, control } = desktop({
    table: {
      pick_save: [{ result: null }, { result: { format: 'pdf', path: '/out/Deck.pdf', token: 't-1' } }],
      write_project: { result: null },
    },
  });
  assert.deepEqual(await api.saveExportFile({ defaultPath: 'Deck.PDF', text: 'x' }), { canceled: true });
  assert.deepEqual(await api.saveExportFile({ text: 'x' }), { canceled: false, path: '/out/Deck.pdf', name: 'Deck.pdf' });
  assert.deepEqual(callsOf(control, 'pick_save'), [{ kind: 'pdf', title: 'Deck.PDF' }, { kind: 'pdf', title: 'export.pdf' }]);
  assert.deepEqual(callsOf(control, 'write_project'), [{ token: 't-1', bytesBase64: 'eA==' }]);

  control.answer('write_project', { error: 'The project changed on disk.' });
  await assert.rejects(api.saveExportFile({ text: 'x' }), (error) => error === 'The project changed on disk.');
});

test('openMedia turns the attachment into a data URL of its media type', async () => {
  const answers = ['mov', 'm4v', 'm4a', 'ogg', 'PNG', 'xyz'].map((extension) => ({
    result: { bytesBase64: 'AAE=', extension, name: `clip.${extension}`, size: 2 },
  }));
  const { api, control } = desktop({ table: { pick_attachment: [{ result: null }, ...answers] } });
  assert.deepEqual(await api.openMedia('video'), { canceled: true });
  const mimes = [];
  for (let i = 0; i < answers.length; i += 1) mimes.push((await api.openMedia('video')).mime);
  assert.deepEqual(mimes, ['video/quicktime', 'video/mp4', 'audio/mp4', 'audio/ogg', 'image/png', 'application/octet-stream']);
  const last = await api.openMedia('image');
  assert.deepEqual(last, {
    bytesBase64: 'AAE=', extension: 'xyz', name: 'clip.xyz', size: 2, canceled: false,
    url: 'data:application/octet-stream;base64,AAE=', dataUrl: 'data:application/octet-stream;base64,AAE=',
    mime: 'application/octet-stream', fileName: 'clip.xyz',
  });
  assert.deepEqual(callsOf(control, 'pick_attachment')[0], { kind: 'video' });
});

test('slide-image export members exist only under a Linux user agent', () => {
  const mac = desktop().api;
  assert.equal(mac.exportSlideImage, undefined);
  assert.equal(mac.exportAllSlideImages, undefined);
  const images = [];
  const linux = desktop({
    extra: {
      navigator: { userAgent: 'Mozilla/5.0 (X11; LINUX x86_64)' },
      VeskaOrvaneNativeExport: { image: (...args) => { images.push(args); return true; } },
    },
  }).api;
  linux.exportAllSlideImages('p', 'png', 'T', { percent: 100 });
  linux.exportSlideImage('p', 's1', 'png', 'T', {});
  return Promise.resolve().then(() => assert.deepEqual(images.map((args) => args[1]), [null, 's1']));
});

test('shell members: opener, clipboard, preview and evidence commands', async () => {
  const { api, control, shell } = desktop({
    table: {
      'clipboard.readText': { result: 'copied' },
      read_rich_clipboard: { result: { html: '<b>x</b>', text: 'x' } },
      open_preview: { result: true },
      evidence_identity: { result: { signerId: 'abc', publicSpki: 'PEM' } },
      'opener.openUrl': [{ result: null }, { error: 'Not allowed to open the URL.' }],
    },
  });
  assert.equal(await api.openExternal('https://example.org'), true);
  assert.equal(await api.openExternal('file:///etc'), false);
  assert.deepEqual(callsOf(control, 'opener.openUrl'), [['https://example.org'], ['file:///etc']]);
  assert.equal(await api.clipboardReadText(), 'copied');
  assert.equal(await api.clipboardWriteText(12), true);
  assert.equal(await api.clipboardWriteHtml('<i>a</i>', 'a'), true);
  assert.deepEqual(await api.clipboardReadHestral(), { html: '<b>x</b>', text: 'x' });
  assert.equal(await api.openPreviewWindow({ slides: [] }, 'Deck'), true);
  assert.deepEqual(callsOf(control, 'open_preview'), [{ payload: { project: { slides: [] }, title: 'Deck' } }]);
  assert.deepEqual(callsOf(control, 'clipboard.writeText'), [['12']]);
  assert.deepEqual(callsOf(control, 'clipboard.writeHtml'), [['<i>a</i>', 'a']]);

  const evidence = createDesktopEvidence(shell);
  await evidence.identity('');
  await evidence.identity('abc');
  assert.deepEqual(callsOf(control, 'evidence_identity'), [{ signerId: null }, { signerId: 'abc' }]);
  await assert.rejects(evidence.sign('abc', 'x'), (error) => error === 'command evidence_sign not found');
  assert.deepEqual((await api.getAboutInfo()).platform, 'desktop');
});

test('recovery carries the bound project path; evidence comes from the bound package', async () => {
  const { api, state, global } = desktop();
  assert.deepEqual(await api.getCurrentEvidence(), { available: false, reason: 'unsaved', app: 'Veska Orvane' });
  state.project = { path: '/x/Deck.vorxe', manifest: { a: 1 }, authorship: { events: [] }, verification: { status: 'valid' } };
  assert.equal((await api.saveRecovery({ data: { slides: [1] } })).ok, true);
  const record = JSON.parse(global.localStorage.getItem('veska-pembrix:platform:veska-orvane:recovery'));
  assert.deepEqual([record.data, record.projectPath], [{ slides: [1] }, '/x/Deck.vorxe']);
  const evidence = await api.getCurrentEvidence();
  assert.deepEqual([evidence.available, evidence.path, evidence.dirty], [true, '/x/Deck.vorxe', false]);
});

test('recording: committed takes, the current recording and its removal', async () => {
  const editor = {
    id: 'p-1',
    recording: undefined,
    getPresentationId() { return this.id; },
    getPresentationRecording() { return this.recording; },
    setPresentationRecording(value) { this.recording = value; },
    clearPresentationRecording() { this.recording = null; },
  };
  const { api, control } = desktop({
    table: { open_recording: { result: true }, discard_recording_take: [{ result: false }, { result: true }] },
    extra: { VeskaSlidesEditor: editor },
  });
  const seen = [];
  const off = api.onCurrentRecordingChanged((info) => seen.push(info && info.id));

  const project = {
    metadata: { id: 'p-1' },
    slides: [{ id: 's1' }, { id: 's2' }],
    settings: { startup: { theme: 'x' }, navigation: { show: true, loop: true } },
  };
  assert.equal(await api.startPresentationRecording(project, { camera: true }), true);
  const [{ payload }] = callsOf(control, 'open_recording');
  assert.deepEqual(payload.config, { camera: true });
  assert.deepEqual(payload.project.settings, {
    startSlideId: 's1',
    startup: { theme: 'x', showLoading: false, showStartScreen: false, autoFullscreen: true },
    navigation: { show: false, loop: true, showCounter: false, keyboard: true, clickAdvance: true },
  });

  await tick();
  control.emit('veska-recording-committed', { id: 'take-1', mimeType: 'video/webm', size: 20 });
  assert.deepEqual(editor.recording, { id: 'take-1', mimeType: 'video/webm', size: 20 });
  assert.deepEqual(seen, ['take-1']);
  assert.equal((await api.getCurrentRecordingInfo()).id, 'take-1');

  await assert.rejects(api.clearCurrentRecording(), { message: 'The temporary recording could not be removed.' });
  assert.equal((await api.getCurrentRecordingInfo()).id, 'take-1', 'nothing changes when the take stays');
  assert.equal(await api.clearCurrentRecording(), true);
  assert.deepEqual(callsOf(control, 'discard_recording_take'), [{ id: 'take-1' }, { id: 'take-1' }]);
  assert.equal(editor.recording, null);
  assert.equal(await api.getCurrentRecordingInfo(), null);
  assert.deepEqual(seen, ['take-1', null]);
  assert.equal(await api.playRecording(project, {}), false);
  assert.deepEqual(await api.exportRecording(), { canceled: true });

  editor.id = 'p-2';
  editor.recording = undefined;
  control.emit('veska-recording-committed', { id: 'take-2' });
  assert.equal(editor.recording, undefined, 'a take of another presentation leaves the document alone');
  off();
});

test('exportRecording saves the active take under the document title', async () => {
  const editor = { getPresentationId: () => 'p-1', getPresentationRecording: () => undefined, setPresentationRecording() {} };
  const { api, control } = desktop({
    table: {
      open_recording: { result: true },
      read_recording_take: { result: 'AAECAwQFBgcICQoL' },
      pick_save: { result: { format: 'webm', path: '/out/Deck.webm', token: 't' } },
      write_project: { result: null },
      set_project_dirty: { result: null },
    },
    extra: {
      VeskaSlidesEditor: editor,
      VeskaOrvaneRecordingMedia: {
        extensionForMime: (type) => (type === 'video/webm' ? 'webm' : 'bin'),
        identify: async (blob, options) => ({ blob: new Blob([blob], { type: options.camera ? 'video/webm' : 'audio/webm' }) }),
      },
    },
  });
  await api.startPresentationRecording({ metadata: { id: 'p-1' }, slides: [] }, {});
  await tick();
  control.emit('veska-recording-committed', { id: 't-9', mode: 'camera-overlay', camera: true, mimeType: 'video/webm' });
  api.setDocumentTitle('Deck');
  assert.deepEqual(await api.exportRecording(), { canceled: false, path: '/out/Deck.webm', name: 'Deck.webm' });
  assert.deepEqual(callsOf(control, 'read_recording_take'), [{ id: 't-9' }]);
  assert.deepEqual(callsOf(control, 'pick_save'), [{ kind: 'webm', title: 'Deck.webm' }]);
  assert.deepEqual(callsOf(control, 'write_project'), [{ token: 't', bytesBase64: 'AAECAwQFBgcICQoL' }]);
});
