// Media that would make the project too large to save is refused when it is inserted, with the
// room that is left, so that the user never edits a project that can no longer be saved.
import { mediaRoomProblem } from '../../model/limits.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';

// True (after saying why) when embedding `dataUrl` would pass the project's size limit.
export function refuseWithoutRoom(dataUrl) {
  const problem = state.project ? mediaRoomProblem(state.project, String(dataUrl || '').length) : '';
  if (problem) showToast(problem, 'error');
  return Boolean(problem);
}
