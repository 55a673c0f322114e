// Colour parsing and the WCAG contrast ratio.

const clamp01 = (value) => Math.min(1, Math.max(0, value));

export function parseColor(text) {
  const value = String(text ?? '').trim().toLowerCase();
  if (!value || value === 'transparent') return null;
  const hex = /^#([0-9a-f]{3,8})$/.exec(value);
  if (hex) {
    let digits = hex[1];
    if (digits.length === 3 || digits.length === 4) digits = [...digits].map((c) => c + c).join('');
    if (digits.length !== 6 && digits.length !== 8) return null;
    const part = (i) => parseInt(digits.slice(i, i + 2), 16);
    return { r: part(0), g: part(2), b: part(4), a: digits.length === 8 ? part(6) / 255 : 1 };
  }
  const rgb = /^rgba?\(\s*([-+]?[\d.]+)\s*,\s*([-+]?[\d.]+)\s*,\s*([-+]?[\d.]+)\s*(?:,\s*([-+]?[\d.]+)\s*)?\)$/.exec(value);
  if (rgb) {
    const numbers = rgb.slice(1, 4).map(Number);
    if (numbers.some((n) => !Number.isFinite(n))) return null;
    const alpha = rgb[4] === undefined ? 1 : Number(rgb[4]);
    if (!Number.isFinite(alpha)) return null;
    const [r, g, b] = numbers.map((n) => Math.min(255, Math.max(0, n)));
    return { r, g, b, a: clamp01(alpha) };
  }
  return null;
}

const over = (top, bottom) => ({
  r: top.r * top.a + bottom.r * (1 - top.a),
  g: top.g * top.a + bottom.g * (1 - top.a),
  b: top.b * top.a + bottom.b * (1 - top.a),
  a: 1,
});

const linear = (channel) => {
  const c = channel / 255;
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
};

export const relativeLuminance = (color) => 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);

// The ratio of two colours (texts or parsed records); null when either cannot be read.
export function contrastRatio(foreground, background) {
  const fg = typeof foreground === 'string' ? parseColor(foreground) : foreground;
  const bg = typeof background === 'string' ? parseColor(background) : background;
  if (!fg || !bg) return null;
  const base = over(bg, { r: 255, g: 255, b: 255, a: 1 });
  const text = over(fg, base);
  const a = relativeLuminance(text);
  const b = relativeLuminance(base);
  return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
}

// Large text is 24 px, or 18.67 px in bold; it needs 3:1, other text 4.5:1.
export function requiredContrast(fontSize, fontWeight) {
  const size = Number(fontSize) || 0;
  const weight = Number(fontWeight) || (String(fontWeight).toLowerCase() === 'bold' ? 700 : 400);
  return size >= 24 || (size >= 18.67 && weight >= 700) ? 3 : 4.5;
}
