// Names a recording's media type from its leading bytes.
import { baseMime, extensionForMime } from './formats.js';

export const EMPTY_RECORDING = 'Recording is empty or incomplete.';
export const UNKNOWN_FORMAT = 'The recorder did not produce a recognized media format.';

const ascii = (bytes, from, text) => [...text].every((char, i) => bytes[from + i] === char.charCodeAt(0));

// The detected type for the first 12 bytes, or '' when none matches.
export function detectType(head, video) {
  if (head[0] === 0x1a && head[1] === 0x45 && head[2] === 0xdf && head[3] === 0xa3) return video ? 'video/webm' : 'audio/webm';
  if (ascii(head, 4, 'ftyp')) return video ? 'video/mp4' : 'audio/mp4';
  if (ascii(head, 0, 'OggS')) return video ? 'video/ogg' : 'audio/ogg';
  if (ascii(head, 0, 'RIFF') && ascii(head, 8, 'WAVE')) return 'audio/wav';
  return '';
}

export function createIdentify(global = globalThis) {
  return async function identify(blob, options = {}) {
    const { camera, declaredType = '' } = options || {};
    const head = new Uint8Array(await blob.slice(0, 12).arrayBuffer());
    if (head.length < 12) throw new Error(EMPTY_RECORDING);
    const video = typeof camera === 'boolean'
      ? camera
      : baseMime(declaredType || blob.type).startsWith('video/');
    const type = detectType(head, video);
    if (!type) throw new Error(UNKNOWN_FORMAT);
    return { blob: new global.Blob([blob], { type }), type, extension: extensionForMime(type) };
  };
}
