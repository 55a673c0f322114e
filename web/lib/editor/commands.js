// The registry of editor commands: every action of the ribbon, the menus and `execute` of
// `VeskaSlidesEditor` is a named command with a payload object. Sections of the editor register
// their commands with `registerCommand`; a later registration of the same name replaces the
// earlier one.

import { warnUnhandled } from './host.js';

const commands = new Map();
const preludes = [];

// `fn` runs before every command (the history settles what the last edit left to check).
export function beforeEveryCommand(fn) {
  if (typeof fn === 'function' && !preludes.includes(fn)) preludes.push(fn);
}

export function registerCommand(name, handler) {
  if (typeof name !== 'string' || !name || typeof handler !== 'function') {
    throw new TypeError('An editor command needs a name and a function.');
  }
  commands.set(name, handler);
  names = null;
}

export const hasCommand = (name) => commands.has(name);
// The same list (one frozen array) until a command is registered: listeners compare it cheaply.
let names = null;
export const commandNames = () => (names ||= Object.freeze([...commands.keys()]));

// Runs the command and answers its result; an unknown name (compared exactly) does nothing and
// answers nothing.
export async function execute(command, payload = {}) {
  const handler = typeof command === 'string' ? commands.get(command) : undefined;
  if (!handler) {
    warnUnhandled('command', String(command));
    return undefined;
  }
  const given = payload && typeof payload === 'object' && !Array.isArray(payload) ? payload : {};
  for (const fn of preludes) fn();
  return handler(given);
}

export { execute as handleDesktopMenuCommand };
