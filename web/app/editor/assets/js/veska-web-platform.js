// Web API of the editor page: builds `veskaDesktop` (through the desktop bridge when there is
// one), then installs the platform facade and the suite services.
import { startWebPlatform } from '../../../../lib/bridge/startup.js';

startWebPlatform(globalThis);
