// The page API, injected at document start into the top frame of every window of the program.
//
// It defines one frozen global, `window.__SHELL__`. Every call carries the per-process invoke key;
// a refusal reaches the page as the bare English text (WebKit rejects with an Error object, which
// is unwrapped here). The script runs under the page's security policy, so it uses no eval.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "shell/gtk_internal.h"

namespace veska::shell {

namespace {

// Holds the page's side of the API as a template, of which `page_api_script` fills a copy for one
// window. The script stops without defining anything when the global exists already or the message
// handler is absent. `send` posts a message; `invokeCommand` does so only without the extension's
// channel. With it, the largest argument of at least 65536 goes as the blob (the first on a tie),
// and the rest go in the JSON envelope: of a 70000-character string and a 100000-byte array, the
// array is the blob. `listen` stores its handler only after the program has answered, so events
// before that miss it.
constexpr std::string_view kScript = R"JS((function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__SHELL__')) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.veska;
  if (!channel) return;
  var KEY = __VESKA_KEY__;
  var LABEL = __VESKA_LABEL__;
  var LINKS = __VESKA_LINKS__;
  var EVENT_TYPE = __VESKA_EVENT_TYPE__;
  var post = channel.postMessage.bind(channel);
  var freeze = Object.freeze;
  // The web-process extension's channel, when it is loaded: command calls go through it, with one
  // large string argument or answer passed as shared memory instead of being serialised.
  var transfer = typeof window.__veskaTransfer === 'function' ? window.__veskaTransfer : null;
  if (transfer) {
    try { delete window.__veskaTransfer; } catch (error) { /* stays, harmless without the key */ }
  }
  // Its bytes staged for a later call (see `stageBytes`).
  var stage = transfer && typeof window.__veskaStage === 'function' ? window.__veskaStage : null;
  try { delete window.__veskaStage; } catch (error) { /* stays, harmless */ }
  var LARGE = 65536;

  function reason(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }

  // Bytes (a Uint8Array, or a list of parts marked as bytes: byte arrays and ASCII strings, one after
  // another) as an argument: handed over as they are through the extension's channel when they are
  // the call's large argument, else as their Base64 text.
  var BYTE_PARTS = Symbol.for('veska.byte-parts');

  function partsOf(value) {
    return value && typeof value === 'object' && value[BYTE_PARTS] === true && Array.isArray(value.parts)
      ? value.parts : null;
  }

  function isBytes(value) {
    return value instanceof Uint8Array || partsOf(value) !== null;
  }

  function joined(parts) {
    var size = 0;
    parts.forEach(function (part) { size += part.length; });
    var out = new Uint8Array(size);
    var encoder = new TextEncoder();
    var at = 0;
    parts.forEach(function (part) {
      if (typeof part === 'string') {
        at += encoder.encodeInto(part, out.subarray(at, at + part.length)).written;
      } else if (!(part instanceof Uint8Array)) {
        throw 'staged bytes go over only as the large argument of a call';
      } else {
        out.set(part, at);
        at += part.length;
      }
    });
    return out;
  }

  function asBase64(value) {
    var parts = partsOf(value);
    if (parts) value = joined(parts);
    if (typeof value.toBase64 === 'function') return value.toBase64();
    var text = '';
    for (var i = 0; i < value.length; i += 32768) {
      text += String.fromCharCode.apply(null, value.subarray(i, i + 32768));
    }
    return btoa(text);
  }

  function withBase64(args) {
    if (!args || typeof args !== 'object' || Array.isArray(args)) return args;
    var out = {};
    Object.keys(args).forEach(function (key) {
      out[key] = isBytes(args[key]) ? asBase64(args[key]) : args[key];
    });
    return out;
  }

  function send(kind, name, args) {
    var message;
    try {
      message = { key: KEY, kind: kind, name: String(name), args: args === undefined ? {} : withBase64(args) };
      return post(message).then(function (value) {
        return value === undefined ? null : value;
      }, function (error) {
        throw reason(error);
      });
    } catch (error) {
      return Promise.reject(reason(error));
    }
  }

  function blobSize(value) {
    if (typeof value === 'string') return value.length;
    var parts = partsOf(value);
    if (parts) {
      // Staged bytes go over only as a call's large argument, however few they are.
      var size = 0;
      parts.forEach(function (part) {
        size += typeof part === 'string' || part instanceof Uint8Array ? part.length : LARGE + part.length;
      });
      return size;
    }
    return value instanceof Uint8Array ? value.byteLength : -1;
  }

  // options.bytes: bytes the answer carries (a project's package) come as a Uint8Array instead of
  // Base64 text, when the extension's channel is there (which always hands them over as bytes).
  function invokeCommand(name, args, options) {
    if (!transfer) return send('invoke', name, args);
    return new Promise(function (resolve, reject) {
      var rest = args === undefined ? {} : args;
      var blobKey = null;
      var blob;
      if (args && typeof args === 'object' && !Array.isArray(args)) {
        var longest = LARGE - 1;
        Object.keys(args).forEach(function (key) {
          var size = blobSize(args[key]);
          if (size > longest) {
            longest = size;
            blobKey = key;
          }
        });
        rest = {};
        Object.keys(args).forEach(function (key) {
          if (key === blobKey) blob = partsOf(args[key]) || args[key];
          else rest[key] = isBytes(args[key]) ? asBase64(args[key]) : args[key];
        });
      }
      var takesBytes = !!(options && options.bytes === true);
      var envelope = JSON.stringify({
        key: KEY, kind: 'invoke', name: String(name), args: rest, blobKey: blobKey
      });
      transfer(envelope, blob, function (ok, text, data) {
        if (!ok) {
          reject(text);
          return;
        }
        var answer;
        try {
          answer = JSON.parse(text);
        } catch (error) {
          reject('malformed answer');
          return;
        }
        var value = answer.value;
        // Bytes come as they are; a caller that did not ask for them gets their Base64 text.
        if (data instanceof Uint8Array && !takesBytes) data = asBase64(data);
        if (Array.isArray(answer.blob)) {
          if (answer.blob.length === 0) value = data;
          else if (value && typeof value === 'object') value[answer.blob[0]] = data;
        }
        resolve(value === undefined ? null : value);
      });
    }).catch(function (error) {
      throw reason(error);
    });
  }

  // ---- events from the native side ----
  var listeners = new Map();
  var nextListener = 1;
  window.addEventListener(EVENT_TYPE, function (domEvent) {
    domEvent.stopImmediatePropagation();
    var detail = domEvent.detail || {};
    var own = listeners.get(detail.event);
    if (!own) return;
    Array.from(own.entries()).forEach(function (entry) {
      try {
        entry[1]({ event: detail.event, id: entry[0], payload: detail.payload });
      } catch (error) {
        console.error(error);
      }
    });
  }, true);

  function listen(event, handler) {
    if (typeof handler !== 'function') return Promise.reject('event handler must be a function');
    var name = String(event);
    return send('shell', 'event.listen', { event: name }).then(function () {
      var id = nextListener++;
      var own = listeners.get(name);
      if (!own) {
        own = new Map();
        listeners.set(name, own);
      }
      own.set(id, handler);
      return function unlisten() {
        var current = listeners.get(name);
        if (!current) return;
        current.delete(id);
        if (current.size === 0) listeners.delete(name);
      };
    });
  }

  function done() { return undefined; }

  var currentWindow = freeze({
    label: LABEL,
    toggleMaximize: function () {
      return send('shell', 'window.toggle_maximize', {}).then(done);
    },
    setFullscreen: function (fullscreen) {
      return send('shell', 'window.set_fullscreen', { fullscreen: fullscreen }).then(done);
    },
    isFullscreen: function () {
      return send('shell', 'window.is_fullscreen', {});
    }
  });

  function openUrl(url) {
    return send('shell', 'opener.open_url', { url: url }).then(done);
  }

  // Bytes staged for a later call (the extension's): `add(part)` takes them a part at a time (a
  // byte array, or a string of ASCII characters), writing each into the memory that call hands over
  // and taking the SHA-256 and CRC-32 of them all as they come; `finish()` answers
  // { sha256, crc32, size, bytes }, `bytes` standing for all of them in a list of parts (once).
  function stageBytes() {
    var staged = stage();
    var finished = null;
    return freeze({
      add: function (part) { staged.add(part); },
      finish: function () {
        if (!finished) {
          var digest = staged.finish();
          staged.length = digest[2];
          finished = freeze({ sha256: digest[0], crc32: digest[1], size: digest[2], bytes: freeze(staged) });
        }
        return finished;
      }
    });
  }

  var api = {
    invoke: invokeCommand,
    event: freeze({ listen: listen }),
    window: freeze({ current: function () { return currentWindow; } }),
    clipboard: freeze({
      readText: function () { return send('shell', 'clipboard.read_text', {}); },
      writeText: function (text) {
        return send('shell', 'clipboard.write_text', { text: text }).then(done);
      },
      writeHtml: function (html, altText) {
        var args = { html: html };
        if (altText !== undefined && altText !== null) args.altText = altText;
        return send('shell', 'clipboard.write_html', args).then(done);
      }
    }),
    opener: freeze({ openUrl: openUrl })
  };
  // Whether invoke hands bytes over as they are (the extension's channel is there); not one of
  // the API's listed members.
  Object.defineProperty(api, 'takesBytes', { value: !!transfer, enumerable: false });
  if (stage) Object.defineProperty(api, 'stageBytes', { value: stageBytes, enumerable: false });
  freeze(api);
  Object.defineProperty(window, '__SHELL__', {
    value: api, writable: false, enumerable: false, configurable: false
  });

  // ---- external links open with the system's default application ----
  if (!LINKS) return;
  var EXTERNAL = ['http:', 'https:', 'mailto:', 'tel:'];
  document.addEventListener('click', function (click) {
    if (click.defaultPrevented || click.button !== 0 || click.metaKey || click.altKey) return;
    var path = typeof click.composedPath === 'function' ? click.composedPath() : [];
    var link = null;
    for (var i = 0; i < path.length; i += 1) {
      var node = path[i];
      if (node && node.nodeType === 1 && (node.localName === 'a' || node.localName === 'area') && node.href) {
        link = node;
        break;
      }
    }
    if (!link) return;
    var url;
    try {
      url = new URL(link.href);
    } catch (error) {
      return;
    }
    if (EXTERNAL.indexOf(url.protocol) < 0 || url.origin === window.location.origin) return;
    if (!(link.target === '_blank' || click.ctrlKey || click.shiftKey)) return;
    click.preventDefault();
    openUrl(url.href).catch(function (error) { console.error(error); });
  });
})();
)JS";

// Rewrites `text` in place, from left to right, and leaves it as it was when `from` does not
// occur. `from` must not be empty: an empty string is found at every position, so with a non-empty
// `to` the text would grow without end. Neither view may point into `text`, because each
// replacement shifts its characters and may move its storage.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted value, not at its start, so a value that itself
  // contains `from` is not expanded again and cannot keep the loop running. For example, when the
  // 15 characters of `__VESKA_LINKS__` at position 40 become `true`, the next search starts at 44,
  // the first character after the new word.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// Turns the template into the script for one window by putting a JavaScript literal in place of
// each placeholder. The strings go through a JSON dump, which adds the quotes and escapes what is
// inside: a label a"b arrives as "a\"b" and cannot end its literal early. The dump throws on text
// that is not valid UTF-8, so the key and the label must be. The views are needed only during the
// call, since the result owns its text. The label and the link setting are fixed in that text, so
// windows that differ in either need a script of their own.
std::string page_api_script(std::string_view invoke_key, std::string_view label,
                            bool link_handling) {
  // The replacements work on a copy made for this call. The template is shared by all calls and
  // has to keep its placeholders for the next window.
  std::string script(kScript);
  // The label goes in last: it is the only value that could spell another placeholder.
  replace_all(script, "__VESKA_KEY__", Json(std::string(invoke_key)).dump());
  // Inserted as a bare word and not as a JSON string: the script tests `!LINKS`, and a quoted
  // "false" would count as true there. With `false` the script returns right after defining the
  // API and adds no click listener. With `true`, a click on a link to another origin is handed to
  // `openUrl` only when the link targets `_blank` or Ctrl or Shift is held; a plain click stays
  // with the web view.
  replace_all(script, "__VESKA_LINKS__", link_handling ? "true" : "false");
  // The script listens on `window` for DOM events of exactly this type, so whatever dispatches the
  // native events must use the same constant; under another type they would reach no handler, and
  // no error would show. The listener reads `event` and `payload` from the event's `detail`, and
  // drops an event whose name has no handler registered.
  replace_all(script, "__VESKA_EVENT_TYPE__", Json(std::string(kPageEventType)).dump());
  // Put in earlier, a label that reads `__VESKA_LINKS__` would have been changed to `true` inside
  // its quotes by the replacement for the links. Here no later pass sees it, and `replace_all`
  // does not search the text it has just inserted, so even a label that spells its own placeholder
  // reaches `currentWindow.label` unchanged.
  replace_all(script, "__VESKA_LABEL__", Json(std::string(label)).dump());
  // Each of the template's four placeholders has had its replacement by now. One left over would
  // be an undeclared name to the script: it would throw a ReferenceError while setting up its
  // variables, before `__SHELL__` is defined, and the page would have no API at all. A placeholder
  // added to the template therefore needs a `replace_all` call here too, placed before the
  // label's.
  return script;
}

}  // namespace veska::shell
