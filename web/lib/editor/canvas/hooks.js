// Extension points of the render pipeline for the editor's other sections. Each hook runs guarded:
// a failing section is logged and the drawing goes on.
//
//   renderAll:start            ()                          before the page list (e.g. drop a stale isolation)
//   renderAll:panels           ()                          after the canvas: property panels, layers, media,
//                                                          status badge, speaker notes, protection state
//   renderAll:end              ()                          after the status text (menu state, colour proxies)
//   canvas:start               ()                          before anything is drawn (floating table toolbar)
//   canvas:layout              (lists)                     text on paths and linked text layout
//   canvas:underlay            (canvas, context)           placeholders and the layout toolbar
//   canvas:overlay             (canvas, context)           linked-story overlay, flow ports, guides, toolbars, path draft
//   canvas:afterFrame          ()                          the next animation frame after a canvas render
//   object:element             (node, inner, object, ctx)  after an object element is built (editing surfaces,
//                                                          text wrap, node editor, table controls)
//   text:html                  (object, ctx)               provider: the HTML a text frame shows (a linked slice)
//   object:defaults            (type)                      provider: a new object's defaults
//   edit:finish                ()                          finish any in-place edit (text, label, cell)
//   animationPane:open         ()                          open the animation pane (after motion-path edits)
//   animationPane:refresh      ()                          redraw the animation pane
//   projectProperties:render   ()                          redraw the project properties (after a unit change)
//   selection:clear            ()                          provider: clears the selection the interaction way
import { logWarning, warnUnhandled } from '../host.js';

const registry = new Map();

export function addCanvasHook(name, fn) {
  if (typeof fn !== 'function') return () => {};
  if (!registry.has(name)) registry.set(name, []);
  registry.get(name).push(fn);
  return () => {
    const list = registry.get(name) || [];
    const index = list.indexOf(fn);
    if (index >= 0) list.splice(index, 1);
  };
}

export function hasCanvasHook(name) {
  return (registry.get(name) || []).length > 0;
}

export function runCanvasHooks(name, ...args) {
  if (!hasCanvasHook(name)) warnUnhandled('canvas hook', name);
  for (const fn of [...(registry.get(name) || [])]) {
    try {
      fn(...args);
    } catch (error) {
      logWarning(`[Veska Orvane] ${name} failed; the rest of the editor keeps drawing.`, error);
    }
  }
}

// The first defined answer of the hooks registered under the name, else undefined.
export function canvasHookValue(name, ...args) {
  if (!hasCanvasHook(name)) warnUnhandled('canvas hook', name);
  for (const fn of [...(registry.get(name) || [])]) {
    try {
      const value = fn(...args);
      if (value !== undefined && value !== null) return value;
    } catch (error) {
      logWarning(`[Veska Orvane] ${name} failed; the rest of the editor keeps drawing.`, error);
    }
  }
  return undefined;
}
