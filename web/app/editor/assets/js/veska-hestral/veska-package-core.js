// The suite's ZIP module: reads and writes project archives in the page.
import { createPackageCore } from '../../../../../lib/package/core.js';

globalThis.VeskaPackageCore = createPackageCore();
