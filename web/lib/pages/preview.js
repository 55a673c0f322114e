// The fullscreen preview window's page: its small desktop object over the preview commands, and the
// page that pulls the presentation once, plays it and closes the window on Escape.
import { afterFrames, callDesktop, messageOf, PRODUCT_NAME, runtime, setHidden } from './common.js';

// The preview window's `veskaDesktop`, over the shell wrapper of platform/shell.js.
export function createPreviewDesktop(shell) {
  return Object.freeze({
    getPreviewData: () => shell.invoke('preview_payload', {}),
    isFullscreen: () => shell.invoke('control_preview', { action: 'fullscreen' }),
    enterFullscreen: () => shell.invoke('control_preview', { action: 'enter' }),
    exitFullscreen: () => shell.invoke('control_preview', { action: 'exit' }),
    closeWindow: () => shell.invoke('control_preview', { action: 'close' }),
  });
}

// The text shown for a failure: its message, a bare refusal text as it is, else the fallback.
export function previewFailureText(error) {
  const message = messageOf(error, '');
  if (message) return message;
  if (typeof error === 'string' && error) return error;
  return 'Unable to open preview.';
}

export function previewTitle(payload) {
  const name = (typeof payload?.title === 'string' && payload.title) || payload?.project?.metadata?.title || 'Preview';
  return `${name} — ${PRODUCT_NAME}`;
}

export function startPreviewPage({ global = globalThis } = {}) {
  const doc = global.document;
  const host = doc.getElementById('previewWindowHost');
  const errorBox = doc.getElementById('previewWindowError');
  let player = null;

  const close = () => callDesktop(global, 'closeWindow').catch((error) => global.console?.warn?.('Preview window could not be closed:', error));

  // Escape closes the window whatever has the focus, before the player or a slide's field sees it.
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    close();
  }, true);

  const destroy = () => {
    if (!player) return;
    const old = player;
    player = null;
    try { old.destroy(); } catch { /* the page is going */ }
  };
  global.addEventListener('beforeunload', destroy);
  global.addEventListener('pagehide', destroy);

  async function open() {
    const payload = await callDesktop(global, 'getPreviewData');
    if (!payload || !payload.project) throw new Error('Preview data is unavailable.');
    doc.title = previewTitle(payload);
    player = runtime(global).mount(host, payload.project, {
      respectViewerSizing: false,
      customVideoPlayer: true,
      onCloseWindow: close,
    });
    await afterFrames(global, 2);
    if (!player) return;
    player.refreshLayout();
    const root = host.querySelector('.veska-runtime');
    if (root) root.focus({ preventScroll: true });
  }

  const ready = open().catch((error) => {
    errorBox.textContent = previewFailureText(error);
    setHidden(errorBox, false);
  });
  return { ready, player: () => player };
}
