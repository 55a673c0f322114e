// The About dialog, published as VeskaAbout; it also opens on `veska:about` and the About button.
import { installAbout } from '../../../../lib/about/about.js';

installAbout(globalThis);
