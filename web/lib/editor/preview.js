// Previewing the presentation: in the desktop program a fullscreen preview window, elsewhere (or
// when the window cannot be opened) the player mounted in the page's preview layer.
import { deepCopy } from '../model/util.js';
import { registerCommand } from './commands.js';
import { bridge, editorGlobal, logWarning } from './host.js';
import { t, tf } from './i18n.js';
import { focusLater } from './overlays.js';
import { $, state } from './state.js';
import { slidePlayer } from '../ui/served-script.js';

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// The copy the player gets: navigation and start-up settings of a presentation run, starting at
// the current slide or at the first one.
export function previewCopy(project, currentSlideId, fromCurrent) {
  const copy = deepCopy(project);
  const settings = isObject(copy.settings) ? copy.settings : {};
  copy.settings = settings;
  settings.navigation = {
    ...(isObject(settings.navigation) ? settings.navigation : {}),
    show: false, showCounter: false, keyboard: true, clickAdvance: true, hideCursor: true, cursorIdleSeconds: 3,
  };
  settings.startup = { ...(isObject(settings.startup) ? settings.startup : {}), autoFullscreen: true };
  const slides = Array.isArray(copy.slides) ? copy.slides : [];
  settings.startSlideId = fromCurrent ? currentSlideId : (slides[0]?.id ?? '');
  return copy;
}

export function previewTitle(project, currentSlideId, fromCurrent, translate = t, format = tf) {
  const title = String(project?.metadata?.title ?? project?.title ?? '').trim() || translate('preview');
  if (!fromCurrent) return title;
  const slides = Array.isArray(project?.slides) ? project.slides : [];
  const index = slides.findIndex((slide) => slide?.id === currentSlideId);
  const slide = index >= 0 ? slides[index] : slides[0];
  const name = String(slide?.name ?? '').trim();
  const number = format('pageNumber', { n: index >= 0 ? index + 1 : 1 });
  // A slide still called by its number (the default name) is not named twice.
  return `${title} — ${number}${name && name !== number ? ` · ${name}` : ''}`;
}

export async function previewProject({ fromCurrent = false } = {}) {
  const project = state.project;
  if (!project || !Array.isArray(project.slides) || project.slides.length === 0) return false;
  const current = fromCurrent === true;
  const copy = previewCopy(project, state.currentSlideId, current);
  const title = previewTitle(project, state.currentSlideId, current);
  const host = bridge();
  if (host && typeof host.openPreviewWindow === 'function') {
    try {
      if (await host.openPreviewWindow(copy, title)) return true;
    } catch (error) {
      logWarning('[Veska Orvane] preview window unavailable:', error);
    }
  }
  return openInPagePreview(copy);
}

async function openInPagePreview(copy) {
  const global = editorGlobal();
  const modal = $('previewModal');
  const host = $('previewHost');
  if (!modal || !host) return false;
  closePreview();
  modal.hidden = false;
  modal.classList.remove('hidden');
  Object.assign(modal.style, { position: 'fixed', inset: '0', background: '#111820', zIndex: '10000' });
  Object.assign(host.style, { position: 'absolute', inset: '0', background: '#0b0f14' });
  // The request is answered later: closing before then leaves full screen once it was granted.
  // Asked before the player is loaded (its first use loads its script), while the click that
  // asked for the preview still allows it.
  fullscreenRequest = Promise.resolve(modal.requestFullscreen?.()).catch(() => {});
  let runtime;
  try {
    runtime = await slidePlayer(global);
  } catch (error) {
    logWarning('[Veska Orvane] the slide player could not be loaded:', error);
    closePreview();
    return false;
  }
  // Closed, or opened again, while the player was loading.
  if (modal.hidden || state.runtimePreview) return true;
  state.runtimePreview = runtime.mount(host, copy, {
    respectViewerSizing: false, customVideoPlayer: true, onClose: () => closePreview(),
  });
  const playerRoot = () => host.querySelector('.veska-runtime');
  global.requestAnimationFrame?.(() => global.requestAnimationFrame?.(() => state.runtimePreview?.refreshLayout?.()));
  playerRoot()?.focus?.({ preventScroll: true });
  if (!modal.__veskaPreviewKeys) {
    modal.__veskaPreviewKeys = true;
    // While the preview shows, the editor's shortcuts are off: Escape closes it, every other key
    // goes to the player (which has the focus) and stops at the preview before the page sees it.
    global.document.addEventListener('keydown', (event) => {
      if (!state.runtimePreview) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        closePreview();
        return;
      }
      if (modal.contains(event.target)) return;
      event.stopPropagation();
      playerRoot()?.focus?.({ preventScroll: true });
    }, true);
    modal.addEventListener('keydown', (event) => {
      if (state.runtimePreview) event.stopPropagation();
    });
  }
  return true;
}

// The preview's request for full screen, while it may still be pending.
let fullscreenRequest = null;

// Leaves full screen if the preview layer holds it, once its request was answered; settles when
// the page is out of full screen (until then the rest of the page takes no focus).
async function leavePreviewFullscreen(doc, modal) {
  const request = fullscreenRequest;
  fullscreenRequest = null;
  if (request) await request;
  if (!doc?.fullscreenElement || doc.fullscreenElement !== modal || !modal.hidden) return;
  try {
    await doc.exitFullscreen?.();
  } catch { /* left already */ }
}

export function closePreview() {
  const global = editorGlobal();
  if (state.runtimePreview) {
    try {
      state.runtimePreview.destroy?.();
    } catch (error) {
      logWarning('[Veska Orvane] preview could not be closed cleanly:', error);
    }
    state.runtimePreview = null;
  }
  const modal = $('previewModal');
  if (modal) {
    modal.hidden = true;
    modal.classList.add('hidden');
  }
  const left = leavePreviewFullscreen(global.document, modal);
  // Once out of full screen, the keyboard goes back to the slide canvas (a Tab stop), unless the
  // user turned elsewhere or the preview opened again meanwhile.
  focusLater(() => $('canvas'), { after: left });
}

export function registerPreviewCommands() {
  registerCommand('preview', (payload = {}) => previewProject({ fromCurrent: payload?.fromCurrent === true }));
}
