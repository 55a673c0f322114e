// Page configuration of the editor: the web platform's version and the About details.
import { applyPageConfig } from '../../../../lib/bridge/startup.js';

applyPageConfig(globalThis);
