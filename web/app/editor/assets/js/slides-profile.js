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

// The ribbon is built once the page is parsed, in the page's language: while the editor's language
// is still being loaded then, it is built when that language is announced (or, should the load
// fail, once it has failed), not once in the built-in texts and again in the loaded ones.
function whenParsed() {
  const loading = globalThis.VeskaI18n?.loading;
  if (!loading) { start(); return; }
  globalThis.addEventListener('veska:locale-changed', start, { once: true });
  loading.then(start, start);
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', whenParsed, { once: true });
else whenParsed();
