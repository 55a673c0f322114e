// A small stand-in for a page's global object in Node tests of page modules: an event target
// with `document`, `location`, `history`, `localStorage`, `confirm` and a console that keeps
// what was logged. No IndexedDB, so the page store uses local storage.
//
//   const global = fakeGlobal({ href: 'http://127.0.0.1/editor/index.html?x=1', confirm: [true] });
//   global.logged        // [[level, ...args]]
//   global.confirmed     // the questions asked through confirm()
//   global.events        // window events dispatched: [{type, detail}]

export function memoryStorage(initial = {}) {
  const map = new Map(Object.entries(initial));
  return {
    map,
    getItem: (key) => (map.has(key) ? map.get(key) : null),
    setItem: (key, value) => { map.set(key, String(value)); },
    removeItem: (key) => { map.delete(key); },
  };
}

export function fakeGlobal({ href = 'http://127.0.0.1/editor/index-pembrix.html', confirm = [], extra = {} } = {}) {
  const target = new EventTarget();
  const documentTarget = new EventTarget();
  const logged = [];
  const confirmed = [];
  const events = [];
  const answers = [...confirm];
  const location = { href };
  const history = {
    state: null,
    replaceState(state, _title, url) {
      this.state = state;
      location.href = new URL(url, location.href).href;
    },
  };
  const document = {
    title: '',
    readyState: 'complete',
    documentElement: { dataset: {} },
    addEventListener: documentTarget.addEventListener.bind(documentTarget),
    removeEventListener: documentTarget.removeEventListener.bind(documentTarget),
    dispatchEvent: documentTarget.dispatchEvent.bind(documentTarget),
  };
  const global = {
    addEventListener: target.addEventListener.bind(target),
    removeEventListener: target.removeEventListener.bind(target),
    dispatchEvent(event) {
      events.push({ type: event.type, detail: event.detail });
      return target.dispatchEvent(event);
    },
    CustomEvent,
    Blob,
    File,
    URL,
    crypto: globalThis.crypto,
    document,
    location,
    history,
    localStorage: memoryStorage(),
    navigator: { userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15' },
    console: {
      log: (...args) => logged.push(['log', ...args]),
      warn: (...args) => logged.push(['warn', ...args]),
      error: (...args) => logged.push(['error', ...args]),
    },
    confirm(question) {
      confirmed.push(question);
      return answers.length ? answers.shift() : false;
    },
    setTimeout,
    clearTimeout,
    logged,
    confirmed,
    events,
    ...extra,
  };
  return global;
}
