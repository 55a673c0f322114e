// Work that waits until an edit's frame is drawn and then runs a few milliseconds at a time, so that
// input is handled in between: `step(stop)` does some of it, asks `stop()` every few items, and
// answers true when nothing is left. `schedule()` starts it unless it is already on its way.
import { editorGlobal } from './host.js';

export function idleSlices(step, sliceMs = 4) {
  let timer = 0;
  return function schedule() {
    if (timer) return;
    const global = editorGlobal();
    const later = (fn) => (typeof global.setTimeout === 'function' ? global.setTimeout(fn, 0) : setTimeout(fn, 0));
    const now = () => (typeof global.performance?.now === 'function' ? global.performance.now() : Date.now());
    timer = -1;
    const slice = () => {
      timer = 0;
      const until = now() + sliceMs;
      if (!step(() => now() >= until)) timer = later(slice);
    };
    if (typeof global.requestAnimationFrame === 'function') global.requestAnimationFrame(() => { timer = later(slice); });
    else timer = later(slice);
  };
}
