// A fake desktop shell API (`window.__SHELL__`) for desktop-mode tests. It records every call
// and answers from a table the test supplies.
//
// In a browser page, before the page loads:
//   import { installFakeShell } from '../support/fake-shell.mjs';
//   await installFakeShell(page, {
//     preferences_read: { result: null },              // resolve with a value
//     write_project: { error: 'Choose a project…' },   // reject with the bare text
//     pick_save: [{ result: null }, { result: {…} }],  // answered in turn; the last repeats
//     open_preview: { hold: true },                    // stays pending until released
//     'clipboard.readText': { result: 'hello' },       // plug-in calls use dotted names
//   }, { label: 'main' });
// Then in the page, `window.__fakeShell` controls it:
//   __fakeShell.calls               [{name, args}] in call order (args of invoke; plug-in
//                                   calls record their arguments under `args` as an array)
//   __fakeShell.emit(event, payload) delivers {event, payload} to every listener of `event`
//   __fakeShell.answer(name, reply)  replaces the answer of one name
//   __fakeShell.release(name, reply) settles the oldest held call of `name` with `reply`
// A command missing from the table rejects with "command <name> not found"; plug-in and
// window calls missing from it resolve with null. Options: `label` (the current window's
// label, default "main"), `listenDelay` (milliseconds before `event.listen` confirms).
//
// In Node tests the same shell is made without a page:
//   const { shell, control } = fakeShell({ table, label, install: false });
//   const global = { __SHELL__: shell };

export function fakeShell(options = {}) {
  // Like the real shell, only top frames get the API.
  if (options.install !== false && typeof window !== 'undefined' && window.top !== window) return null;
  const table = { ...(options.table || {}) };
  const label = options.label || 'main';
  const listenDelay = options.listenDelay || 0;
  const target = options.global || globalThis;
  const calls = [];
  const counters = {};
  const held = [];
  const listeners = new Map();

  function replyFor(name) {
    const reply = table[name];
    if (!Array.isArray(reply)) return reply;
    const index = Math.min(counters[name] || 0, reply.length - 1);
    counters[name] = (counters[name] || 0) + 1;
    return reply[index];
  }

  function settle(reply, resolve, reject) {
    if (reply && Object.prototype.hasOwnProperty.call(reply, 'error')) reject(reply.error);
    else resolve(reply && Object.prototype.hasOwnProperty.call(reply, 'result') ? reply.result : null);
  }

  function answer(name, args, command) {
    calls.push({ name, args });
    const reply = replyFor(name);
    return new Promise((resolve, reject) => {
      if (reply === undefined && command) {
        reject(`command ${name} not found`);
        return;
      }
      if (reply && reply.hold) {
        held.push({ name, resolve, reject });
        return;
      }
      settle(reply, resolve, reject);
    });
  }

  const plugin = (name) => (...args) => answer(name, args, false);

  const currentWindow = Object.freeze({
    label,
    toggleMaximize: plugin('window.toggleMaximize'),
    setFullscreen: plugin('window.setFullscreen'),
    isFullscreen: plugin('window.isFullscreen'),
  });

  const shell = Object.freeze({
    invoke: (name, args) => answer(name, args === undefined ? {} : args, true),
    event: Object.freeze({
      listen(name, handler) {
        calls.push({ name: 'event.listen', args: [name] });
        const set = listeners.get(name) || new Set();
        listeners.set(name, set);
        set.add(handler);
        const unlisten = () => {
          calls.push({ name: 'event.unlisten', args: [name] });
          set.delete(handler);
        };
        return new Promise((resolve) => setTimeout(() => resolve(unlisten), listenDelay));
      },
    }),
    window: Object.freeze({ current: () => currentWindow }),
    clipboard: Object.freeze({
      readText: plugin('clipboard.readText'),
      writeText: plugin('clipboard.writeText'),
      writeHtml: plugin('clipboard.writeHtml'),
    }),
    opener: Object.freeze({ openUrl: plugin('opener.openUrl') }),
  });

  const control = {
    calls,
    emit(event, payload = null) {
      for (const handler of [...(listeners.get(event) || [])]) handler({ event, payload });
    },
    listenerCount: (event) => (listeners.get(event) || new Set()).size,
    answer(name, reply) {
      table[name] = reply;
      delete counters[name];
    },
    release(name, reply) {
      const index = held.findIndex((entry) => entry.name === name);
      if (index < 0) return false;
      const [entry] = held.splice(index, 1);
      settle(reply, entry.resolve, entry.reject);
      return true;
    },
  };

  if (options.install !== false) {
    Object.defineProperty(target, '__SHELL__', { value: shell, configurable: false, enumerable: false, writable: false });
    target.__fakeShell = control;
  }
  return { shell, control };
}

// Installs the fake shell into every document the page loads from now on.
export async function installFakeShell(page, table = {}, options = {}) {
  await page.addInitScript(fakeShell, { ...options, table });
}
