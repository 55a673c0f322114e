import assert from 'node:assert/strict';
import { test } from 'node:test';
import { WEB_DEFAULTS } from '../../lib/bridge/config.js';
import { createWebApi, recoveryMessage } from '../../lib/bridge/web-api.js';
import { normalizeConfig } from '../../lib/platform/names.js';
import { createWebPrimitives } from '../../lib/platform/primitives.js';
import { fakeGlobal } from '../support/fake-global.mjs';

// Package module stand-ins: record what the web API asks of them.
function packages() {
  const builds = [];
  let counter = 0;
  return {
    builds,
    packageBrowser: {
      async inspect(bytes, options) {
        if (bytes[0] === 0) throw new Error('Invalid Veska Orvane project package.');
        return {
          manifest: { title: 'Deck: One', app: options.app },
          content: { metadata: { title: 'Deck: One' } },
          authorship: { events: [1] },
          verification: { status: 'valid' },
        };
      },
      async build(content, options) {
        builds.push({ content, options });
        counter += 1;
        return { buffer: new Uint8Array([9, counter]), manifest: { n: counter }, authorship: { events: [] }, verification: { status: 'valid' } };
      },
    },
    schema: {
      migrate: (app, content) => ({ content: { ...content, migratedFor: app } }),
      normalize: (app, content) => ({ ...content, normalizedFor: app }),
    },
  };
}

function webApi({ href, confirm, extra, saveAnswers } = {}) {
  const global = fakeGlobal({ href, confirm, extra });
  const config = normalizeConfig({ ...WEB_DEFAULTS, version: '0.9.11' });
  const primitives = createWebPrimitives(global, config);
  const saves = [];
  const answers = [...(saveAnswers || [])];
  const web = {
    ...primitives,
    async saveBlob(blob, name, filters, handle) {
      saves.push({ bytes: [...new Uint8Array(await blob.arrayBuffer())], type: blob.type, name, filters, handle });
      return answers.length ? answers.shift() : { canceled: false, path: name, name, web: true, downloaded: true };
    },
  };
  const pkg = packages();
  const { api, isDirty } = createWebApi({ global, web, config, packageBrowser: pkg.packageBrowser, schema: pkg.schema });
  return { api, isDirty, global, primitives, saves, builds: pkg.builds };
}

test('saveExportFile: extension, media type and bytes of a browser export', async () => {
  const { api, saves } = webApi();
  await api.saveExportFile({ defaultPath: 'NOTES', text: 'Č' });
  await api.saveExportFile({ defaultPath: 'NOTES', mime: 'text/x-notes', text: 'a' });
  await api.saveExportFile({ defaultPath: 'slides.PNG', base64: 'AAEC' });
  await api.saveExportFile({ defaultPath: 'a.json', data: 'AAEC', dataType: 'base64' });
  await api.saveExportFile({ defaultPath: 'a.bin', bytes: new Uint16Array([258]) });
  await api.saveExportFile({ blob: new Blob(['xy'], { type: 'text/plain' }), filters: [{ name: 'Text', extensions: ['txt'] }] });
  assert.deepEqual(saves.map((save) => [save.name, save.type, save.bytes]), [
    ['NOTES', 'application/octet-stream', [196, 140]],
    ['NOTES', 'text/x-notes', [97]],
    ['slides.PNG', 'image/png', [0, 1, 2]],
    ['a.json', 'application/json', [0, 1, 2]],
    ['a.bin', 'application/octet-stream', [2, 1]],
    ['export.dat', 'text/plain', [120, 121]],
  ]);
  assert.deepEqual(saves[0].filters, [{ name: 'File', extensions: ['notes'] }]);
  assert.deepEqual(saves[5].filters, [{ name: 'Text', extensions: ['txt'] }]);
  assert.ok(saves.every((save) => save.handle === null), 'exports never reuse a handle');
});

test('recovery record: write, read, clear, and a store that refuses', async () => {
  const { api, global } = webApi();
  assert.deepEqual(await api.getRecovery(), null);
  assert.deepEqual(await api.saveRecovery({ slides: [] }), { ok: true });
  let record = await api.getRecovery();
  assert.deepEqual([record.data, record.projectPath], [{ slides: [] }, '']);
  assert.ok(!Number.isNaN(Date.parse(record.savedAt)));
  await api.saveRecovery({ data: { slides: [1] }, projectPath: 'Deck.vorxe' });
  record = await api.getRecovery();
  assert.deepEqual([record.data, record.projectPath], [{ slides: [1] }, 'Deck.vorxe']);
  assert.equal(await api.clearRecovery(), true);
  assert.equal(await api.getRecovery(), null);

  global.localStorage.setItem = () => { throw new Error('full'); };
  assert.deepEqual(await api.saveRecovery({ slides: [] }), { ok: false });
  assert.equal(recoveryMessage({}), 'An unsaved presentation was recovered. Restore it?');
  assert.match(recoveryMessage({ savedAt: '2024-05-01T10:00:00Z' }), /^An unsaved presentation was recovered from .+\. Restore it\?$/);
});

test('getLaunchProject opens a hand-off named in the address and takes it', async () => {
  const missing = webApi({ href: 'http://127.0.0.1/editor/index.html?webPayloadKey=web-open%3Anone#x' });
  assert.deepEqual(await missing.api.getLaunchProject(), { canceled: true, missing: true });
  assert.equal(missing.global.location.href, 'http://127.0.0.1/editor/index.html?webPayloadKey=web-open%3Anone#x');

  assert.equal(await webApi({ href: 'http://127.0.0.1/e.html?webPayloadKey=k&splashBackground=1' }).api.getLaunchProject(), null);
  assert.equal(await webApi().api.getLaunchProject(), null);

  const { api, global, primitives } = webApi({ href: 'http://127.0.0.1/editor/index.html?a=1&webPayloadKey=web-open%3Ak#top' });
  await primitives.suiteFileHandoff.put(new File([new Uint8Array([7, 7])], 'Talk.vorxe'), {}, 'web-open:k');
  const opened = await api.getLaunchProject();
  assert.deepEqual(
    [opened.canceled, opened.name, opened.path, opened.format, opened.web, opened.data.migratedFor],
    [false, 'Talk.vorxe', 'Talk.vorxe', 'vorxe', true, 'orvane'],
  );
  assert.equal(global.location.href, 'http://127.0.0.1/editor/index.html?a=1#top');
  assert.equal(await primitives.suiteFileHandoff.get('web-open:k'), null, 'the record was taken');
  assert.equal(await api.getProjectPath(), 'Talk.vorxe');
  assert.equal((await api.getRecentProjects())[0].path, 'Talk.vorxe');
  const cached = await primitives.storage.get('pembrix-recent-payload:talk.vorxe');
  assert.deepEqual([cached.version, cached.format, cached.base64, cached.mime], [1, 'vorxe', 'Bwc=', 'application/vnd.veska.orvane+zip']);
});

test('a persistent hand-off stays stored; a package that fails inspection changes nothing', async () => {
  const { api, primitives } = webApi();
  await primitives.suiteFileHandoff.put(new File([new Uint8Array([1])], ''), {}, 'keep');
  const opened = await api.openWebPayload('keep', true);
  assert.equal(opened.name, 'presentation.vorxe');
  assert.ok(await primitives.suiteFileHandoff.get('keep'));

  await primitives.suiteFileHandoff.put(new File([new Uint8Array([0])], 'Bad.vorxe'), {}, 'bad');
  await assert.rejects(api.openWebPayload('bad', true), { message: 'Invalid Veska Orvane project package.' });
  assert.equal(await api.getProjectPath(), 'presentation.vorxe');
});

test('saving builds with the right event type, file name and previous bytes', async () => {
  const { api, saves, builds, isDirty } = webApi({
    saveAnswers: [
      { canceled: false, path: 'Talk- A.vorxe', name: 'Talk- A.vorxe', handle: 'h1', web: true },
      { canceled: false, path: 'Talk- A.vorxe', name: 'Talk- A.vorxe', web: true },
      { canceled: true },
      { canceled: false, path: 'Copy.vorxe', name: 'Copy.vorxe', web: true, downloaded: true },
    ],
  });
  await assert.rejects(api.saveProject(null), { message: 'Presentation payload is missing.' });
  await assert.rejects(api.saveProject([]), { message: 'Presentation payload is missing.' });

  api.setDirtyState(true);
  const doc = { metadata: { title: 'Talk/ A' } };
  const first = await api.saveProject(doc, '', [{ id: 'e1' }]);
  assert.deepEqual([first.format, first.manifest, first.name], ['vorxe', { n: 1 }, 'Talk- A.vorxe']);
  assert.equal(isDirty(), false);
  await api.saveProject(doc, '');
  assert.equal((await api.saveProjectAs(doc, 'Copy')).canceled, true);
  await api.saveProjectAs(doc, 'Copy');

  assert.deepEqual(builds.map((build) => build.options.eventType), ['create-and-save', 'save', 'save-as', 'save-as']);
  assert.deepEqual(builds.map((build) => build.options.title), ['Talk/ A', 'Talk/ A', 'Copy', 'Copy']);
  assert.equal(builds[0].options.previousBytes, undefined);
  assert.deepEqual([...builds[1].options.previousBytes], [9, 1]);
  assert.deepEqual(builds[0].options.extraEvidenceEvents, [{ id: 'e1' }]);
  assert.equal(builds[0].content.normalizedFor, 'orvane');
  assert.equal(builds[0].options.contentPath, 'presentation.json');
  assert.deepEqual(saves.map((save) => [save.name, save.handle]), [
    ['Talk- A.vorxe', null],
    ['Talk- A.vorxe', 'h1'],
    ['Copy.vorxe', null],
    ['Copy.vorxe', null],
  ]);
  assert.equal(await api.getProjectPath(), 'Copy.vorxe');
  const evidence = await api.getCurrentEvidence();
  assert.deepEqual([evidence.available, evidence.path, evidence.manifest], [true, 'Copy.vorxe', { n: 4 }]);
  assert.equal(await api.clearProjectPath(), true);
  assert.deepEqual(await api.getCurrentEvidence(), { available: false, reason: 'unsaved', app: 'Veska Orvane' });
  assert.equal(await api.adoptProjectPath('x:y.VORXE'), 'x-y.vorxe');
});

test('confirmReplace asks the settings dialog, else the browser twice', async () => {
  const withDialog = webApi({ extra: { VeskaSettings: { confirmUnsavedChanges: async () => 'discard' } } });
  assert.equal(await withDialog.api.confirmReplace(), 'discard');
  for (const [answers, expected] of [[[true], 'save'], [[false, true], 'discard'], [[false, false], 'cancel']]) {
    const { api, global } = webApi({ confirm: answers });
    assert.equal(await api.confirmReplace(), expected);
    assert.equal(global.confirmed[0], 'Save changes before continuing?');
  }
});

test('small members of the web API', async () => {
  const { api, global } = webApi();
  assert.deepEqual(await api.openProjectPath('/x'), { canceled: true, unsupported: true });
  assert.deepEqual(await api.getAboutInfo(), { appName: 'Veska Orvane', version: '0.9.11', platform: 'web' });
  assert.equal(api.setDocumentTitle('x'), true);
  assert.equal(api.clearRecoveryOnUnload, false);
  assert.equal(typeof api.onMenu(() => {}), 'function');
  let about = 0;
  global.document.addEventListener('veska:about', () => { about += 1; });
  assert.equal(api.showAbout(), true);
  assert.equal(about, 1);
  await assert.rejects(api.generateQrCode('x'), { message: 'Veska code generator is unavailable.' });
  assert.equal(await api.removeRecentProject('x'), true);
});
