// Small editor commands that belong to no other section: the text-frame lock, full screen, the
// presenter view and the About dialog. Each is registered only while its name is free, so a
// fuller implementation elsewhere wins; the presenter view only where the host can open one, so
// that its ribbon button is disabled (with a tooltip saying so) everywhere else.
import { hasCommand, registerCommand } from '../commands.js';
import { bridge, editorGlobal, logError, logWarning } from '../host.js';
import { selectedObject } from '../interaction/selection.js';
import { commitAndRender } from '../objects/scope.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { t } from '../i18n.js';
import { deepCopy } from '../../model/util.js';
import { showToast } from '../toast.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';

const isRecord = (value) => Boolean(value) && typeof value === 'object' && !Array.isArray(value);

// The selected object's `locked` flag inverted, when it is a text frame.
export function toggleTextFrameLock() {
  const object = selectedObject();
  if (!object || object.type !== 'text') return false;
  object.locked = !object.locked;
  commitAndRender();
  notifyRibbonState();
  return true;
}

// Full screen through the bridge: false when the bridge cannot say whether the window is full
// screen; otherwise the state is flipped where the bridge offers the member.
// Without a desktop window (a browser), the page itself goes full screen; a browser that refuses
// leaves the state as it was.
async function toggleDocumentFullScreen(doc = editorGlobal().document) {
  const root = doc?.documentElement;
  if (!root || typeof root.requestFullscreen !== 'function') return false;
  try {
    if (doc.fullscreenElement) await doc.exitFullscreen();
    else await root.requestFullscreen();
  } catch (error) {
    logWarning('[Veska Orvane] the browser refused full screen:', error);
    return false;
  }
  state.desktopFullscreenActive = Boolean(doc.fullscreenElement);
  notifyRibbonState();
  return true;
}

export async function toggleFullScreen(host = bridge()) {
  if (!host || typeof host.isFullscreen !== 'function') return toggleDocumentFullScreen();
  let current = false;
  try {
    current = Boolean(await host.isFullscreen());
  } catch (error) {
    logError('[Veska Orvane] full-screen state unavailable:', error);
    return false;
  }
  const next = !current;
  try {
    if (typeof host.setFullscreen === 'function') await host.setFullscreen(next);
    else if (next && typeof host.enterFullscreen === 'function') await host.enterFullscreen();
    else if (!next && typeof host.exitFullscreen === 'function') await host.exitFullscreen();
  } catch (error) {
    logError('[Veska Orvane] full screen could not be changed:', error);
  }
  state.desktopFullscreenActive = next;
  notifyRibbonState();
  return true;
}

// The presentation handed to the presenter view: from the current slide (the stored start slide
// when there is none), without loading screen, start screen or automatic full screen (the
// presenter's window is not the audience's).
export function presenterCopy(project, currentSlideId) {
  const copy = deepCopy(project);
  const settings = isRecord(copy.settings) ? copy.settings : {};
  copy.settings = settings;
  if (currentSlideId) settings.startSlideId = currentSlideId;
  settings.startup = { ...(isRecord(settings.startup) ? settings.startup : {}), showLoading: false, showStartScreen: false, autoFullscreen: false };
  return copy;
}

// The presenter view, where the host offers one (the desktop host does not).
export async function openPresenterView(host = bridge()) {
  if (!host || typeof host.openPresenterView !== 'function' || !state.project) return false;
  runCanvasHooks('edit:finish');
  const project = presenterCopy(state.project, state.currentSlideId);
  const title = String(state.project.metadata?.title ?? '').trim() || 'Veska Orvane';
  let opened = false;
  try {
    opened = (await host.openPresenterView(project, title)) !== false;
  } catch (error) {
    logError('[Veska Orvane] presenter view could not be opened:', error);
  }
  if (!opened) showToast(t('presenterViewUnavailable'), 'error');
  return opened;
}

export function openAboutDialog(global = editorGlobal()) {
  const about = global.VeskaAbout;
  if (about && typeof about.open === 'function') {
    about.open();
    return true;
  }
  global.document?.dispatchEvent?.(new global.CustomEvent('veska:about'));
  return true;
}

export const WIRING_COMMANDS = Object.freeze({
  'text-frame-lock': () => toggleTextFrameLock(),
  'full-screen': () => toggleFullScreen(),
  'presenter-view': () => openPresenterView(),
  'file-about': () => openAboutDialog(),
});

export function registerWiringCommands() {
  const presenter = typeof bridge()?.openPresenterView === 'function';
  for (const [name, handler] of Object.entries(WIRING_COMMANDS)) {
    if (name === 'presenter-view' && !presenter) continue;
    if (!hasCommand(name)) registerCommand(name, handler);
  }
}
