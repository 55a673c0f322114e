// The one place that touches the desktop shell's injected page API (`__SHELL__`).
// Everything else gets the small wrapper below, or null in a plain browser (web mode).
//
// Contract of the wrapper:
//   invoke(name, args, options) -> Promise of the command's JSON answer; a refusal rejects with
//                                  the English text itself (a plain string, never an Error).
//                                  A Uint8Array argument reaches the host as bytes (as Base64 text
//                                  where the shell cannot hand bytes over), and so does a list of
//                                  parts wrapped by `byteParts` (byte arrays and ASCII strings,
//                                  their bytes one after another, never joined in the page where
//                                  the shell takes bytes); with options.bytes, the
//                                  bytes an answer carries (`packageBase64`) may come as a Uint8Array
//                                  instead of Base64 text: the caller takes either.
//   listen(name, handler)       -> Promise of an unlisten function; handler gets {event, payload}.
//   stageBytes                  -> null, or where the shell can, a function starting bytes staged for
//                                  a later call: { add(part), finish() -> { sha256, crc32, size,
//                                  bytes } }, parts added (byte arrays and ASCII strings) copied once
//                                  into what that call hands over, their SHA-256 and CRC-32 taken as
//                                  they come; `bytes` stands for them all in a list of `byteParts`.
//   currentWindow()             -> {label, toggleMaximize(), setFullscreen(flag), isFullscreen()} or null.
//   clipboardReadText(), clipboardWriteText(text), clipboardWriteHtml(html, altText), openUrl(url).

import { joinedParts } from '../package/bytes.js';
import { bytesBase64 } from './bytes.js';

// The page API's mark of a list of byte parts (a registered symbol: no page data carries it).
const BYTE_PARTS = Symbol.for('veska.byte-parts');

// An argument of bytes given as parts in order: byte arrays, and strings of ASCII characters (a
// character per byte), such as a package whose long texts are written as they are.
export const byteParts = (parts) => Object.freeze({ [BYTE_PARTS]: true, parts: Object.freeze([...parts]) });

const partsOf = (value) => (value && typeof value === 'object' && value[BYTE_PARTS] === true ? value.parts : null);

const isBytes = (value) => value instanceof Uint8Array || partsOf(value) !== null;
const base64Of = (value) => bytesBase64(value instanceof Uint8Array ? value : joinedParts(partsOf(value)));

// Arguments with every Uint8Array and list of parts as its Base64 text, for a shell that takes no bytes.
function withBase64(args) {
  if (!args || typeof args !== 'object' || Array.isArray(args)) return args;
  if (!Object.values(args).some(isBytes)) return args;
  return Object.fromEntries(Object.entries(args).map(([key, value]) => [key, isBytes(value) ? base64Of(value) : value]));
}

function refusalText(error) {
  if (typeof error === 'string') return error;
  if (error && typeof error.message === 'string') return error.message;
  return String(error);
}

const plain = (promise) => Promise.resolve(promise).catch((error) => {
  throw refusalText(error);
});

export function shellApi(global = globalThis) {
  let raw;
  try {
    raw = global?.__SHELL__;
  } catch {
    raw = null;
  }
  if (!raw || typeof raw.invoke !== 'function') return null;
  const call = (fn) => {
    try {
      return plain(fn());
    } catch (error) {
      return plain(Promise.reject(error));
    }
  };
  return Object.freeze({
    invoke: (name, args = {}, options = undefined) => call(() => (raw.takesBytes === true
      ? raw.invoke(name, args, options)
      : raw.invoke(name, withBase64(args)))),
    listen: (name, handler) => call(() => raw.event.listen(name, handler)),
    stageBytes: raw.takesBytes === true && typeof raw.stageBytes === 'function' ? () => raw.stageBytes() : null,
    currentWindow() {
      try {
        return raw.window?.current?.() || null;
      } catch {
        return null;
      }
    },
    clipboardReadText: () => call(() => raw.clipboard.readText()),
    clipboardWriteText: (text) => call(() => raw.clipboard.writeText(text)),
    clipboardWriteHtml: (html, altText) => call(() => raw.clipboard.writeHtml(html, altText)),
    openUrl: (url) => call(() => raw.opener.openUrl(url)),
  });
}
