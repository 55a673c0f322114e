// Colour values of the document: hex normalisation, paint colours, the palette and blend modes.
import { modelText } from './i18n.js';
import { isPlainObject, makeId, trimmed } from './util.js';

export const DEFAULT_PROJECT_COLOR = '#f5840b';

export function normalizeHexColor(value, fallback = DEFAULT_PROJECT_COLOR) {
  if (typeof value !== 'string') return fallback;
  const v = value.trim();
  if (/^#[0-9a-f]{6}$/i.test(v)) return v.toLowerCase();
  if (/^#[0-9a-f]{3}$/i.test(v)) return `#${v[1]}${v[1]}${v[2]}${v[2]}${v[3]}${v[3]}`.toLowerCase();
  return fallback;
}

export function normalizePaintColor(value, fallback) {
  if (typeof value === 'string' && value.trim().toLowerCase() === 'transparent') return 'transparent';
  return normalizeHexColor(value, fallback);
}

export const BLEND_MODES = Object.freeze([
  'normal', 'multiply', 'screen', 'overlay', 'darken', 'lighten', 'color-dodge', 'color-burn', 'hard-light',
  'soft-light', 'difference', 'exclusion', 'hue', 'saturation', 'color', 'luminosity',
]);

export function normalizeBlendMode(value) {
  return BLEND_MODES.includes(value) ? value : 'normal';
}

export const PALETTE_LIMIT = 24;

export function defaultProjectPalette(projectColor = DEFAULT_PROJECT_COLOR) {
  return [
    { id: 'palette-primary', name: modelText('palettePrimary'), color: projectColor },
    { id: 'palette-text', name: modelText('paletteText'), color: '#17202a' },
    { id: 'palette-surface', name: modelText('paletteSurface'), color: '#ffffff' },
    { id: 'palette-muted', name: modelText('paletteMuted'), color: '#667085' },
    { id: 'palette-accent', name: modelText('paletteAccent'), color: '#d98324' },
  ];
}

export function normalizeProjectPalette(raw, projectColor = DEFAULT_PROJECT_COLOR) {
  const entries = Array.isArray(raw) ? raw.filter(isPlainObject).slice(0, PALETTE_LIMIT) : [];
  if (!entries.length) return defaultProjectPalette(projectColor);
  const used = new Set();
  return entries.map((entry, index) => {
    let id = trimmed(entry.id) || `palette-${index + 1}`;
    if (used.has(id)) id = makeId('palette');
    used.add(id);
    const name = trimmed(entry.name) || modelText('paletteColorDefault', { n: index + 1 });
    return { ...entry, id, name, color: normalizeHexColor(entry.color, projectColor) };
  });
}
