// The speaker-notes panel under the canvas: the current slide's `notesText`, shown while the notes
// are open and the slide scope is edited. Typing changes the slide in place; the change is recorded
// as one undo entry when the field commits (change event: leaving the field), like every panel.
import { addCanvasHook } from '../canvas/hooks.js';
import { currentCanvasSlide } from '../canvas/scene.js';
import { commitHistory } from '../history.js';
import { scheduleRulerRender } from '../canvas/ruler-view.js';
import { registerCommand } from '../commands.js';
import { renderSlides } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';

export function speakerNotesVisible() {
  return Boolean(state.speakerNotesOpen) && (state.activeScope || 'slide') === 'slide';
}

export function renderSpeakerNotes() {
  const panel = els.speakerNotesPanel;
  if (!panel) return;
  const visible = speakerNotesVisible() && Boolean(state.project);
  panel.hidden = !visible;
  panel.classList.toggle('hidden', !visible);
  panel.ownerDocument.body?.classList.toggle('speaker-notes-open', visible);
  if (!visible) return;
  const slide = currentCanvasSlide(state.project);
  const index = slide ? state.project.slides.indexOf(slide) : -1;
  if (els.speakerNotesSlideName) {
    els.speakerNotesSlideName.textContent = slide ? (slide.name || `${index + 1}`) : '';
  }
  const editor = els.speakerNotesEditor;
  if (editor && editor.ownerDocument.activeElement !== editor) {
    const value = slide && typeof slide.notesText === 'string' ? slide.notesText : '';
    if (editor.value !== value) editor.value = value;
    editor.dataset.slideId = slide ? slide.id : '';
  }
}

// on: true, false, or undefined to toggle. Answers whether the panel is now open.
export function toggleSpeakerNotes(on) {
  state.speakerNotesOpen = typeof on === 'boolean' ? on : !state.speakerNotesOpen;
  renderSpeakerNotes();
  // The canvas area changed size: the rulers follow on the next frame.
  scheduleRulerRender();
  notifyRibbonState();
  return state.speakerNotesOpen;
}

function notesSlide(editor) {
  const slides = state.project?.slides || [];
  return slides.find((slide) => slide && slide.id === editor.dataset.slideId) || null;
}

let installed = false;

export function installSpeakerNotes() {
  registerCommand('slide-notes-toggle', () => toggleSpeakerNotes());
  if (installed) return;
  installed = true;
  addCanvasHook('renderAll:panels', renderSpeakerNotes);
  const editor = els.speakerNotesEditor;
  if (!editor) return;
  editor.addEventListener('input', () => {
    const slide = notesSlide(editor);
    if (slide) slide.notesText = editor.value;
  });
  editor.addEventListener('change', () => {
    const slide = notesSlide(editor);
    if (!slide) return;
    slide.notesText = editor.value;
    if (commitHistory()) {
      renderSlides();
      notifyRibbonState();
    }
  });
}
