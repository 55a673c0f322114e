// Names and sizes shared by the export glue and the Export dialog: slide size clamping, page
// size in millimetres, image archive entry names, suggested file titles and the output-size
// limits of the native slide-image command.

export const MIN_SLIDE_PX = 72;
export const MAX_SLIDE_PX = 7680;
export const DEFAULT_SLIDE_WIDTH = 1280;
export const DEFAULT_SLIDE_HEIGHT = 720;
export const MAX_IMAGE_SIDE = 16383;
export const MAX_IMAGE_PIXELS = 64000000;
export const MIN_IMAGE_PERCENT = 25;
export const MAX_IMAGE_PERCENT = 300;

// One slide dimension in CSS pixels: a positive number, else the default; clamped and rounded.
export function clampSlideDimension(value, fallback) {
  const number = Number(value);
  const px = Number.isFinite(number) && number !== 0 ? number : fallback;
  return Math.round(Math.min(MAX_SLIDE_PX, Math.max(MIN_SLIDE_PX, px)));
}

export function slideSize(project) {
  const settings = project?.settings || {};
  return {
    width: clampSlideDimension(settings.width, DEFAULT_SLIDE_WIDTH),
    height: clampSlideDimension(settings.height, DEFAULT_SLIDE_HEIGHT),
  };
}

// CSS pixels at 96 per inch in millimetres, not rounded (1280 px is 338.6666666666667 mm).
export const pxToMm = (px) => (px * 25.4) / 96;

// A slide name fit for a file name inside an archive: control characters and the characters
// that file systems refuse become "_", trimmed, "Slide" when empty, at most 100 characters.
export function cleanSlideName(name) {
  const raw = typeof name === 'string' && name ? name : 'Slide';
  // eslint-disable-next-line no-control-regex
  const cleaned = raw.replace(/[\u0000-\u001f<>:"/\\|?*]/g, '_').trim() || 'Slide';
  return Array.from(cleaned).slice(0, 100).join('');
}

// "01 - Intro.png": the 1-based position padded to two digits or to the digits of the slide
// count, whichever is more, so that names sort in slide order and stay unique.
export function archiveEntryName(position, slideCount, name, format) {
  const width = Math.max(2, String(Math.max(0, Math.trunc(slideCount) || 0)).length);
  return `${String(position).padStart(width, '0')} - ${cleanSlideName(name)}.${format}`;
}

// A suggested file title: runs of characters file systems refuse become one "-", runs of white
// space one blank, trimmed; "slide" when nothing is left.
export function sanitizeFileName(text) {
  const cleaned = String(text ?? '')
    .replace(/[/:*?"<>|]+/g, '-')
    .replace(/\s+/g, ' ')
    .trim();
  return cleaned || 'slide';
}

const roundedPositive = (value, fallback) => {
  const number = Math.round(Number(value));
  return Number.isFinite(number) && number > 0 ? number : fallback;
};

// The largest size percent the native slide-image command accepts for a W by H slide: each output
// side at most 16383 pixels and at most 64000000 pixels in all, between 25 and 300.
export function maxImagePercent(width, height) {
  const w = Math.max(1, roundedPositive(width, DEFAULT_SLIDE_WIDTH));
  const h = Math.max(1, roundedPositive(height, DEFAULT_SLIDE_HEIGHT));
  const bySide = Math.floor(Math.min(MAX_IMAGE_SIDE / w, MAX_IMAGE_SIDE / h) * 100);
  const byArea = Math.floor(Math.sqrt(MAX_IMAGE_PIXELS / (w * h)) * 100);
  return Math.max(MIN_IMAGE_PERCENT, Math.min(MAX_IMAGE_PERCENT, bySide, byArea));
}

// The percent as the dialog uses it: rounded, clamped to 25 and the maximum (100 when unreadable).
export function clampPercent(value, maximum = MAX_IMAGE_PERCENT) {
  const number = Math.round(Number(value));
  const percent = Number.isFinite(number) ? number : 100;
  return Math.min(maximum, Math.max(MIN_IMAGE_PERCENT, percent));
}

export function clampQuality(value) {
  const number = Math.round(Number(value));
  return Number.isFinite(number) ? Math.min(100, Math.max(0, number)) : 92;
}

export function outputDimensions(width, height, percent) {
  return {
    width: Math.max(1, Math.round((width * percent) / 100)),
    height: Math.max(1, Math.round((height * percent) / 100)),
  };
}
