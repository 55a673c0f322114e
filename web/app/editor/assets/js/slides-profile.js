// The editor's ribbon (loaded after the editor's main script): builds the tabbed command surface
// and hands its commands to `VeskaSlidesEditor`. It publishes nothing.
// Icons the ribbon names beyond the shared icon list (read by the icon generator):
// data-lucide="align-start-vertical" data-lucide="align-center-vertical" data-lucide="align-end-vertical"
// data-lucide="align-start-horizontal" data-lucide="align-center-horizontal" data-lucide="align-end-horizontal"
// data-lucide="arrow-up-to-line" data-lucide="fold-vertical" data-lucide="arrow-down-to-line" data-lucide="columns-2"
import { installRibbon } from '../../../../lib/ribbon/install.js';

let started = false;

function start() {
  if (started) return;
  started = true;
  installRibbon(globalThis);
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, { once: true });
else start();
