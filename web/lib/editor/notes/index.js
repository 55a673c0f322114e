// The speaker-notes panel under the canvas: the current slide's `notesText`, shown while the notes
// are open and the slide scope is edited. Typing changes the slide in place and marks the document
// unsaved at once; a burst of typing is one undo entry, a paste one of its own (reported to the
// authorship journal). The field always writes to the slide it shows: when the current slide
// changes while the field has the focus, the field shows the new slide.
import { addCanvasHook } from '../canvas/hooks.js';
import { currentCanvasSlide } from '../canvas/scene.js';
import { keepPageInView } from '../canvas/viewport.js';
import { commitHistory } from '../history.js';
import { scheduleRulerRender } from '../canvas/ruler-view.js';
import { registerCommand } from '../commands.js';
import { notePresentationPaste } from '../project-flows.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { setAttribute, setShown, toggleClass } from '../../ui/writes.js';

export function speakerNotesVisible() {
  return Boolean(state.speakerNotesOpen) && (state.activeScope || 'slide') === 'slide';
}

export function renderSpeakerNotes() {
  const panel = els.speakerNotesPanel;
  if (!panel) return;
  const visible = speakerNotesVisible() && Boolean(state.project);
  setShown(panel, visible);
  toggleClass(panel.ownerDocument.body, 'speaker-notes-open', visible);
  if (!visible) return;
  const slide = currentCanvasSlide(state.project);
  const index = slide ? state.project.slides.indexOf(slide) : -1;
  if (els.speakerNotesSlideName) {
    els.speakerNotesSlideName.textContent = slide ? (slide.name || `${index + 1}`) : '';
  }
  const editor = els.speakerNotesEditor;
  if (!editor) return;
  const id = slide ? slide.id : '';
  const value = slide && typeof slide.notesText === 'string' ? slide.notesText : '';
  // Typing stores every change in the slide at once, so a focused field that still shows its own
  // slide's text is left alone (its caret too); another slide or a restored text replaces it.
  if (editor.value !== value) editor.value = value;
  setAttribute(editor, 'data-slide-id', id);
}

// on: true, false, or undefined to toggle. Answers whether the panel is now open.
// The notes take room from the canvas: a page in view stays wholly in view.
export function toggleSpeakerNotes(on) {
  state.speakerNotesOpen = typeof on === 'boolean' ? on : !state.speakerNotesOpen;
  keepPageInView(renderSpeakerNotes);
  // The canvas area changed size: the rulers follow on the next frame.
  scheduleRulerRender();
  notifyRibbonState();
  return state.speakerNotesOpen;
}

function notesSlide(editor) {
  if ((state.activeScope || 'slide') !== 'slide') return null;
  const slides = state.project?.slides || [];
  return slides.find((slide) => slide && slide.id === editor.dataset.slideId) || null;
}

// One undo entry per burst of typing or deleting on a slide; every other input is an entry of its own.
function burstKey(event, slide) {
  const type = String(event.inputType || '');
  if (type === 'insertText' || type === 'insertLineBreak' || type === 'insertCompositionText') return `speaker-notes:${slide.id}:typing`;
  if (type.startsWith('delete') && type !== 'deleteByCut') return `speaker-notes:${slide.id}:delete`;
  return '';
}

let installed = false;

export function installSpeakerNotes() {
  registerCommand('slide-notes-toggle', () => toggleSpeakerNotes());
  if (installed) return;
  installed = true;
  addCanvasHook('renderAll:panels', renderSpeakerNotes);
  const editor = els.speakerNotesEditor;
  if (!editor) return;
  // The browser's own paste tells its text only to the paste event; the desktop clipboard keys
  // insert the text themselves and name it in their input event.
  let pasted = '';
  editor.addEventListener('paste', (event) => {
    pasted = event.clipboardData?.getData?.('text/plain') || '';
  });
  editor.addEventListener('input', (event) => {
    const text = pasted;
    pasted = '';
    const slide = notesSlide(editor);
    if (!slide || slide.notesText === editor.value) return;
    slide.notesText = editor.value;
    // The entry marks the document unsaved and refreshes the ribbon. Notes belong to the slide
    // itself: no object can have changed.
    commitHistory('', { coalesceKey: burstKey(event, slide), changed: new Set() });
    if (event.inputType === 'insertFromPaste') notePresentationPaste(typeof event.data === 'string' && event.data ? event.data : text, '');
  });
  editor.addEventListener('change', () => {
    const slide = notesSlide(editor);
    if (!slide) return;
    slide.notesText = editor.value;
    commitHistory();
  });
}
