// Page operations: add, duplicate, delete and reorder slides. Each is refused while the
// presentation is protected. Default page names follow their pages (names.js).
import { normalizeSlideAnimationSequence } from '../../model/animation.js';
import { createSlide } from '../../model/project.js';
import { deepCopy, makeId } from '../../model/util.js';
import { commitHistory } from '../history.js';
import { renderCurrentPageName, renderSlides } from '../render.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import { cloneIdMap, cloneObjectsWithNewIds } from '../objects/clone.js';
import { commitAndRender, isPresentationProtected, record } from '../objects/scope.js';
import { txt } from '../objects/texts.js';
import { followDefaultNames, pagePositions } from './names.js';
import { noteObjectsWritten } from '../written.js';

export const LAST_PAGE_MESSAGE = 'A presentation must contain at least one page.';

function refusedWhenProtected() {
  if (!isPresentationProtected()) return false;
  showToast(txt('presentationProtected'), 'error');
  return true;
}

const slidesOf = (project = state.project) => (project && Array.isArray(project.slides) ? project.slides : []);

function makeCurrent(slideIds, currentId) {
  state.currentSlideId = currentId;
  state.selectedSlideIds = new Set(slideIds);
  state.pageSelectionAnchorId = currentId;
}

// Back to the page scope with nothing selected and no isolation.
function leaveObjectEditing() {
  state.activeScope = 'slide';
  state.isolationContext = null;
  state.selectedObjectIds = new Set();
  state.selectedObjectId = '';
}

// A new page at the end of the document, with the current page's master (else the default master).
export function addSlide() {
  if (!state.project || refusedWhenProtected()) return null;
  const slides = slidesOf();
  const current = slides.find((slide) => slide.id === state.currentSlideId);
  const slide = createSlide(slides.length + 1);
  slide.masterPageId = (current && current.masterPageId) || record(state.project.master).id || '';
  slides.push(slide);
  makeCurrent([slide.id], slide.id);
  leaveObjectEditing();
  // The new page's objects are new; no object of another page is written.
  noteObjectsWritten([]);
  commitAndRender();
  return slide;
}

// The selected pages, in document order (the current page when none is selected).
function selectedSlides() {
  const ids = state.selectedSlideIds instanceof Set ? state.selectedSlideIds : new Set();
  const slides = slidesOf().filter((slide) => ids.has(slide.id));
  if (slides.length) return slides;
  const current = slidesOf().find((slide) => slide.id === state.currentSlideId);
  return current ? [current] : [];
}

function copySlide(source) {
  const copy = deepCopy({ ...source, objects: [] });
  copy.id = makeId('slide');
  copy.name = `${typeof source.name === 'string' ? source.name : ''} copy`;
  copy.objects = cloneObjectsWithNewIds(source.objects || [], 0, { scope: source.objects || [] });
  const ids = cloneIdMap(copy.objects);
  const steps = (Array.isArray(source.animationSequence) ? source.animationSequence : [])
    .filter((step) => step && ids.has(step.objectId))
    .map((step) => ({ ...deepCopy(step), id: makeId('animation-step'), objectId: ids.get(step.objectId) }));
  copy.animationSequence = normalizeSlideAnimationSequence(steps, copy.objects);
  return copy;
}

// Copies of the selected pages, inserted after the last selected page; the first copy is current.
export function duplicateSlide() {
  if (!state.project || refusedWhenProtected()) return [];
  const sources = selectedSlides();
  if (!sources.length) return [];
  const slides = slidesOf();
  const positions = pagePositions();
  const copies = sources.map(copySlide);
  slides.splice(slides.indexOf(sources[sources.length - 1]) + 1, 0, ...copies);
  followDefaultNames(positions);
  makeCurrent(copies.map((slide) => slide.id), copies[0].id);
  leaveObjectEditing();
  commitAndRender();
  return copies;
}

// Removes the selected pages; a document of one page keeps it, and all pages together are refused.
export function deleteSlide() {
  if (!state.project || refusedWhenProtected()) return false;
  const slides = slidesOf();
  const ids = state.selectedSlideIds instanceof Set ? state.selectedSlideIds : new Set();
  const doomed = slides.filter((slide) => ids.has(slide.id));
  if (!doomed.length || slides.length <= 1) return false;
  if (doomed.length >= slides.length) {
    showToast(LAST_PAGE_MESSAGE, 'error');
    return false;
  }
  const firstIndex = slides.indexOf(doomed[0]);
  runCanvasHooks('edit:finish');
  const positions = pagePositions();
  state.project.slides = slides.filter((slide) => !ids.has(slide.id));
  followDefaultNames(positions);
  const remaining = state.project.slides;
  const next = remaining[Math.min(firstIndex, remaining.length - 1)];
  const settings = record(state.project.settings);
  if (doomed.some((slide) => slide.id === settings.startSlideId)) settings.startSlideId = remaining[0].id;
  makeCurrent([next.id], next.id);
  leaveObjectEditing();
  commitAndRender();
  return true;
}

// Moves a page to the position of another (one further with placeAfter).
export function reorderSlides(sourceId, targetId, placeAfter = false) {
  if (!state.project || !sourceId || !targetId || sourceId === targetId || refusedWhenProtected()) return false;
  const slides = slidesOf();
  const source = slides.find((slide) => slide.id === sourceId);
  const target = slides.find((slide) => slide.id === targetId);
  if (!source || !target) return false;
  const positions = pagePositions();
  slides.splice(slides.indexOf(source), 1);
  slides.splice(slides.indexOf(target) + (placeAfter ? 1 : 0), 0, source);
  followDefaultNames(positions);
  commitHistory('');
  renderSlides();
  // The page shown may have a new place and, with it, a new default name.
  renderCurrentPageName();
  runCanvasHooks('projectProperties:render');
  notifyRibbonState();
  return true;
}

// Dropping a card on another places it after that card when the pointer is in its lower half.
export const dropPlacesAfter = (clientY, cardRect) => clientY > cardRect.top + cardRect.height / 2;

