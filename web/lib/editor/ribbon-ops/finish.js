// The end of every ribbon edit: one undo entry, a redraw and fresh ribbon state, or nothing when
// the edit changed nothing.
import { commitHistory } from '../history.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';

export function finish(changed) {
  if (!changed) return false;
  commitHistory('');
  renderAll();
  notifyRibbonState();
  return true;
}
