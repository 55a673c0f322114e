// The editor page's main script: checks for the presentation core, then starts the editor and
// turns any start-up failure into the start-up failure report.
// The slide canvas installs itself as the editor's renderer before the first render.
import './canvas/install.js';
import { setEditorGlobal } from './host.js';
import { usePresentationCore } from '../model/deps.js';
import { startEditor } from './startup.js';
import { reportStartupFailure } from './startup-failure.js';

export function runEditor(global = globalThis) {
  if (!global.VeskaPresentationCore) throw new Error('Veska Presentation Core is not loaded.');
  usePresentationCore(global.VeskaPresentationCore);
  setEditorGlobal(global);
  return Promise.resolve()
    .then(() => startEditor())
    .catch((error) => {
      reportStartupFailure(error);
      return null;
    });
}
