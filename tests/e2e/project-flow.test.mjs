// The main road in the real program: a blank start, an edit, Save As through the real save dialog
// (answered with the keyboard, as a user would), the student's names, the sealed file on disk;
// then a new start with that file on the command line, the same document with a longer evidence
// chain; and the unsaved-changes question when the window is closed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { mkdtemp } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { TIME_SCALE, answerSaveDialog, clickWithX, fillStudentNames, programPath, startProgram, visibleWindows } from './support/webdriver.mjs';
import zlib from 'node:zlib';
import { createPackageCore } from '../../web/lib/package/core.js';
import { createPackageBrowser } from '../../web/lib/package/package-browser.js';

// The pages' own package reader, run in Node: the file must pass every check the editor makes.
const packages = createPackageBrowser({ global: {}, core: createPackageCore({ zlib }) });
const PRESENTATION = Object.freeze({
  schema: 'veska.orvane', version: 1, mime: 'application/vnd.veska.orvane+zip', app: 'Veska Orvane',
  kind: 'presentation', contentPath: 'presentation.json',
});
const inspect = (bytes) => packages.inspect(bytes, PRESENTATION);


function xdotool(...args) {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

function windowName(id) {
  try {
    return xdotool('getwindowname', id);
  } catch {
    return '';
  }
}

// Runs an editor command without waiting for it (it may wait for a dialog).
function startCommand(app, command) {
  return app.execute(`window.__flow = { done: false, error: null };
    window.VeskaSlidesEditor.execute(arguments[0]).then(
      () => { window.__flow.done = true; },
      (e) => { window.__flow.done = true; window.__flow.error = String(e && e.message || e); });
    return true;`, [command]);
}

async function editorReady(app) {
  await app.waitForEditor({ timeout: 30000 });
  await app.waitFor(() => app.execute('return !!window.VeskaSlidesEditor && document.documentElement.dataset.veskaEditorReady === "1";'),
    { timeout: 30000, what: 'the editor' });
}

test('save through the real dialog, reopen from the command line, asked before closing', { timeout: 240000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-flow-'));
  const target = path.join(folder, 'history-talk.vorxe');
  let firstChain;
  let config;

  const first = await startProgram();
  config = first.folders;
  try {
    await editorReady(first);
    await first.execute("return window.VeskaSlidesEditor.execute('page-add').then(() => true);");
    assert.equal(await first.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides.length;'), 2);

    const before = visibleWindows(first);
    await startCommand(first, 'file-save-as');
    await answerSaveDialog(first, target, before);
    await fillStudentNames(first);
    await first.waitFor(() => first.execute('return window.__flow.done;'), { timeout: 30000, what: 'the save' });
    assert.equal(await first.execute('return window.__flow.error;'), null);
    assert.ok(existsSync(target), 'the project file was written');
    assert.equal(await first.execute('return window.VeskaSlidesEditor.getState().dirty === true;'), false);
    const title = await first.title();
    assert.match(title, /— Veska Orvane$/);
    assert.doesNotMatch(title, /\*/);

    // The file on disk passes the package checks and its seal verifies.
    const report = await inspect(new Uint8Array(readFileSync(target)));
    assert.equal(report.verification.status, 'verified');
    firstChain = report.verification.eventCount;
    // Keep the configuration (settings, recent list, signing identity) for the next start.
    execFileSync('cp', ['-a', config.XDG_CONFIG_HOME, path.join(folder, 'config')]);
  } finally {
    await first.stop();
  }

  // A new start with the file named on the command line, with the same configuration (identity).
  const second = await startProgram({
    args: [target],
    prepare: async (folders) => {
      execFileSync('cp', ['-a', `${path.join(folder, 'config')}/.`, folders.XDG_CONFIG_HOME]);
    },
  });
  try {
    await editorReady(second);
    await second.waitFor(() => second.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides.length === 2;'),
      { timeout: 30000, what: 'the launched project' });
    assert.match(await second.title(), /^history-talk|— Veska Orvane$/);

    // A change, then Save: the same file, and the evidence chain one save longer.
    await second.execute("return window.VeskaSlidesEditor.execute('page-add').then(() => true);");
    await startCommand(second, 'file-save');
    await second.waitFor(() => second.execute('return window.__flow.done;'), { timeout: 30000, what: 'the plain save' });
    assert.equal(await second.execute('return window.__flow.error;'), null);
    assert.ok(existsSync(`${target}.bak`), 'the previous version is kept as .bak');
    const report = await inspect(new Uint8Array(readFileSync(target)));
    assert.equal(report.verification.status, 'verified');
    assert.ok(report.verification.eventCount > firstChain, 'the chain grew');

    // Unsaved changes: the close request is refused and the question shown; Cancel keeps the
    // window, Don't Save closes it.
    await second.execute("return window.VeskaSlidesEditor.execute('page-add').then(() => true);");
    const closer = path.join(path.dirname(programPath()), 'veska-x11-close');
    // The close comes once the host knows of the change (its title shows the unsaved mark).
    const main = await second.waitFor(() => visibleWindows(second).find((id) => windowName(id).endsWith('Veska Orvane')
      && windowName(id).includes('*')), { timeout: 20000, what: 'the editor window with unsaved changes' });
    execFileSync(closer, [main]);
    await second.waitFor(() => second.execute('return !!document.querySelector(".veska-confirm-discard");'),
      { timeout: 20000, what: 'the unsaved-changes question' });
    // The question's own Cancel (the editor has other buttons named Cancel, hidden in its dialogs).
    await second.execute(`document.querySelector('.veska-confirm-dialog [data-answer="cancel"]').click();
      return true;`);
    await second.waitFor(() => second.execute('return !document.querySelector(".veska-confirm-discard");'),
      { timeout: 20000, what: 'the question to close' });
    // Anything Cancel asked of the program came before this command's answer.
    assert.equal((await second.invoke('preferences_read', {})).ok, true);
    assert.equal((await second.windowHandles()).length, 1, 'Cancel keeps the window');

    // A second close request is refused the same way: the window, and its guard, are still there.
    execFileSync(closer, [main]);
    await second.waitFor(() => second.execute('return !!document.querySelector(".veska-confirm-discard");'),
      { timeout: 20000, what: 'the question again' });
    assert.equal((await second.windowHandles()).length, 1, 'the window is still open after Cancel');
    await clickWithX(second, main, '.veska-confirm-discard');
    await second.waitFor(async () => {
      try {
        return (await second.windowHandles()).length === 0;
      } catch {
        return true;  // the session ends with its last window
      }
    }, { timeout: 20000, what: 'the window to close' });
  } finally {
    await second.stop();
  }
});

// A private session bus with nothing on it: no Secret Service to keep the signing key, as on a
// desktop without a keyring.
async function busWithoutKeyring(folder) {
  const config = path.join(folder, 'bus.conf');
  writeFileSync(config, `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${folder}</listen>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
`);
  const daemon = spawn('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address=1'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    daemon.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.split('\n')[0].trim());
    });
    daemon.once('exit', (code) => reject(new Error(`dbus-daemon ended (${code})`)));
  });
  return { address, stop: () => daemon.kill('SIGTERM') };
}

// The notices the editor shows from now on (they leave the screen after their time).
function recordNotices(app) {
  return app.execute(`
    window.__notices = [];
    new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes) window.__notices.push(node.textContent);
    }).observe(document.getElementById('toastRegion'), { childList: true });
    return true;`);
}

test('saves without a keyring: the signing key goes to a file only the user can read, said once', { timeout: 240000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-keyless-'));
  const target = path.join(folder, 'no-keyring.vorxe');
  const bus = await busWithoutKeyring(folder);
  const app = await startProgram({ env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
  try {
    await editorReady(app);
    await recordNotices(app);
    await app.execute("return window.VeskaSlidesEditor.execute('page-add').then(() => true);");
    const before = visibleWindows(app);
    await startCommand(app, 'file-save-as');
    await answerSaveDialog(app, target, before);
    await fillStudentNames(app);
    await app.waitFor(() => app.execute('return window.__flow.done;'), { timeout: 30000, what: 'the save' });
    assert.equal(await app.execute('return window.__flow.error;'), null);
    const first = await inspect(new Uint8Array(readFileSync(target)));
    assert.equal(first.verification.status, 'verified');

    const config = path.join(app.folders.XDG_CONFIG_HOME, 'com.veska.orvane');
    const keyFiles = readdirSync(config).filter((name) => /^creation-evidence-key-[0-9a-f]{24}\.pem$/.test(name));
    assert.equal(keyFiles.length, 1, 'one key file');
    const keyFile = path.join(config, keyFiles[0]);
    assert.equal(statSync(keyFile).mode & 0o777, 0o600);
    assert.match(readFileSync(keyFile, 'utf8'), /PRIVATE KEY/);
    assert.doesNotMatch(readFileSync(path.join(config, 'creation-evidence-identity.json'), 'utf8'), /PRIVATE/);
    const told = await app.waitFor(() => app.execute('return window.__notices.find((text) => text.includes(arguments[0]));', [keyFile]),
      { what: 'the notice naming the key file' });
    assert.match(told, /keyring could not store your signing key/);

    // The next save signs with the key from its file and says nothing more about it.
    await app.execute("return window.VeskaSlidesEditor.execute('page-add').then(() => true);");
    await app.execute('window.__notices.length = 0; return true;');
    await startCommand(app, 'file-save');
    await app.waitFor(() => app.execute('return window.__flow.done;'), { timeout: 30000, what: 'the second save' });
    assert.equal(await app.execute('return window.__flow.error;'), null);
    const second = await inspect(new Uint8Array(readFileSync(target)));
    assert.equal(second.verification.status, 'verified');
    assert.ok(second.verification.eventCount > first.verification.eventCount, 'the chain grew');
    const notices = await app.waitFor(() => app.execute('return window.__notices.length ? window.__notices : null;'),
      { what: 'the saved notice' });
    assert.ok(notices.every((text) => !text.includes(keyFile)), JSON.stringify(notices));
  } finally {
    await app.stop();
    bus.stop();
  }
});
