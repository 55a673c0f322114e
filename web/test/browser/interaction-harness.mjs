// The built editor page with canvas interaction installed, for the interaction browser tests: the
// page's main script is replaced by interaction-entry.js bundled the way the build bundles served
// scripts; everything else is served from the built tree. Real pointer and keyboard input comes
// from page.mouse and page.keyboard.
//
//   const editor = await openInteractionEditor(browser, deck, { zoom: 1 });
//   editor.page, editor.errors, await editor.box('Title') (client box of an object), editor.close()
//   await editor.load(deck)   another document in the same page (cheaper than a new page), after
//                             closing what the test before left open (editor-harness.mjs `fresh`)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { EDITOR_PATH, openEditor } from './editor-harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let bundled = null;

async function entryBundle() {
  if (!bundled) {
    const result = await esbuild.build({
      entryPoints: [path.join(here, 'interaction-entry.js')], bundle: true, format: 'iife', platform: 'browser',
      target: ['es2022'], write: false, legalComments: 'none', charset: 'utf8', logLevel: 'silent',
      define: { 'globalThis.VESKA_DEVELOPMENT_BUILD': 'true' },
    });
    bundled = Buffer.from(result.outputFiles[0].contents);
  }
  return bundled;
}

let serial = 0;
const id = (kind) => `${kind}-00000000-0000-4000-8000-${String(++serial).padStart(12, '0')}`;

// A one-page document of the given objects (each with type, name and geometry at least).
export function deck(objects, { width = 800, height = 450, editor = {}, settings = {}, extra = {} } = {}) {
  return {
    projectType: 'presentation',
    metadata: { id: id('presentation'), title: 'Interaction' },
    settings: { width, height, ...settings },
    editor: { snapEnabled: true, snapToGrid: false, snapToObjects: true, guides: { show: true, snap: true, items: [] }, ...editor },
    slides: [{ id: id('slide'), name: 'One', objects: objects.map((o, i) => ({ id: id('object'), z: i + 1, rotation: 0, ...o })) }],
    ...extra,
  };
}

export async function openInteractionEditor(browser, data, { zoom = 1, viewport = { width: 1600, height: 1000 } } = {}) {
  const editor = await openEditor(browser, {
    viewport,
    files: { [EDITOR_PATH.replace('index-pembrix.html', 'assets/js/app.js')]: await entryBundle() },
  });
  const { page } = editor;
  await page.waitForFunction(() => document.documentElement.dataset.interactionReady === '1');
  const load = async (next, nextZoom = zoom) => {
    await editor.fresh(() => page.evaluate(([d, z]) => window.__interactionTest.load(d, z), [next, nextZoom]));
    // Nothing may change the zoom the test asked for once the document is drawn (the start-up's
    // fit of its own page once came after it): client points would no longer be document points.
    const shown = await page.evaluate(() => window.__interactionTest.state.zoom);
    if (shown !== nextZoom) throw new Error(`the document opened at zoom ${nextZoom} shows at ${shown}`);
  };
  await load(data);
  return {
    ...editor,
    // Opens another document in the same page, as File Open does, and waits for it to be drawn.
    load,
    // The client rectangle of the named object's element.
    box: (name) => page.evaluate((n) => {
      const { state } = window.__interactionTest;
      const slide = state.project.slides.find((s) => s.id === state.currentSlideId);
      const object = slide.objects.find((o) => o.name === n);
      const node = [...document.querySelectorAll('#canvas > .canvas-object')].find((e) => e.dataset.objectId === object.id);
      const r = node.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, cx: r.x + r.width / 2, cy: r.y + r.height / 2 };
    }, name),
    object: (name) => page.evaluate((n) => window.__interactionTest.objects().find((o) => o.name === n), name),
    historyLength: () => page.evaluate(() => window.__interactionTest.state.history.length),
    // The client point of a document point.
    client: (x, y) => page.evaluate(([px, py]) => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const z = window.__interactionTest.state.zoom;
      return { x: r.left + px * z, y: r.top + py * z };
    }, [x, y]),
  };
}

