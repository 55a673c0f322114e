// The viewer page script. The page shell lives in web/lib/pages/viewer.js; the recording window's
// capture and the recorded playback are passed in as its `recording` and `playback` hooks.
import { startViewerPage } from '../../lib/pages/viewer.js';
import { recordingViewerHooks } from '../../lib/recording/viewer-hooks.js';

startViewerPage({ global: globalThis, hooks: recordingViewerHooks() });
