// Project package build and inspection, with the Creation Evidence record, chain and seal.
import { createPackageBrowser } from '../../../../../lib/package/package-browser.js';

globalThis.VeskaPembrixPackageBrowser = createPackageBrowser();
