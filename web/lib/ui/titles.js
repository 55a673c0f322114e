// Window titles of document windows and the About window's options.

export function documentWindowTitle({ title, appName, dirty, recovered, readOnly, saving } = {}) {
  const name = String(title ?? '').trim() || 'Untitled';
  let label = (dirty ? '• ' : '') + name;
  const app = String(appName ?? '').trim();
  if (app) label += ` — ${app}`;
  if (saving) label += ' — Saving…';
  if (recovered) label += ' — Recovered';
  if (readOnly) label += ' — Read-only';
  return label;
}

export function aboutWindowOptions(overrides = {}) {
  return Object.freeze({
    width: 480, height: 520, minWidth: 480, minHeight: 520, maxWidth: 480, maxHeight: 520,
    resizable: false, maximizable: false, fullscreenable: false,
    ...(overrides && typeof overrides === 'object' ? overrides : {}),
  });
}
