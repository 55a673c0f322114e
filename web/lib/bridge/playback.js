// The editor's full-window playback overlay for a recorded presentation. The viewer page in
// its frame takes the presentation from `VeskaOrvaneEmbeddedPlayback` on this page.

const OVERLAY_ID = 'veskaSynchronizedPlayback';
const VIEWER_URL = '../viewer/index.html?playback=1&embedded=1';

function label(global, key, fallback) {
  const i18n = global.VeskaI18n;
  if (i18n && typeof i18n.t === 'function') {
    const text = i18n.t(key, fallback);
    if (text) return String(text);
  }
  return fallback;
}

export function openPlaybackOverlay(global, { project, recording, blob, startAtMs }) {
  const doc = global.document;
  doc.querySelector(`#${OVERLAY_ID} [data-close-synchronized-playback]`)?.click();

  const overlay = doc.createElement('div');
  overlay.id = OVERLAY_ID;
  overlay.setAttribute('role', 'dialog');
  overlay.setAttribute('aria-modal', 'true');
  overlay.setAttribute('aria-label', 'Play recorded presentation');
  overlay.style.cssText = 'position:fixed;inset:0;z-index:2147483600;display:flex;flex-direction:column;'
    + 'gap:8px;padding:16px;box-sizing:border-box;background:rgba(9,14,23,.92);';

  const bar = doc.createElement('div');
  bar.style.cssText = 'display:flex;align-items:center;justify-content:space-between;color:#fff;';
  const title = doc.createElement('strong');
  title.textContent = label(global, 'playRecording', 'Play recording');
  const closeButton = doc.createElement('button');
  closeButton.type = 'button';
  closeButton.textContent = '\u2715';
  closeButton.setAttribute('aria-label', 'Close recording playback');
  closeButton.setAttribute('data-close-synchronized-playback', '');
  bar.append(title, closeButton);

  const frame = doc.createElement('iframe');
  frame.title = 'Recorded presentation and camera playback';
  frame.setAttribute('allow', 'autoplay');
  frame.style.cssText = 'flex:1;width:100%;border:0;background:#000;';
  overlay.append(bar, frame);

  const sourceUrl = global.URL.createObjectURL(blob);
  const handoff = {
    payload: {
      project,
      recording: {
        ...(recording && typeof recording === 'object' ? recording : {}),
        sourceUrl,
        startAtMs: Number(startAtMs) || 0,
        size: blob.size,
      },
    },
    close,
    overlay,
  };

  function onKey(event) {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    close();
  }

  function close() {
    if (global.VeskaOrvaneEmbeddedPlayback === handoff) delete global.VeskaOrvaneEmbeddedPlayback;
    frame.src = 'about:blank';
    overlay.remove();
    global.URL.revokeObjectURL(sourceUrl);
    global.removeEventListener('keydown', onKey, true);
  }

  closeButton.addEventListener('click', close);
  global.addEventListener('keydown', onKey, true);
  global.VeskaOrvaneEmbeddedPlayback = handoff;
  doc.body.appendChild(overlay);
  frame.src = VIEWER_URL;
  closeButton.focus();
  return true;
}
