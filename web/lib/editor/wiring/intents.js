// Suite intents for this application: an open request naming a project path opens it with the
// open-from-path flow; pending intents are taken once when the page binds its listeners.
import { logWarning, suite } from '../host.js';
import { openProjectPath } from '../project-flows.js';

export const APP_ID = 'veska-orvane';

const isRecord = (value) => Boolean(value) && typeof value === 'object' && !Array.isArray(value);

// The path an intent asks to open, or ''.
export function intentOpenPath(intent) {
  if (!isRecord(intent) || intent.action !== 'open' || intent.targetApp !== APP_ID) return '';
  const resource = isRecord(intent.resource) ? intent.resource : {};
  if (typeof resource.webPayloadKey === 'string' && resource.webPayloadKey) return '';
  return typeof resource.path === 'string' ? resource.path.trim() : '';
}

export function handleSuiteIntent(intent, open = openProjectPath) {
  const path = intentOpenPath(intent);
  if (!path) return false;
  Promise.resolve(open(path)).catch((error) => logWarning('[Veska Orvane] open request failed:', error));
  return true;
}

let bound = false;

export function bindSuiteIntents(services = suite()) {
  const intents = services?.intents;
  if (bound || !intents || typeof intents.on !== 'function') return;
  bound = true;
  intents.on((intent) => handleSuiteIntent(intent));
  if (typeof intents.consumePending === 'function') {
    Promise.resolve(intents.consumePending()).catch((error) => logWarning('[Veska Orvane] pending requests unavailable:', error));
  }
}
