// Suite intents for this application: an open request carrying a hand-off payload opens that
// payload, one naming a project path opens it with the open-from-path flow; pending intents are
// taken once when the page binds its listeners.
import { logWarning, suite } from '../host.js';
import { openProjectPath, openProjectWebPayload } from '../project-flows.js';

export const APP_ID = 'veska-orvane';

const isRecord = (value) => Boolean(value) && typeof value === 'object' && !Array.isArray(value);

// What an intent asks to open: {payloadKey, persistent} for a hand-off payload, {path} for a
// project path, or null.
export function intentOpenTarget(intent) {
  if (!isRecord(intent) || intent.action !== 'open' || intent.targetApp !== APP_ID) return null;
  const resource = isRecord(intent.resource) ? intent.resource : {};
  if (typeof resource.webPayloadKey === 'string' && resource.webPayloadKey.trim()) {
    return { payloadKey: resource.webPayloadKey.trim(), persistent: resource.webPayloadPersistent === true };
  }
  const path = typeof resource.path === 'string' ? resource.path.trim() : '';
  return path ? { path } : null;
}

export function handleSuiteIntent(intent, { open = openProjectPath, openPayload = openProjectWebPayload } = {}) {
  const target = intentOpenTarget(intent);
  if (!target) return false;
  const opening = target.payloadKey ? openPayload(target.payloadKey, target.persistent) : open(target.path);
  Promise.resolve(opening).catch((error) => logWarning('[Veska Orvane] open request failed:', error));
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
