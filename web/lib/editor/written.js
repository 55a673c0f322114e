// What the edit in progress wrote to: the objects a command hands out for writing are noted here
// (`noteObjectsWritten`), and the history and the canvas, in the same task, compare only those at
// once. Everything else on the page is taken as it was and compared once the editor is idle (the
// history's check of the objects it trusted, the canvas's check of the elements it kept), so an
// edit that wrote more than it said is still recorded and drawn, a frame or two later.
//
// A note lasts until the script that made it has run (it is dropped in the next microtask), and only
// for the document it was made on; a command that waits in between compares everything as before.
import { state } from './state.js';

let written = null;

export function noteObjectsWritten(objects) {
  if (!written || written.project !== state.project) {
    const note = { project: state.project, ids: new Set() };
    written = note;
    queueMicrotask(() => { if (written === note) written = null; });
  }
  for (const object of objects) if (object && typeof object === 'object' && typeof object.id === 'string') written.ids.add(object.id);
  return objects;
}

// The ids of the objects the edit in progress said it wrote to, or null when it said nothing.
export function objectsWritten() {
  return written && written.project === state.project ? written.ids : null;
}
