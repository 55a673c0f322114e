// A small WebDriver client for driving the real program with WebKitWebDriver.
//
//   const app = await startProgram();          // fresh configuration, data and cache folders
//   await app.waitForEditor();
//   const answer = await app.invoke('preferences_read');   // { ok, value } or { ok: false, error }
//   await app.stop();
//
// The program is process.env.VESKA_BIN, started by the driver with `--automation`.
//
// `waitFor` ends as soon as its condition holds; its time limit (and every limit a test passes) is
// stretched by TIME_SCALE (VESKA_E2E_TIME_SCALE, default 4), as are the tests' own limits
// (`timeout: n * TIME_SCALE`), because a machine with every core busy may need that long, and
// giving up early would only report a slow machine as a fault.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync, readlinkSync } from 'node:fs';
import { mkdtemp, rm, mkdir, writeFile } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const EDITOR_URL = 'app://localhost/editor/index-pembrix.html';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits for `promise`, at most `ms`. The timer ends with the wait: a pending one would keep the
// test file's process alive for the rest of the limit after its last test.
export async function settleWithin(promise, ms) {
  let timer;
  try {
    await Promise.race([promise, new Promise((resolve) => { timer = setTimeout(resolve, ms); })]);
  } finally {
    clearTimeout(timer);
  }
}

export const TIME_SCALE = Math.max(1, Number(process.env.VESKA_E2E_TIME_SCALE) || 4);

export function programPath() {
  const bin = process.env.VESKA_BIN;
  if (!bin) throw new Error('VESKA_BIN must name the built program');
  return path.resolve(bin);
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Polls `check` until it answers a true value (which it returns); an error thrown by `check` counts
// as not yet. The limit only bounds the wait, stretched by TIME_SCALE.
export async function waitFor(check, { timeout = 15000, interval = 100, what = 'condition' } = {}) {
  const until = Date.now() + timeout * TIME_SCALE;
  let last;
  while (Date.now() < until) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
}

export class WebDriverError extends Error {
  constructor(status, error, message) {
    super(`${error}: ${message}`);
    this.status = status;
    this.error = error;
  }
}

export class Program {
  constructor({ driver, base, home, log }) {
    this.driver = driver;
    this.base = base;
    this.home = home;
    this.log = log;
    this.sessionId = null;
  }

  async request(method, route, body) {
    const response = await fetch(this.base + route, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    let data = null;
    try { data = text ? JSON.parse(text) : null; } catch { data = { value: text }; }
    const value = data && 'value' in data ? data.value : data;
    if (!response.ok) {
      throw new WebDriverError(response.status, value?.error ?? 'http error', value?.message ?? text);
    }
    return value;
  }

  session(method, route = '', body) {
    return this.request(method, `/session/${this.sessionId}${route}`, body);
  }

  async newSession(args = []) {
    const value = await this.request('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: this.binary, args: ['--automation', ...args] },
        },
      },
    });
    this.sessionId = value.sessionId;
    return value;
  }

  execute(script, args = []) { return this.session('POST', '/execute/sync', { script, args }); }
  executeAsync(script, args = []) { return this.session('POST', '/execute/async', { script, args }); }
  title() { return this.session('GET', '/title'); }
  url() { return this.session('GET', '/url'); }
  windowHandles() { return this.session('GET', '/window/handles'); }
  closeWindow() { return this.session('DELETE', '/window'); }
  switchToWindow(handle) { return this.session('POST', '/window', { handle }); }
  setScriptTimeout(ms) { return this.session('POST', '/timeouts', { script: ms }); }
  // Trusted input: `sources` is the WebDriver Actions list ({ type: 'pointer' | 'key', id, actions }).
  actions(sources) { return this.session('POST', '/actions', { actions: sources }); }
  releaseActions() { return this.session('DELETE', '/actions'); }
  // WebKit takes a page's screenshot at its next paint, and a window drawn without compositing (the
  // editor) paints only when something changes: one nearly transparent pixel in a corner changes
  // every frame until the picture is taken.
  async screenshot() {
    await this.execute(`if (!window.__veskaShotTick) {
        const dot = document.createElement('div');
        dot.setAttribute('aria-hidden', 'true');
        dot.style.cssText = 'position:fixed;right:0;bottom:0;width:1px;height:1px;pointer-events:none;z-index:2147483647;background:#000;opacity:0.01';
        document.documentElement.append(dot);
        const tick = { dot, on: true };
        window.__veskaShotTick = tick;
        (function flip(frame) { if (!tick.on) return; dot.style.opacity = frame % 2 ? '0.02' : '0.01'; requestAnimationFrame(() => flip(frame + 1)); })(0);
      }
      return true;`).catch(() => {});
    try {
      return Buffer.from(await this.session('GET', '/screenshot'), 'base64');
    } finally {
      await this.execute('const tick = window.__veskaShotTick; if (tick) { tick.on = false; tick.dot.remove(); delete window.__veskaShotTick; } return true;')
        .catch(() => {});
    }
  }

  // A double press of the left button at the viewport point { x, y }, pressed again until `opened()`
  // holds two frames after it: with every core busy the two presses can come too far apart to
  // count as one double press. A press that lands in what the first one opened only sets the caret.
  async doublePress({ x, y }, opened, what = 'the double press') {
    const press = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
    for (let attempt = 1; attempt <= 5; attempt += 1) {
      await this.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', origin: 'viewport', x, y, duration: 0 }, ...press, { type: 'pause', duration: 60 }, ...press] }]);
      await this.executeAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');
      if (await opened()) return attempt;
    }
    throw new Error(`${what} opened nothing in five tries`);
  }

  // Resolves once the page has settled for a picture: its fonts loaded, every image decoded, the
  // animations that end have ended, and two frames painted after that.
  settled() {
    return this.executeAsync(`const done = arguments[arguments.length - 1];
      const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
      const documents = [document, ...[...document.querySelectorAll('iframe')]
        .map((f) => { try { return f.contentDocument; } catch { return null; } }).filter(Boolean)];
      (async () => {
        for (let round = 0; round < 10; round += 1) {
          await Promise.all(documents.map((d) => d.fonts.ready));
          await Promise.all(documents.flatMap((d) => [...d.images]).map((img) => img.decode().catch(() => {})));
          const running = documents.flatMap((d) => d.getAnimations())
            .filter((a) => a.playState === 'running' && Number.isFinite(a.effect?.getComputedTiming().endTime));
          if (!running.length) break;
          await Promise.all(running.map((a) => a.finished.catch(() => {})));
        }
        await frame();
        await frame();
      })().then(() => done(true), (error) => done(String(error)));`);
  }

  // Waits until the driver's and the program's output (`G_MESSAGES_DEBUG=veska` shows the shell's
  // own messages) holds a line matching `pattern`; answers the first such line.
  waitForLog(pattern, options = {}) {
    return this.waitFor(() => this.log.join('').split('\n').find((line) => pattern.test(line)),
      { what: `a line matching ${pattern} in the program's output`, ...options });
  }

  // Calls the page API in the current window; never throws for a refusal.
  invoke(name, args) {
    return this.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__SHELL__.invoke(arguments[0], arguments[1]).then(
        (value) => done({ ok: true, value: value === undefined ? null : value }),
        (error) => done({ ok: false, error, type: typeof error }));`, [name, args]);
  }

  waitFor(check, options) {
    return waitFor(check, options);
  }

  // Waits for a window that is not among `previous` (handles), makes it the current one and answers
  // its handle.
  async switchToNewWindow(previous, what = 'the new window') {
    const handle = await this.waitFor(async () => (await this.windowHandles()).find((h) => !previous.includes(h)),
      { timeout: 20000, what });
    await this.switchToWindow(handle);
    return handle;
  }

  waitForEditor(options) {
    return this.waitFor(async () => {
      const state = await this.execute('return [document.readyState, location.href, typeof window.__SHELL__];');
      return state[0] === 'complete' && state[1] === EDITOR_URL && state[2] === 'object';
    }, { what: 'the editor page', ...options });
  }

  // Loads a whole document into the editor the way a user gets one back after a crash: saved as
  // the recovery copy, the page started again, and the restore question accepted.
  async restoreDeck(deck) {
    await this.waitForEditor({ timeout: 30000 });
    await this.waitFor(() => this.execute('return !!window.VeskaSlidesEditor && !!window.VeskaPlatform;'), { timeout: 30000, what: 'the editor' });
    const saved = await this.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.VeskaPlatform.recovery.save({ data: arguments[0] }).then((r) => done(r ?? true), (e) => done({ error: String(e) }));`, [deck]);
    if (!saved || saved.error || saved.ok === false) throw new Error(`the recovery copy was not saved: ${JSON.stringify(saved)}`);
    await this.execute('location.reload(); return true;');
    await this.waitFor(() => this.execute(`const restore = document.querySelector('.veska-confirm-recovery [data-answer="restore"]');
      restore?.click();
      return Boolean(restore);`), { timeout: 30000, what: 'the recovery question' });
    await this.waitForEditor({ timeout: 30000 });
    await this.waitFor(() => this.execute('return window.VeskaSlidesEditor?.getProjectSnapshot()?.slides.length;').then((n) => n === deck.slides.length),
      { timeout: 30000, what: 'the restored deck' });
  }

  // The program started by the driver (its child), or 0 before the session or after the end.
  programPid() {
    try {
      const children = readFileSync(`/proc/${this.driver.pid}/task/${this.driver.pid}/children`, 'utf8');
      for (const pid of children.trim().split(/\s+/).filter(Boolean).map(Number)) {
        const exe = (() => { try { return readlinkSync(`/proc/${pid}/exe`); } catch { return ''; } })();
        if (path.basename(exe) === path.basename(this.binary)) return pid;
      }
    } catch {
      // the driver has ended
    }
    return 0;
  }

  async stop() {
    if (this.sessionId) {
      await settleWithin(this.request('DELETE', `/session/${this.sessionId}`).catch(() => {}), 15000);
      this.sessionId = null;
    }
    if (this.driver.exitCode === null) {
      const ended = new Promise((resolve) => this.driver.once('exit', resolve));
      this.driver.kill('SIGTERM');
      await settleWithin(ended, 5000);
    }
    // The driver and the program share a process group of their own: whatever of it is still
    // running (a program whose window would not close) ends here, so that no window or pipe
    // outlives the test.
    try {
      process.kill(-this.driver.pid, 'SIGKILL');
    } catch {
      // already gone
    }
    this.driver.stdout?.destroy();
    this.driver.stderr?.destroy();
    if (this.bus && this.bus.exitCode === null) this.bus.kill('SIGTERM');
    // The program may still be finishing its own writes (shader cache) for a moment.
    await rm(this.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

// A session bus of its own for a program started outside one: without it GLib starts a bus through
// X11 that outlives the program (with an accessibility bus beside it), and the buses left by many
// runs use up the machine's file watches. Answers { process, address }, or null without dbus-daemon.
function privateSessionBus() {
  return new Promise((resolve) => {
    let daemon;
    try {
      daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
    } catch {
      resolve(null);
      return;
    }
    let text = '';
    daemon.once('error', () => resolve(null));
    daemon.once('exit', () => resolve(null));
    daemon.stdout.on('data', (chunk) => {
      text += chunk.toString();
      const line = text.split('\n')[0];
      if (text.includes('\n') && line) resolve({ process: daemon, address: line.trim() });
    });
  });
}

// Starts WebKitWebDriver on a free port with fresh XDG folders (`prepare(folders)` may fill them
// first), then a session of the program (`binary`, by default $VESKA_BIN) with `args` after
// `--automation`.
export async function startProgram({
  args = [], env = {}, binary = programPath(), driver = 'WebKitWebDriver', prepare = null,
} = {}) {
  const home = await mkdtemp(path.join(os.tmpdir(), 'veska-e2e-'));
  const folders = {
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
  };
  for (const folder of Object.values(folders)) await mkdir(folder, { recursive: true });
  if (prepare) await prepare(folders);
  const port = await freePort();
  const log = [];
  const bus = env.DBUS_SESSION_BUS_ADDRESS || process.env.DBUS_SESSION_BUS_ADDRESS ? null : await privateSessionBus();
  const child = spawn(driver, [`--port=${port}`], {
    env: { VESKA_TEST_AUTOMATION: '1', ...process.env, ...folders, ...(bus ? { DBUS_SESSION_BUS_ADDRESS: bus.address } : {}), ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  child.stdout.on('data', (chunk) => log.push(chunk.toString()));
  child.stderr.on('data', (chunk) => log.push(chunk.toString()));
  const program = new Program({ driver: child, base: `http://127.0.0.1:${port}`, home, log });
  program.bus = bus?.process ?? null;
  program.folders = folders;
  program.binary = binary;
  try {
    await program.waitFor(async () => (await program.request('GET', '/status'))?.ready === true,
      { timeout: 10000, what: 'WebKitWebDriver' });
    await program.newSession(args);
  } catch (error) {
    await program.stop();
    error.message += `\n--- driver and program output ---\n${log.join('')}`;
    throw error;
  }
  return program;
}

// `timeout` (ms) bounds a command that waits (`--sync`): it throws when the limit passes.
function xdotool(...args) {
  const options = typeof args.at(-1) === 'object' ? args.pop() : {};
  return execFileSync('xdotool', args, { encoding: 'utf8', ...options }).trim();
}

// xdotool's output, or '' when it fails (a search that finds nothing exits 1).
// A `prepare` for startProgram: the program starts with these files in its recent-projects list.
export function withRecentProjects(files) {
  return async ({ XDG_CONFIG_HOME }) => {
    const config = path.join(XDG_CONFIG_HOME, 'com.veska.orvane');
    await mkdir(config, { recursive: true });
    await writeFile(path.join(config, 'recent-documents.json'), JSON.stringify({ paths: files }));
  };
}

export function xdotoolOrNothing(...args) {
  try {
    return xdotool(...args);
  } catch {
    return '';
  }
}

// The visible top-level windows of this program only (another test's program may still be
// closing on the same display).
export function visibleWindows(app) {
  const pid = app.programPid();
  if (!pid) return [];
  try {
    return xdotool('search', '--onlyvisible', '--pid', String(pid)).split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

// The program's visible window that is not among `before` (X window ids).
export function newWindow(app, before, what = 'the new window') {
  return app.waitFor(() => visibleWindows(app).find((id) => !before.includes(id)), { timeout: 20000, what });
}

// Clicks the middle of `selector` in the current page with X input, in its X window `windowId`, as a
// user does: for a click that closes the window it lands in (no WebDriver command may be waiting
// on a window that closes).
// A program that shows a tooltip or a small window of its own meanwhile has more than one new
// window: the click goes to the one as large as the page's own view, `windowId` where none is.
// The window is raised first: its click must not land in a window lying over it.
export async function clickWithX(app, windowId, selector) {
  const at = await app.execute(`const r = document.querySelector(arguments[0]).getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`, [selector]);
  const target = await pageWindow(app, windowId);
  // Windows overlap on a display without a window manager: the one clicked in comes to the top.
  xdotool('windowraise', target);
  xdotool('mousemove', '--window', target, String(at.x), String(at.y), 'click', '1');
}

// The program's X window that shows the current page (as large as its view), `windowId` where
// none is, or any visible window of the program where no `windowId` is given.
export async function pageWindow(app, windowId = '') {
  const at = await app.execute('return { width: innerWidth, height: innerHeight };');
  const size = (id) => {
    try {
      const shell = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).split('\n').map((line) => line.split('=')));
      return [Number(shell.WIDTH), Number(shell.HEIGHT)];
    } catch {
      return [0, 0];
    }
  };
  const fits = (id) => {
    const [width, height] = size(id);
    return Math.abs(width - at.width) <= 2 && Math.abs(height - at.height) <= 60;
  };
  if (windowId && fits(windowId)) return windowId;
  return visibleWindows(app).find(fits) ?? (windowId || visibleWindows(app)[0]);
}

// A GTK save dialog is the program's window that was not among `before`: type the path into its
// name field and press Enter, as a user would.
export async function answerSaveDialog(app, target, before) {
  const dialog = await app.waitFor(() => visibleWindows(app).find((id) => !before.includes(id)),
    { timeout: 20000, what: 'the save dialog' });
  // The name field takes keys once the dialog has focus.
  await app.waitFor(() => {
    // `--sync` waits for the focus without end when another window takes it first: bounded, and
    // asked again.
    xdotool('windowfocus', '--sync', dialog, { timeout: 5000 });
    return xdotool('getwindowfocus') === dialog;
  }, { timeout: 10000, what: 'the save dialog focused' });
  xdotool('key', '--clearmodifiers', 'ctrl+a');
  xdotool('type', '--delay', '5', target);
  xdotool('key', 'Return');
  return dialog;
}

// The student names asked at the first save of a project: Ana Novak, agreed.
export async function fillStudentNames(app) {
  await app.waitFor(() => app.execute('return !!document.querySelector(".veska-owner-dialog input[name=firstName]");'),
    { timeout: 20000, what: 'the student names dialog' });
  await app.execute(`
    const form = document.querySelector('.veska-owner-dialog');
    const set = (name, value) => {
      const input = form.querySelector('input[name=' + name + ']');
      input.value = value;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    };
    set('firstName', 'Ana');
    set('lastName', 'Novak');
    const agree = form.querySelector('input[name=agree]');
    agree.checked = true;
    agree.dispatchEvent(new Event('change', { bubbles: true }));
    form.querySelector('.veska-owner-primary').click();
    return true;`);
}
