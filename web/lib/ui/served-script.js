// Scripts that most sessions never need (the formula library, the PDF library, the slide player
// in the editor page) are served like every other script but are not named by the page: they are
// loaded the first time they are needed. One load per address; a failed load may be tried again.
const loads = new Map();

// The slide player (`VeskaPresentationRuntime`), relative to the editor page: the editor needs it
// only for its in-page preview and for exports (the preview window, viewer and presenter pages
// name it themselves). It needs the presentation core, which the editor page names.
export const PLAYER_SCRIPT = 'assets/js/runtime.js';

// The slide player of the page `global`, loaded if the page does not have it yet.
export async function slidePlayer(global) {
  if (!global.VeskaPresentationRuntime) await loadServedScript(PLAYER_SCRIPT, global.document);
  const player = global.VeskaPresentationRuntime;
  if (!player || typeof player.mount !== 'function') throw new Error('The slide player is unavailable.');
  return player;
}

// Resolves once the classic script at `src` (relative to the page) has run.
export function loadServedScript(src, doc = globalThis.document) {
  const url = new URL(src, doc.baseURI).href;
  let load = loads.get(url);
  if (!load) {
    load = new Promise((resolve, reject) => {
      const script = doc.createElement('script');
      script.src = url;
      script.async = false;
      script.onload = () => resolve();
      script.onerror = () => {
        loads.delete(url);
        script.remove();
        reject(new Error(`${src} could not be loaded.`));
      };
      doc.head.appendChild(script);
    });
    loads.set(url, load);
  }
  return load;
}
