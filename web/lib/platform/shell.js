// The one place that touches the desktop shell's injected page API (`__SHELL__`).
// Everything else gets the small wrapper below, or null in a plain browser (web mode).
//
// Contract of the wrapper:
//   invoke(name, args)          -> Promise of the command's JSON answer; a refusal rejects with
//                                  the English text itself (a plain string, never an Error).
//   listen(name, handler)       -> Promise of an unlisten function; handler gets {event, payload}.
//   currentWindow()             -> {label, toggleMaximize(), setFullscreen(flag), isFullscreen()} or null.
//   clipboardReadText(), clipboardWriteText(text), clipboardWriteHtml(html, altText), openUrl(url).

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
    invoke: (name, args = {}) => call(() => raw.invoke(name, args)),
    listen: (name, handler) => call(() => raw.event.listen(name, handler)),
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
