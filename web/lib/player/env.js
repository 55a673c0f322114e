// The page modules the player uses when the page has loaded them, looked up on every use (the player
// script may load before or after them): the language loader, icons, charts, the presentation core,
// linked text, text on paths, text wrap, accessibility and the platform facade. Nothing here touches
// the page at import time.

const g = globalThis;

export function presentationCore() {
  return g.VeskaPresentationCore || null;
}

export function chartsLibrary() {
  return g.VeskaCharts || null;
}

export function graphicsLibrary() {
  return g.VeskaGraphics || null;
}

export function textFlowLibrary() {
  return g.VeskaDtpTextFlow || null;
}

export function textPathLibrary() {
  return g.VeskaDtpTextPath || null;
}

export function textWrapLibrary() {
  return g.VeskaTextWrapGeometry || null;
}

export function accessibilityLibrary() {
  return g.VeskaAccessibility || null;
}

export function platformFacade() {
  return g.VeskaPlatform || null;
}

function fill(template, vars) {
  return String(template).replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name) => (
    vars && Object.prototype.hasOwnProperty.call(vars, name) && vars[name] !== undefined && vars[name] !== null
      ? String(vars[name]) : whole));
}

// Catalogue text of a key; the fallback (by default the key itself) when the lookup has none.
export function rt(key, fallback = key) {
  const i18n = g.VeskaI18n;
  if (i18n && typeof i18n.t === 'function') {
    try {
      const value = i18n.t(key, fallback);
      if (typeof value === 'string' && value) return value;
    } catch { /* the fallback below */ }
  }
  return fallback;
}

export function rtf(key, vars, fallback = key) {
  return fill(rt(key, fallback), vars);
}

// The markup of an outline icon of the page's icon library, or nothing without one.
export function icon(name) {
  const icons = g.VeskaIcons;
  if (!icons || typeof icons.svg !== 'function') return '';
  try { return String(icons.svg(name) || ''); } catch { return ''; }
}

export function warn(message, ...details) {
  if (g.console && typeof g.console.warn === 'function') g.console.warn(`Veska Orvane runtime: ${message}`, ...details);
}

export function logError(message, ...details) {
  if (g.console && typeof g.console.error === 'function') g.console.error(`Veska Orvane runtime: ${message}`, ...details);
}

// The 16 by 16 play or pause drawing of the media controls, filled with the current colour.
export function audioTransportIcon(kind) {
  const pause = kind === 'pause';
  const body = pause
    ? '<rect x="3.25" y="2.5" width="3.5" height="11" rx="0.7"/><rect x="9.25" y="2.5" width="3.5" height="11" rx="0.7"/>'
    : '<path d="M4.5 2.9c0-.8.9-1.3 1.6-.9l7.2 4.3c.7.4.7 1.4 0 1.8l-7.2 4.3c-.7.4-1.6-.1-1.6-.9z"/>';
  return `<svg class="audio-transport-icon audio-transport-icon-${pause ? 'pause' : 'play'}" viewBox="0 0 16 16" width="16" height="16"`
    + ` fill="currentColor" aria-hidden="true" focusable="false">${body}</svg>`;
}
