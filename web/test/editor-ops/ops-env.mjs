// The editor's object, page and arrange operations in Node: a blank document in the editor state,
// the catalogue of English texts, and small builders for objects and pages.
import { readFileSync } from 'node:fs';
import { normalizeObject } from '../../lib/model/index.js';
import { createSlide } from '../../lib/model/project.js';
import { setEditorCatalog } from '../../lib/editor/i18n.js';
import { resetObjectServices } from '../../lib/editor/objects/services.js';
import { editorEnv, els, loadBlankDocument, state } from '../editor/editor-env.mjs';

const EN = JSON.parse(readFileSync(new URL('../../app/assets/i18n/en.json', import.meta.url), 'utf8'));

export function opsEnv(options = {}) {
  const env = editorEnv(options);
  loadBlankDocument();
  setEditorCatalog(EN);
  resetObjectServices();
  return env;
}

export const slide = () => state.project.slides.find((s) => s.id === state.currentSlideId);
export const objects = () => slide().objects;

// A normalised object added to the current page.
export function add(raw) {
  const object = normalizeObject({ width: 100, height: 50, x: 0, y: 0, rotation: 0, ...raw, style: raw.style || {}, content: raw.content || {} },
    objects().length + 1, state.project);
  objects().push(object);
  return object;
}

export function select(...list) {
  state.selectedObjectIds = new Set(list.map((o) => o.id));
  state.selectedObjectId = list[0] ? list[0].id : '';
}

// A document of n pages named "P1", "P2", …, with page `current` (1-based) current.
export function pages(n, current = 1) {
  const slides = state.project.slides;
  slides.splice(1);
  slides[0].name = 'P1';
  for (let i = 2; i <= n; i += 1) {
    const s = createSlide(i);
    s.name = `P${i}`;
    s.masterPageId = slides[0].masterPageId;
    slides.push(s);
  }
  state.currentSlideId = slides[current - 1].id;
  state.selectedSlideIds = new Set([state.currentSlideId]);
  return slides;
}

export const names = () => state.project.slides.map((s) => s.name);
export const historyLength = () => state.history.length;

export { els, state };
