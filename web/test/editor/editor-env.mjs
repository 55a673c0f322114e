// A page stand-in for the editor's modules in Node: the fake global of the page tests with a tiny
// element model (enough for notices), the editor state reset, and a blank document loaded.
import { createBlankProject, normalizeProject } from '../../lib/model/index.js';
import { setEditorGlobal } from '../../lib/editor/host.js';
import { selectFirstSlide } from '../../lib/editor/project-flows.js';
import { resetHistory, setHistoryClock } from '../../lib/editor/history.js';
import { els, resetEditorState, state } from '../../lib/editor/state.js';
import { fakeGlobal } from '../support/fake-global.mjs';

function fakeElement(tag) {
  const node = {
    tagName: String(tag).toUpperCase(),
    className: '',
    textContent: '',
    children: [],
    parent: null,
    style: {},
    attributes: {},
    append(...items) {
      for (const item of items) {
        item.parent = node;
        node.children.push(item);
      }
    },
    remove() {
      if (!node.parent) return;
      node.parent.children = node.parent.children.filter((child) => child !== node);
      node.parent = null;
    },
    setAttribute(name, value) { node.attributes[name] = String(value); },
  };
  return node;
}

// Answers { global, toasts() }: the notices shown, as [text, type].
export function editorEnv({ extra = {}, confirm = [], href } = {}) {
  const global = fakeGlobal({ extra, confirm, ...(href ? { href } : {}) });
  // Timers that do not keep the test process alive.
  const unref = (timer) => { timer?.unref?.(); return timer; };
  global.setTimeout = (fn, ms) => unref(setTimeout(fn, ms));
  global.setInterval = (fn, ms) => unref(setInterval(fn, ms));
  global.clearInterval = clearInterval;
  global.document.createElement = fakeElement;
  global.document.documentElement.setAttribute = () => {};
  global.document.documentElement.getAttribute = () => 'en';
  resetEditorState();
  setEditorGlobal(global);
  const region = fakeElement('div');
  els.toastRegion = region;
  const toasts = () => region.children.map((toast) => [toast.textContent, toast.className.replace(/^toast ?/, '')]);
  return { global, toasts };
}

export function loadBlankDocument() {
  state.project = normalizeProject(createBlankProject());
  selectFirstSlide();
  resetHistory();
  return state.project;
}

// A clock the test moves by hand.
export function manualClock(start = 1_000_000) {
  let now = start;
  setHistoryClock(() => now);
  return {
    advance(ms) { now += ms; },
    restore() { setHistoryClock(null); },
  };
}

export { state, els };
