// WebVTT check: the header line and at least one cue timing line.
const HEADER = /^WEBVTT(?:[ \t][^\r\n]*)?(?:\r\n|\r|\n|$)/;
const TIME = '(?:\\d{2,}:)?\\d{2}:\\d{2}\\.\\d{3}';
const CUE = new RegExp(`^\\s*${TIME}\\s*-->\\s*${TIME}(?:\\s|$)`);

export function validWebVtt(text) {
  let value = typeof text === 'string' ? text : '';
  if (value.charCodeAt(0) === 0xfeff) value = value.slice(1);
  if (!HEADER.test(value)) return false;
  return value.split(/\r\n|\r|\n/).some((line) => CUE.test(line));
}
