// Runs File New or File Open when the page was opened with `pembrixStart`.
import { runSplashStart } from '../../../../lib/bridge/startup.js';

runSplashStart(globalThis);
