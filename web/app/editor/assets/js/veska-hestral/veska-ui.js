// The suite's user-interface kit: publishes VeskaUI and upgrades the page once it is ready.
import { createVeskaUI, boot } from '../../../../../lib/ui/index.js';

globalThis.VeskaUI = createVeskaUI();
boot();
