// Desktop bridge: defines `VeskaOrvaneDesktopBridge` and `VeskaDesktopEvidence` when the page
// runs inside the desktop shell; defines nothing in a plain browser.
import { defineDesktopBridge } from '../../../../lib/bridge/startup.js';

defineDesktopBridge(globalThis);
