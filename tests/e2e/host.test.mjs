// The real program under WebKitWebDriver: the editor page, the command channel, the security
// policy, the shell's own operations and the editor window's close guard.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { existsSync } from 'node:fs';
import { copyFile, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import zlib from 'node:zlib';

import { EDITOR_URL, programPath, startProgram, visibleWindows, withRecentProjects } from './support/webdriver.mjs';
import { projectPackage } from './support/zip.mjs';

// Runs a page-API promise in the page and reports how it settled.
function settle(app, body, args = []) {
  return app.executeAsync(`
    const done = arguments[arguments.length - 1];
    const run = async (...args) => { ${body} };
    run(...Array.from(arguments).slice(0, -1)).then(
      (value) => done({ ok: true, value: value === undefined ? null : value }),
      (error) => done({ ok: false, error, type: typeof error }));`, args);
}

function x11WindowByName(name) {
  try {
    const out = execFileSync('xdotool', ['search', '--name', name], { encoding: 'utf8' });
    return out.split('\n').filter(Boolean);
  } catch {
    return [];  // xdotool fails when nothing matches
  }
}

// A large argument and a large answer, compared byte for byte: a package entry of random bytes,
// sent deflated as Base64 and answered inflated as Base64.
async function checkLargePayloads(app) {
  const raw = randomBytes(1536 * 1024);
  const encoded = zlib.deflateRawSync(raw).toString('base64');
  const expected = raw.toString('base64');
  const result = await settle(app, `
    const [encoded, size, expected] = arguments;
    const text = await window.__SHELL__.invoke('decompress_package_entry', { encoded, size });
    return { same: text === expected, length: text.length };`, [encoded, raw.length, expected]);
  assert.ok(result.ok, result.error);
  assert.deepEqual(result.value, { same: true, length: expected.length });
  const refused = await app.invoke('decompress_package_entry', { encoded: encoded.slice(0, -8) + '!!!!!!!!', size: raw.length });
  assert.equal(refused.ok, false);
  assert.equal(refused.type, 'string');
}

describe('the program', () => {
  let app;
  before(async () => {
    // The shell's debug messages say which navigations it refused.
    app = await startProgram({ env: { G_MESSAGES_DEBUG: 'veska' } });
    await app.waitForEditor();
  });
  after(async () => {
    await app?.stop();
  });

  test('opens the editor page from the embedded assets with the page API', async () => {
    assert.equal(await app.url(), EDITOR_URL);
    const page = await app.execute(`
      const api = window.__SHELL__;
      return {
        frozen: Object.isFrozen(api) && Object.isFrozen(api.clipboard) && Object.isFrozen(api.window.current()),
        label: api.window.current().label,
        members: Object.keys(api).sort(),
        replaced: (() => { try { window.__SHELL__ = null; } catch (e) { /* strict mode */ } return window.__SHELL__ === api; })(),
        inlineConfigRan: typeof window.VeskaWebPlatformConfig === 'object',
        userAgentNamesLinux: /linux/i.test(navigator.userAgent),
        transferHidden: !('__veskaTransfer' in window),
      };`);
    assert.deepEqual(page, {
      frozen: true,
      label: 'main',
      members: ['clipboard', 'event', 'invoke', 'opener', 'window'],
      replaced: true,
      inlineConfigRan: true,
      userAgentNamesLinux: true,
      transferHidden: true,
    });
    // Served assets carry the policy; unknown paths are not found.
    const fetched = await settle(app, `
      const own = await fetch('/editor/index-pembrix.html');
      const missing = await fetch('/editor/no-such-file.js');
      return {
        status: own.status,
        type: own.headers.get('content-type'),
        policy: own.headers.get('content-security-policy'),
        nosniff: own.headers.get('x-content-type-options'),
        missing: missing.status,
      };`);
    assert.ok(fetched.ok, fetched.error);
    assert.equal(fetched.value.status, 200);
    assert.equal(fetched.value.type, 'text/html; charset=utf-8');
    assert.match(fetched.value.policy, /^default-src 'self'; connect-src 'self' ipc: /);
    assert.match(fetched.value.policy, /script-src 'self' 'sha256-/);
    assert.equal(fetched.value.nosniff, 'nosniff');
    assert.equal(fetched.value.missing, 404);
  });

  test('answers commands with JSON and refuses with bare strings', async () => {
    const preferences = await app.invoke('preferences_read', {});
    assert.ok(preferences.ok, preferences.error);
    assert.ok(preferences.value === null || typeof preferences.value === 'object');

    const unknown = await app.invoke('no_such_command', {});
    assert.deepEqual(unknown, { ok: false, error: 'command no_such_command not found', type: 'string' });
    const wrongCase = await app.invoke('Finish_Close', {});
    assert.deepEqual(wrongCase, { ok: false, error: 'command Finish_Close not found', type: 'string' });

    const badArgument = await app.invoke('set_project_dirty', { dirty: 'true', title: 'x' });
    assert.equal(badArgument.ok, false);
    assert.equal(badArgument.type, 'string');
    assert.match(badArgument.error, /`dirty`/);
    assert.match(badArgument.error, /set_project_dirty/);

    await checkLargePayloads(app);

    // Calls without the invoke key are refused by the native side.
    const forged = await settle(app, `
      return window.webkit.messageHandlers.veska.postMessage({ kind: 'invoke', name: 'preferences_read', args: {} });`);
    assert.equal(forged.ok, false);
  });

  test('answers small calls on the page\'s socket in the order they were made, large ones among them', async () => {
    await app.waitFor(() => app.log.join('').includes('page channel open: main'), { what: 'the page\'s socket' });
    const titled = (title) => app.waitFor(() => visibleWindows(app).some((id) =>
      execFileSync('xdotool', ['getwindowname', id], { encoding: 'utf8', maxBuffer: 1 << 20 }).trim() === title),
    { what: `the window title ${title.slice(0, 20)}` });
    // Not awaited one by one: a title too long for the socket goes as a message with its memfd, and
    // the calls made before and after it still reach the program, and answer, in their order.
    const calls = await settle(app, `
      const shell = window.__SHELL__;
      const long = 'L'.repeat(70000) + ' ' + arguments[0];
      const last = 'last ' + arguments[0];
      const order = [];
      const run = (calls) => Promise.all(calls.map((call, index) => call.then(
        (value) => { order.push(index); return { ok: true, value }; },
        (error) => { order.push(index); return { ok: false, error, type: typeof error }; })));
      const dirty = (title, dirty = false) => shell.invoke('set_project_dirty', { dirty, title });
      const first = await run([dirty('first'), shell.invoke('no_such_command', {}), dirty(long),
        dirty('x', 'yes'), dirty(last)]);
      const firstOrder = order.splice(0);
      const second = await run([dirty(last), dirty(long)]);
      return { first, firstOrder, second, secondOrder: order };`, [String(process.pid)]);
    assert.ok(calls.ok, calls.error);
    const { first, firstOrder, second, secondOrder } = calls.value;
    assert.deepEqual(firstOrder, [0, 1, 2, 3, 4]);
    assert.deepEqual(first.map((answer) => answer.ok), [true, false, true, false, true]);
    assert.deepEqual(first[1], { ok: false, error: 'command no_such_command not found', type: 'string' });
    assert.equal(first[3].type, 'string');
    assert.match(first[3].error, /`dirty`/);
    assert.deepEqual(secondOrder, [0, 1]);
    assert.deepEqual(second.map((answer) => answer.ok), [true, true]);
    // The long title came last: it is the window's.
    await titled('L'.repeat(70000) + ` ${process.pid}`);
    const last = await app.invoke('set_project_dirty', { dirty: false, title: `last ${process.pid}` });
    assert.ok(last.ok, last.error);
    await titled(`last ${process.pid}`);

    // An answer too long for one packet of the socket (44 000 bytes: it comes in a memfd the packet
    // names; from 64 KiB on a string is the answer's blob), its text not ASCII: the settings read
    // back as they were written.
    const roundTrip = await settle(app, `
      const shell = window.__SHELL__;
      const before = await shell.invoke('preferences_read', {});
      const long = 'Grün 🎞 '.repeat(4000);
      await shell.invoke('preferences_write', { settings: { ...(before || {}), longNote: long } });
      const read = await shell.invoke('preferences_read', {});
      await shell.invoke('preferences_write', { settings: before || {} });
      return { same: read.longNote === long, length: read.longNote.length };`);
    assert.ok(roundTrip.ok, roundTrip.error);
    assert.deepEqual(roundTrip.value, { same: true, length: 'Grün 🎞 '.length * 4000 });
  });

  test('blocks inline scripts without their hash and keeps the page on its own pages', async () => {
    const blocked = await settle(app, `
      const violations = [];
      const reported = new Promise((resolve) => document.addEventListener('securitypolicyviolation', (e) => {
        violations.push(e.violatedDirective);
        resolve();
      }));
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.head.appendChild(script);
      await reported;
      return { ran: window.__inlineRan === true, violations };`);
    assert.ok(blocked.ok, blocked.error);
    assert.equal(blocked.value.ran, false);
    assert.ok(blocked.value.violations.some((d) => d.startsWith('script-src')), JSON.stringify(blocked.value));

    const opened = await app.execute(`
      const opened = window.open('https://example.org/', '_blank');
      location.href = 'https://example.org/';
      return opened === null;`);
    assert.equal(opened, true);
    await app.waitForLog(/navigation refused: https:\/\/example\.org\/$/);
    assert.equal(await app.execute('return location.href;'), EDITOR_URL);
    assert.equal((await app.windowHandles()).length, 1);
  });

  test('takes external links that ask for a new window from the page', async () => {
    // Synthetic clicks: only whether the page API cancelled them is looked at. tel: has no
    // handler here, so nothing is launched.
    const outcomes = await app.execute(`
      const click = (href, target, modifiers = {}) => {
        const link = document.createElement('a');
        link.href = href;
        if (target) link.target = target;
        document.body.appendChild(link);
        const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...modifiers });
        link.dispatchEvent(event);
        link.remove();
        return event.defaultPrevented;
      };
      return {
        blank: click('tel:+38612345678', '_blank'),
        ctrl: click('tel:+38612345678', null, { ctrlKey: true }),
        shift: click('tel:+38612345678', null, { shiftKey: true }),
        alt: click('tel:+38612345678', '_blank', { altKey: true }),
        meta: click('tel:+38612345678', '_blank', { metaKey: true }),
        plain: click('tel:+38612345678', null),
        own: click('/editor/index-pembrix.html', '_blank'),
        file: click('file:///etc/passwd', '_blank'),
      };`);
    assert.deepEqual(outcomes, {
      blank: true, ctrl: true, shift: true, alt: false, meta: false, plain: false, own: false, file: false,
    });
    // The host decides navigations in the order the page asks: once a later one is refused, every
    // link above has had its answer.
    await app.execute("location.href = 'https://example.org/after-the-links'; return true;");
    await app.waitForLog(/navigation refused: https:\/\/example\.org\/after-the-links$/);
    assert.equal(await app.url(), EDITOR_URL);
    assert.equal((await app.windowHandles()).length, 1);
  });

  test('lets the editor window use the clipboard and refuses addresses outside the opener scope', async () => {
    const roundTrip = await settle(app, `
      await window.__SHELL__.clipboard.writeText('Prosojnica — č ž š');
      return window.__SHELL__.clipboard.readText();`);
    assert.deepEqual(roundTrip, { ok: true, value: 'Prosojnica — č ž š' });

    for (const url of ['file:///etc/passwd', 'veska-orvane://open', 'javascript:alert(1)']) {
      const refused = await settle(app, 'return window.__SHELL__.opener.openUrl(arguments[0]);', [url]);
      assert.deepEqual(refused, { ok: false, error: `Not allowed to open url ${url}`, type: 'string' });
      // The editor's facade answers false for a refused address instead of failing.
      const answered = await settle(app, 'return window.VeskaPlatform.openExternal(arguments[0]);', [url]);
      assert.deepEqual(answered, { ok: true, value: false });
    }
    const fullscreen = await settle(app, 'return window.__SHELL__.window.current().isFullscreen();');
    assert.deepEqual(fullscreen, { ok: true, value: false });
  });

  test('disables Presenter View with a tooltip saying it is not available', async () => {
    const presenter = await app.waitFor(() => app.execute(`const b = document.querySelector('[data-slides-command="presenter-view"]');
      return b && { disabled: b.disabled, title: b.title };`), { what: 'the Presenter View button' });
    assert.deepEqual(presenter, { disabled: true, title: 'Presenter View is not available in this version.' });
  });

  test('keeps the editor open while dirty and closes it after finish_close', async () => {
    const closer = path.join(path.dirname(programPath()), 'veska-x11-close');
    assert.ok(existsSync(closer), `${closer} is built with the tests`);
    const listening = await settle(app, `
      window.__dirtyCloses = [];
      await window.__SHELL__.event.listen('veska-dirty-close', (e) => window.__dirtyCloses.push(e));
      return true;`);
    assert.ok(listening.ok, listening.error);

    const title = `Deck ${process.pid} * — Veska Orvane`;
    assert.deepEqual(await app.invoke('set_project_dirty', { dirty: true, title }), { ok: true, value: null });
    const [windowId] = await app.waitFor(() => {
      const found = x11WindowByName(`Deck ${process.pid}`);
      return found.length > 0 && found;
    }, { what: 'the window title' });

    // The window manager's close button, twice: refused both times, one event per request.
    for (let request = 1; request <= 2; request += 1) {
      execFileSync(closer, [windowId]);
      await app.waitFor(async () => (await app.execute('return window.__dirtyCloses.length;')) >= request,
        { what: `veska-dirty-close #${request}` });
      // A command answered after the event: a second event for the same request, or the window's
      // end, would have come before its answer.
      assert.equal((await app.invoke('preferences_read', {})).ok, true);
      const seen = await app.execute('return window.__dirtyCloses.map((e) => [e.event, e.payload]);');
      assert.deepEqual(seen, Array.from({ length: request }, () => ['veska-dirty-close', null]));
      assert.equal((await app.windowHandles()).length, 1);
    }

    // The page decides: on the next close request it calls finish_close, which clears the flag;
    // the window closes and the program ends.
    const deciding = await settle(app, `
      await window.__SHELL__.event.listen('veska-dirty-close', () => window.__SHELL__.invoke('finish_close', {}));
      return true;`);
    assert.ok(deciding.ok, deciding.error);
    execFileSync(closer, [windowId]);
    await app.waitFor(async () => {
      try {
        return (await app.windowHandles()).length === 0;
      } catch {
        return true;  // the session ended with the program
      }
    }, { what: 'the editor window to close' });
    assert.equal(x11WindowByName(`Deck ${process.pid}`).length, 0);
  });
});

describe('the program without its web-process extension', () => {
  let app;
  let folder;
  before(async () => {
    // A copy of the program alone: the extension folder is not beside it.
    folder = await mkdtemp(path.join(os.tmpdir(), 'veska-alone-'));
    const copy = path.join(folder, 'veska-orvane');
    await copyFile(programPath(), copy);
    app = await startProgram({ binary: copy });
    await app.waitForEditor();
  });
  after(async () => {
    await app?.stop();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  test('carries commands and large payloads through the message handler', async () => {
    assert.deepEqual(await app.invoke('no_such_command', {}),
      { ok: false, error: 'command no_such_command not found', type: 'string' });
    await checkLargePayloads(app);
  });
});

describe('a project opened from the recent list', () => {
  let app;
  let folder;
  let file;
  let bytes;
  before(async () => {
    folder = await mkdtemp(path.join(os.tmpdir(), 'veska-recent-'));
    file = path.join(folder, 'Deck.vorxe');
    bytes = projectPackage(randomBytes(300 * 1024));
    await writeFile(file, bytes);
    app = await startProgram({
      prepare: withRecentProjects([file]),
    });
    await app.waitForEditor();
  });
  after(async () => {
    await app?.stop();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  test('answers the whole package beside its path and token', async () => {
    const opened = await settle(app, `
      const target = await window.__SHELL__.invoke('open_recent_project', { path: arguments[1] });
      return { keys: Object.keys(target).sort(), path: target.path, token: target.token,
               same: target.packageBase64 === arguments[0], storedContent: target.storedContent };`,
    [bytes.toString('base64'), file]);
    assert.ok(opened.ok, opened.error);
    assert.deepEqual(opened.value.keys, ['packageBase64', 'path', 'storedContent', 'token']);
    // The digest of the content entry names the very bytes it was taken of in the file.
    const { offset, size, sha256 } = opened.value.storedContent;
    assert.equal(bytes.subarray(offset, offset + size).toString(), '{}\n');
    assert.equal(bytes.indexOf('presentation.json') + 'presentation.json'.length, offset);
    assert.equal(sha256, createHash('sha256').update('{}\n').digest('hex'));
    assert.equal(opened.value.path, file);
    assert.match(opened.value.token, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.equal(opened.value.same, true);
  });
});

describe('the program against page code that tries to leave its pages', () => {
  let app;
  before(async () => {
    app = await startProgram({ env: { G_MESSAGES_DEBUG: 'veska' } });
    await app.waitForEditor();
  });
  after(async () => {
    await app?.stop();
  });
  const refusals = (url) => app.log.join('').split('\n').filter((line) => line.includes(`navigation refused: ${url}`)).length;

  test('keeps the editor window on its own page for blank, srcdoc and blob documents', async () => {
    await app.execute('window.__stillHere = true;');
    for (const kind of ['about:blank', 'about:srcdoc', 'blob']) {
      const url = await app.execute(`
        const url = arguments[0] === 'blob'
          ? URL.createObjectURL(new Blob(['<p>elsewhere</p>'], { type: 'text/html' }))
          : arguments[0];
        location.href = url;
        return url;`, [kind]);
      await app.waitFor(() => refusals(url) > 0, { what: `the refusal of ${url}` });
      assert.equal(await app.url(), EDITOR_URL, kind);
      assert.equal(await app.execute('return window.__stillHere === true;'), true, kind);
    }
  });

  test('gives frames below the top frame no channel to the program', async () => {
    // A frame of the editor's own origin, the kind of frame page code can reach into.
    const frames = await settle(app, `
      const frame = document.createElement('iframe');
      document.body.appendChild(frame);
      const inner = frame.contentWindow;
      const result = {
        top: Boolean(window.webkit && window.webkit.messageHandlers),
        inner: inner.webkit === undefined || inner.webkit.messageHandlers === undefined,
        sameOrigin: inner.location.href === 'about:blank' && inner.document.body !== null,
      };
      frame.remove();
      return result;`);
    assert.ok(frames.ok, frames.error);
    assert.deepEqual(frames.value, { top: true, inner: true, sameOrigin: true });
  });
});

describe('the shipped program outside the tests', () => {
  // Started directly, the way a user (or another local program) would, with the variables that
  // would open WebKit's remote inspector.
  async function startPlain(extraArgs) {
    const { spawn } = await import('node:child_process');
    const net = await import('node:net');
    const port = await new Promise((resolve) => {
      const server = net.createServer().listen(0, '127.0.0.1', () => {
        const { port: free } = server.address();
        server.close(() => resolve(free));
      });
    });
    const home = await mkdtemp(path.join(os.tmpdir(), 'veska-plain-'));
    const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, 'config'),
      G_MESSAGES_DEBUG: 'veska', WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${port}`,
      WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${port}` };
    delete env.VESKA_TEST_AUTOMATION;
    const child = spawn(programPath(), extraArgs, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    // Settles once the editor page has loaded, or with the program's end.
    let loadedOrEnded;
    const loaded = new Promise((resolve) => { loadedOrEnded = resolve; });
    const read = (chunk) => {
      output += chunk;
      if (output.includes('page loaded: main ')) loadedOrEnded();
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.once('exit', () => loadedOrEnded());
    const stop = async () => {
      child.kill('SIGTERM');
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
      await rm(home, { recursive: true, force: true });
    };
    return { port, loaded, output: () => output, stop };
  }
  const canConnect = (port) => new Promise((resolve) => {
    import('node:net').then((net) => {
      const socket = net.connect(port, '127.0.0.1');
      socket.once('connect', () => { socket.destroy(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
  });

  test('ignores --automation and opens no inspector port', async () => {
    const plain = await startPlain(['--automation']);
    try {
      await plain.loaded;
      assert.match(plain.output(), /page loaded: main /);
      assert.match(plain.output(), /--automation is ignored/);
      assert.equal(await canConnect(plain.port), false, 'nothing listens on the inspector port');
    } finally {
      await plain.stop();
    }
  });
});
