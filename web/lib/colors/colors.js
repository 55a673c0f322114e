// Colour arithmetic shared by the colour picker, the chart palettes and the effect styles.
// Colours travel as text: '#' followed by six lower-case hex digits.

export const STANDARD = Object.freeze([
  '#000000', '#ffffff', '#d9d9d9', '#bfbfbf', '#a6a6a6', '#808080', '#595959', '#404040', '#262626', '#0d0d0d',
  '#ff0000', '#c00000', '#7030a0', '#ff6600', '#ffff00', '#92d050', '#00b050', '#00b0f0', '#0070c0', '#002060',
]);

export const DEFAULT_THEME = Object.freeze([
  '#ffffff', '#000000', '#7f7f7f', '#d9e2f3', '#f59e0b', '#4472c4', '#70ad47', '#ffc000', '#ed7d31', '#5b9bd5',
]);

const DEFAULT_ACCENT = '#f59e0b';
const HEX6 = /^#[0-9a-f]{6}$/i;

// Strict form used by stored style and chart fields: exactly '#' and six hex digits (any case).
export function strictHex(value) {
  return typeof value === 'string' && HEX6.test(value) ? value.toLowerCase() : null;
}

function clampNumber(value, min, max) {
  const n = Number(value);
  const v = Number.isFinite(n) ? n : 0;
  return Math.min(max, Math.max(min, v));
}

export function normalizeHex(value, fallback = null) {
  if (typeof value !== 'string') return fallback;
  let text = value.trim();
  if (text.startsWith('#')) text = text.slice(1);
  if (/^[0-9a-f]{3}$/i.test(text)) text = text.split('').map((c) => c + c).join('');
  if (!/^[0-9a-f]{6}$/i.test(text)) return fallback;
  return `#${text.toLowerCase()}`;
}

export function hexToRgb(value) {
  const hex = normalizeHex(value);
  if (!hex) return null;
  return {
    r: parseInt(hex.slice(1, 3), 16),
    g: parseInt(hex.slice(3, 5), 16),
    b: parseInt(hex.slice(5, 7), 16),
  };
}

export function rgbToHex(r, g, b) {
  const part = (v) => Math.round(clampNumber(v, 0, 255)).toString(16).padStart(2, '0');
  return `#${part(r)}${part(g)}${part(b)}`;
}

export function rgbToHsv(r, g, b) {
  const rr = clampNumber(r, 0, 255) / 255;
  const gg = clampNumber(g, 0, 255) / 255;
  const bb = clampNumber(b, 0, 255) / 255;
  const max = Math.max(rr, gg, bb);
  const min = Math.min(rr, gg, bb);
  const d = max - min;
  let h = 0;
  if (d > 0) {
    if (max === rr) h = 60 * (((gg - bb) / d) % 6);
    else if (max === gg) h = 60 * ((bb - rr) / d + 2);
    else h = 60 * ((rr - gg) / d + 4);
  }
  if (h < 0) h += 360;
  return { h, s: max === 0 ? 0 : (d / max) * 100, v: max * 100 };
}

export function hsvToRgb(h, s, v) {
  const hue = ((clampNumber(h, -Infinity, Infinity) % 360) + 360) % 360;
  const sat = clampNumber(s, 0, 100) / 100;
  const val = clampNumber(v, 0, 100) / 100;
  const c = val * sat;
  const x = c * (1 - Math.abs(((hue / 60) % 2) - 1));
  const m = val - c;
  const sector = Math.floor(hue / 60);
  const [r, g, b] = [
    [c, x, 0], [x, c, 0], [0, c, x], [0, x, c], [x, 0, c], [c, 0, x],
  ][sector] || [c, x, 0];
  return { r: (r + m) * 255, g: (g + m) * 255, b: (b + m) * 255 };
}

export function hexToHsv01(value, fallback = DEFAULT_ACCENT) {
  const rgb = hexToRgb(value) || hexToRgb(fallback) || hexToRgb(DEFAULT_ACCENT);
  const hsv = rgbToHsv(rgb.r, rgb.g, rgb.b);
  return { h: hsv.h, s: hsv.s / 100, v: hsv.v / 100 };
}

export function hsv01ToHex(h, s, v) {
  const rgb = hsvToRgb(h, clampNumber(s, 0, 1) * 100, clampNumber(v, 0, 1) * 100);
  return rgbToHex(rgb.r, rgb.g, rgb.b);
}

export function mix(a, b, t = 0.5) {
  const ca = hexToRgb(a);
  const cb = hexToRgb(b);
  if (!ca || !cb) return normalizeHex(a) || normalizeHex(b) || '#000000';
  const k = clampNumber(t, 0, 1);
  const lerp = (x, y) => Math.round(x + (y - x) * k);
  return rgbToHex(lerp(ca.r, cb.r), lerp(ca.g, cb.g), lerp(ca.b, cb.b));
}

const WHITE_COLUMN = ['#f2f2f2', '#d9d9d9', '#bfbfbf', '#a6a6a6', '#7f7f7f'];
const BLACK_COLUMN = ['#262626', '#404040', '#595959', '#7f7f7f', '#a6a6a6'];

function themeBases(baseOrAccent) {
  if (Array.isArray(baseOrAccent)) {
    return DEFAULT_THEME.map((fallback, i) => normalizeHex(baseOrAccent[i]) || fallback);
  }
  const bases = DEFAULT_THEME.slice();
  bases[4] = normalizeHex(baseOrAccent) || DEFAULT_ACCENT;
  return bases;
}

export function themeColumns(baseOrAccent) {
  return themeBases(baseOrAccent).map((base, i) => {
    if (i === 0) return [base, ...WHITE_COLUMN];
    if (i === 1) return [base, ...BLACK_COLUMN];
    return [
      mix(base, '#ffffff', 0.82), mix(base, '#ffffff', 0.62), mix(base, '#ffffff', 0.38),
      base,
      mix(base, '#000000', 0.22), mix(base, '#000000', 0.42),
    ];
  });
}
