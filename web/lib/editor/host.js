// The editor's view of the page's other modules: the host object (`veskaDesktop`), the platform
// facade, the suite services, the authorship journal and the settings module. Node tests point
// it at a fake global with `setEditorGlobal`.

let current = globalThis;

export function setEditorGlobal(global) {
  current = global || globalThis;
}

export const editorGlobal = () => current;
export const bridge = () => current.veskaDesktop || null;
export const platform = () => current.VeskaPlatform || null;
export const suite = () => current.VeskaSuite || null;
export const journal = () => current.VeskaAuthorshipJournal || null;
export const settingsModule = () => current.VeskaSettings || null;
export const pageDocument = () => current.document || null;

export function logWarning(...args) {
  current.console?.warn?.(...args);
}

// Development builds of the pages (the page build's default) set this at bundle time; page modules
// run directly (Node tests) and release builds do not.
export const DEVELOPMENT = globalThis.VESKA_DEVELOPMENT_BUILD === true;

const warnedOnce = new Set();

// In development builds, a warning that a control or section ran something nobody carries out
// (once per name): such a control does nothing for its user.
// Every such run is also kept in `__veskaUnhandledRuns` of the page ({kind, name}, in order, the
// last 500), so a test that walks the controls can name the one that ran it.
// Runs before the editor is shown are not counted: its sections register their hooks as it starts.
export function warnUnhandled(kind, name) {
  if (!DEVELOPMENT) return;
  if (current.document?.documentElement?.hasAttribute?.('data-veska-editor-shown') === false) return;
  if (!Array.isArray(current.__veskaUnhandledRuns)) {
    try { Object.defineProperty(current, '__veskaUnhandledRuns', { value: [], configurable: true }); } catch { return; }
  }
  const runs = current.__veskaUnhandledRuns;
  runs.push({ kind, name });
  if (runs.length > 500) runs.splice(0, runs.length - 500);
  if (warnedOnce.has(`${kind}:${name}`)) return;
  warnedOnce.add(`${kind}:${name}`);
  logWarning(`[Veska Orvane] ${kind} "${name}" ran with nothing registered: it does nothing.`);
}

export function logError(...args) {
  current.console?.error?.(...args);
}

// The text of a failure as the user is shown it: a native refusal arrives as the text itself,
// page modules throw errors with a message.
export function errorText(error) {
  if (typeof error === 'string') return error;
  if (error && typeof error.message === 'string') return error.message;
  return '';
}

// Calls `name` on `object` when it is a function; answers `fallback` otherwise.
export function callIf(object, name, args = [], fallback = undefined) {
  if (object && typeof object[name] === 'function') return object[name](...args);
  return fallback;
}

// A named point on the page's performance timeline (phases of loading and drawing, read by the
// benchmarks); nothing where the page has no timeline.
export function markPerformance(name) {
  try { current.performance?.mark?.(name); } catch { /* no timeline */ }
}
