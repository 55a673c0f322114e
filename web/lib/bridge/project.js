// Project members of the desktop bridge (open and save through the native project commands:
// `openProject`, `openProjectPath`, `getLaunchProject`, `saveProject`, `saveProjectAs`,
// `getProjectPath`, `adoptProjectPath`, `clearProjectPath`). They arrive with the editor's
// project life cycle; until then the web API's members of those names stay in force.
//
// ctx (given by the bridge): { global, shell, state, recording, updateTitle, remember }
//   state.project / state.previous: the current and the previous binding
//     ({path, token, bytes, manifest, authorship, verification}); `updateTitle()` runs the
//   window-title update; `recording.notify()` tells the recording listeners;
//   `recording.dropPendingTake(take)` drops the committed take; `remember(target)` records a
//   granted file in the native recent list, only logging a failure.

// eslint-disable-next-line no-unused-vars
export function createProjectMembers(ctx) {
  return {};
}
