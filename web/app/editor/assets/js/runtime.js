// VeskaPresentationRuntime: the slide player of the editor's preview, the preview window, the viewer
// and presenter pages and the print path. The player's logic lives in web/lib/player/; this script
// publishes its two operations. It needs the presentation core (presentation-core.js) loaded first.
import { createAnimations } from '../../../../lib/player/animations/index.js';
import { createRuntime, MISSING_CORE } from '../../../../lib/player/index.js';
import { createMedia } from '../../../../lib/player/media/index.js';

if (!globalThis.VeskaPresentationCore) throw new Error(MISSING_CORE);

const runtime = createRuntime({ animations: createAnimations, media: createMedia });

globalThis.VeskaPresentationRuntime = Object.freeze({
  mount: runtime.mount,
  normalizeProject: runtime.normalizeProject,
});
