// The desktop bridge's project members against a fake shell and the real package module.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import zlib from 'node:zlib';
import { createDesktopBridge } from '../../lib/bridge/desktop.js';
import { createDesktopEvidence } from '../../lib/bridge/evidence.js';
import { PACKAGE_OPTIONS, WEB_DEFAULTS } from '../../lib/bridge/config.js';
import { createWebApi } from '../../lib/bridge/web-api.js';
import { createBlankProject, normalizeProject } from '../../lib/model/index.js';
import { VeskaPembrixSchema } from '../../lib/model/schema.js';
import { createPackageCore } from '../../lib/package/core.js';
import { createPackageBrowser } from '../../lib/package/package-browser.js';
import { bytesBase64 } from '../../lib/platform/bytes.js';
import { normalizeConfig } from '../../lib/platform/names.js';
import { createWebPrimitives } from '../../lib/platform/primitives.js';
import { shellApi } from '../../lib/platform/shell.js';
import { webIdentity } from '../package/helpers.mjs';
import { fakeGlobal } from '../support/fake-global.mjs';
import { fakeShell } from '../support/fake-shell.mjs';

const core = createPackageCore({ zlib });
const OWNER = { firstName: 'Ana', lastName: 'Novak' };
const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

// Polls until the condition holds: a busy machine may take long, so the limit is generous.
async function until(condition, limitMs = 120000) {
  for (const end = Date.now() + limitMs; !condition() && Date.now() < end;) await new Promise((resolve) => { setTimeout(resolve, 2); });
  assert.ok(condition(), 'the awaited call was made');
}

const TABLE = {
  pick_save: { result: { format: 'vorxe', path: '/home/ana/deck.vorxe', token: 'token-deck' } },
  write_project: { result: null },
  record_recent_project: { result: null },
  set_project_dirty: { result: null },
  launch_project: { result: null },
};

function desktop(table = {}, { owner = OWNER, notices = [] } = {}) {
  const global = fakeGlobal();
  const { shell: raw, control } = fakeShell({ install: false, table: { ...TABLE, ...table } });
  global.__SHELL__ = raw;
  const packages = createPackageBrowser({ global: {}, core, webIdentity: webIdentity() });
  let prompts = 0;
  Object.assign(global, {
    VeskaPembrixPackageBrowser: packages,
    VeskaPembrixSchema,
    VeskaStudentOwnerUI: { prompt: async () => { prompts += 1; return owner; } },
  });
  const shell = shellApi(global);
  const config = normalizeConfig({ ...WEB_DEFAULTS, version: '0.9.11' });
  const web = createWebPrimitives(global, config);
  const { api: webApi } = createWebApi({ global, web, config, packageBrowser: packages, schema: VeskaPembrixSchema });
  const { bridge, state } = createDesktopBridge({ global, shell, suiteStorage: web.suiteStorage, notices });
  const api = bridge(webApi);
  const calls = (name) => control.calls.filter((call) => call.name === name).map((call) => call.args);
  const written = () => calls('write_project').at(-1);
  const target = (path, token, bytesBase64Text = written().bytesBase64) => ({ packageBase64: bytesBase64Text, path, token });
  return { global, control, api, state, shell, calls, written, target, prompts: () => prompts };
}

function documentTitled(title) {
  const doc = normalizeProject(createBlankProject());
  doc.metadata.title = title;
  return doc;
}

const lastEvent = (answer) => answer.authorship.events.at(-1).type;

test('what the native side asks to tell the user comes with the save answer, once', async () => {
  const notices = [];
  const keyFile = 'The system keyring could not store your signing key, so it is kept in /home/ana/key.pem, a file only you can read.';
  const noBackup = 'The project was saved, but its previous version could not be kept as a backup (.bak).';
  const env = desktop({
    evidence_identity: [{ result: { signerId: 'abc', publicSpki: 'PEM', notice: keyFile } }, { result: { signerId: 'abc', publicSpki: 'PEM' } }],
    write_project: [{ result: { notice: noBackup } }, { result: null }],
  }, { notices });
  const evidence = createDesktopEvidence(env.shell, notices);
  assert.equal((await evidence.identity(null)).notice, keyFile, 'the answer itself is unchanged');
  await evidence.identity(null);
  const doc = documentTitled('Deck');
  const first = await env.api.saveProject(doc, 'deck', []);
  assert.equal(first.notice, `${keyFile} ${noBackup}`);
  const second = await env.api.saveProject(doc, 'deck', []);
  assert.equal(second.notice, undefined);
});

test('first save asks for the file and the names; save reuses the file; save as asks again; open reads it back', async () => {
  const env = desktop();
  const doc = documentTitled('Deck');
  const first = await env.api.saveProject(doc, 'deck', []);
  assert.deepEqual(env.calls('pick_save'), [{ kind: 'vorxe', title: 'deck' }]);
  assert.equal(env.prompts(), 1);
  assert.equal(env.written().token, 'token-deck');
  assert.equal(lastEvent(first), 'create-and-save');
  assert.equal(first.name, 'deck.vorxe');
  assert.equal(await env.api.getProjectPath(), '/home/ana/deck.vorxe');
  assert.equal(env.global.document.title, 'deck \u2014 Veska Orvane');

  doc.slides[0].name = 'Changed';
  const second = await env.api.saveProject(doc, 'deck', [{ id: 'e-1', type: 'active-work', time: new Date().toISOString(), details: { activeMs: 5 } }]);
  assert.equal(env.calls('pick_save').length, 1, 'no dialog for a plain save');
  assert.equal(env.prompts(), 1, 'the names are asked once');
  assert.equal(env.calls('write_project').length, 2);
  assert.equal(lastEvent(second), 'save');
  assert.ok(second.authorship.events.length > first.authorship.events.length);
  assert.ok(second.authorship.events.some((event) => event.type === 'active-work'));

  env.control.answer('pick_save', { result: { format: 'vorxe', path: '/home/ana/copy.vorxe', token: 'token-copy' } });
  const third = await env.api.saveProjectAs(doc, 'deck', []);
  assert.equal(lastEvent(third), 'save-as');
  assert.equal(env.written().token, 'token-copy');

  env.control.answer('pick_project', { result: env.target('/home/ana/copy.vorxe', 'token-open') });
  const opened = await env.api.openProject();
  assert.equal(opened.canceled, false);
  assert.equal(opened.name, 'copy.vorxe');
  assert.equal(opened.data.slides[0].name, 'Changed');
  assert.equal(opened.data.metadata.id, doc.metadata.id);
  assert.equal(opened.authorship.studentOwner.firstName, 'Ana');
  assert.deepEqual(env.calls('record_recent_project').at(-1), { token: 'token-open' });
});

test('saves in a row of a project with large media each write a package that opens as what was saved, across an open of another file', async () => {
  const env = desktop();
  const picture = (seed, kilobytes) => `data:image/jpeg;base64,${Buffer.from(new Uint8Array(kilobytes * 1024).map((_, i) => (i * seed) % 256)).toString('base64')}`;
  const doc = documentTitled('Media');
  const withPictures = (...sources) => {
    doc.slides[0].objects = sources.map((src, i) => ({ id: `picture-${i}`, type: 'image', x: 0, y: 0, width: 10, height: 10, content: { src } }));
    return doc;
  };
  const opensAs = async (sources, label) => {
    const opened = await createPackageBrowser({ global: {}, core, webIdentity: webIdentity() })
      .inspect(Buffer.from(env.written().bytesBase64, 'base64'), PACKAGE_OPTIONS);
    assert.equal(opened.verification.status, 'verified', label);
    assert.deepEqual(opened.content.slides[0].objects.map((object) => object.content.src), sources, label);
  };
  // Larger, smaller, and much larger than the package before it.
  const rounds = [[picture(3, 1200), picture(5, 900)], [picture(7, 700)], [picture(11, 2500), picture(13, 2500)]];
  for (const [i, sources] of rounds.entries()) {
    await env.api.saveProject(withPictures(...sources), 'media', []);
    await opensAs(sources, `save ${i + 1}`);
  }
  env.control.answer('pick_project', { result: env.target('/home/ana/media.vorxe', 'token-open') });
  assert.equal((await env.api.openProject()).data.slides[0].objects.length, 2);
  const last = [picture(17, 800)];
  const saved = await env.api.saveProject(withPictures(...last), 'media', []);
  assert.equal(lastEvent(saved), 'save');
  await opensAs(last, 'the save after the open');
});

test('a second save while the first waits for its dialog is cancelled at once; a cancelled name prompt writes nothing', async () => {
  const env = desktop({ pick_save: { hold: true } });
  const doc = documentTitled('Deck');
  const first = env.api.saveProject(doc, 'deck', []);
  assert.deepEqual(await env.api.saveProject(doc, 'deck', []), { canceled: true });
  assert.equal(env.calls('pick_save').length, 1);
  env.control.release('pick_save', { result: null });
  assert.deepEqual(await first, { canceled: true });

  const refused = desktop({}, { owner: null });
  assert.deepEqual(await refused.api.saveProject(doc, 'deck', []), { canceled: true });
  assert.equal(refused.calls('write_project').length, 0);
  assert.equal(await refused.api.getProjectPath(), '');
});

test('an open or a new document while a save runs keeps its own binding', async () => {
  // Bound to A, saving A; B is opened while the write runs.
  const env = desktop();
  const docA = documentTitled('A');
  await env.api.saveProject(docA, 'a', []);
  const packageA = env.written().bytesBase64;
  env.control.answer('write_project', { hold: true });
  const saving = env.api.saveProject(docA, 'a', []);
  await until(() => env.calls('write_project').length === 2);
  env.control.answer('pick_project', { result: env.target('/home/ana/b.vorxe', 'token-b', packageA) });
  await env.api.openProject();
  env.control.release('write_project', { result: null });
  assert.equal((await saving).canceled, false);
  assert.equal(await env.api.getProjectPath(), '/home/ana/b.vorxe');
  env.control.answer('write_project', { result: null });
  await env.api.saveProject(docA, 'b', []);
  assert.equal(env.written().token, 'token-b', 'the next plain save writes the opened file');

  // Unbound; a new document is started while the first save writes.
  const fresh = desktop({ write_project: { hold: true } });
  const savingNew = fresh.api.saveProject(documentTitled('New'), 'new', []);
  await until(() => fresh.calls('write_project').length === 1);
  await fresh.api.clearProjectPath();
  fresh.control.release('write_project', { result: null });
  await savingNew;
  assert.equal(await fresh.api.getProjectPath(), '', 'the new document stays unbound');

  // An open that the editor then declines is undone by adoption: the save still binds its file.
  const declined = desktop();
  await declined.api.saveProject(docA, 'a', []);
  declined.control.answer('write_project', { hold: true });
  const savingAgain = declined.api.saveProject(docA, 'a', []);
  await until(() => declined.calls('write_project').length === 2);
  declined.control.answer('pick_project', { result: declined.target('/home/ana/b.vorxe', 'token-b', packageA) });
  await declined.api.openProject();
  await declined.api.adoptProjectPath('/home/ana/deck.vorxe');
  declined.control.release('write_project', { result: null });
  await savingAgain;
  assert.equal(await declined.api.getProjectPath(), '/home/ana/deck.vorxe');
});

test('opening: refused packages change nothing; adoption goes back once; no launch project is null', async () => {
  const env = desktop();
  await env.api.saveProject(documentTitled('A'), 'a', []);
  const packageA = env.written().bytesBase64;
  env.control.answer('pick_project', { result: env.target('/x/bad.vorxe', 't-bad', bytesBase64(new Uint8Array([1, 2, 3]))) });
  await assert.rejects(env.api.openProject());
  assert.equal(await env.api.getProjectPath(), '/home/ana/deck.vorxe');
  assert.equal(env.state.previous, null);

  env.control.answer('pick_project', { result: env.target('/x/b.vorxe', 't-b', packageA) });
  await env.api.openProject();
  assert.equal(await env.api.adoptProjectPath('/home/ana/deck.vorxe'), '/home/ana/deck.vorxe');
  assert.equal(await env.api.adoptProjectPath('/x/b.vorxe'), '/home/ana/deck.vorxe', 'a second adoption changes nothing');

  assert.equal(await env.api.getLaunchProject(), null);
  assert.deepEqual(await env.api.openProjectPath('/x/gone.vorxe').catch((error) => error), 'command open_recent_project not found');
});

test('the launch project asked for early is read once: the first open takes that answer, a failure included', async () => {
  const env = desktop({ launch_project: { hold: true } });
  await env.api.saveProject(documentTitled('A'), 'a', []);
  const packageA = env.written().bytesBase64;
  env.api.prefetchLaunchProject();
  env.api.prefetchLaunchProject();
  assert.equal(env.calls('launch_project').length, 1);
  const inspected = () => performance.getEntriesByName('veska:open-inspected').length;
  const before = inspected();
  env.control.release('launch_project', { result: env.target('/home/ana/launch.vorxe', 'token-launch', packageA) });
  // Read and checked as it comes, but bound only once it is opened.
  await until(() => inspected() > before);
  await tick();
  assert.equal(await env.api.getProjectPath(), '/home/ana/deck.vorxe');
  assert.equal(env.calls('record_recent_project').length, 1, 'only the save was recorded so far');
  const opened = await env.api.getLaunchProject();
  assert.equal(opened.path, '/home/ana/launch.vorxe');
  assert.equal(opened.data.metadata.title, 'A');
  assert.equal(await env.api.getProjectPath(), '/home/ana/launch.vorxe');
  assert.equal(env.calls('launch_project').length, 1, 'the early answer was taken');
  env.api.prefetchLaunchProject();
  assert.equal(env.calls('launch_project').length, 1, 'asked early only before the first open');
  env.control.answer('launch_project', { result: null });
  assert.equal(await env.api.getLaunchProject(), null, 'a later open asks again');

  const failing = desktop({ launch_project: { hold: true } });
  failing.api.prefetchLaunchProject();
  await tick();
  failing.control.release('launch_project', { error: 'The project file cannot be read.' });
  await tick();
  await assert.rejects(failing.api.getLaunchProject(), (error) => String(error.message || error) === 'The project file cannot be read.');

  // A package refused while it is read early is refused when it is opened, named, and binds nothing.
  const tampered = desktop({ launch_project: { hold: true } });
  await tampered.api.saveProject(documentTitled('B'), 'b', []);
  const files = core.openSync(Buffer.from(tampered.written().bytesBase64, 'base64')).readManySync();
  const content = Buffer.from(files.get(PACKAGE_OPTIONS.contentPath));
  content[content.indexOf('"title": "B"') + 10] = 'C'.charCodeAt(0);
  files.set(PACKAGE_OPTIONS.contentPath, content);
  const bytes = Buffer.from(core.buildStored([...files].map(([name, data]) => ({ name, data }))));
  tampered.api.prefetchLaunchProject();
  tampered.control.release('launch_project', { result: tampered.target('/home/ana/bad.vorxe', 'token-bad', bytes.toString('base64')) });
  await assert.rejects(tampered.api.getLaunchProject(), (error) => error.message === 'Veska Orvane content integrity check failed.'
    && error.projectPath === '/home/ana/bad.vorxe');
  assert.equal(await tampered.api.getProjectPath(), '/home/ana/deck.vorxe');
});

test('a failing recent-list update after a save is only logged', async () => {
  const env = desktop({ record_recent_project: { error: 'poisoned lock: another task failed inside' } });
  const answer = await env.api.saveProject(documentTitled('A'), 'a', []);
  assert.equal(answer.canceled, false);
  await tick();
  assert.ok(env.global.logged.some(([level, text]) => level === 'warn' && text === '[Veska Orvane] Could not update recent files:'));
});
