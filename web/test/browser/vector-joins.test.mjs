// Joins of vector outlines on the editor page, on the canvas and in the player of the in-page
// preview: polygon shapes keep sharp (mitred) corners with the miter limit 10, curved shapes and
// free paths have round joins and caps.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const shape = (id, shapeType, x) => ({
  id, type: 'shape', name: id, x, y: 120, width: 260, height: 220, z: 1,
  content: { shapeType }, style: { fill: '#dbeafe', borderColor: '#1e3a8a', borderWidth: 14 },
});
const path = {
  id: 'zigzag', type: 'path', name: 'zigzag', x: 920, y: 120, width: 260, height: 220, z: 1,
  content: { pathType: 'bezier', closed: false, nodes: [{ x: 0, y: 100 }, { x: 50, y: 0 }, { x: 100, y: 100 }] },
  style: { borderColor: '#7c2d12', borderWidth: 14 },
};

// The computed join, miter limit and cap of each object's outline under the root.
const joins = (page, root) => page.evaluate((selector) => Object.fromEntries(['triangle', 'rectangle', 'zigzag'].map((id) => {
  const host = document.querySelector(`${selector} [data-object-id="${id}"], ${selector} [data-id="${id}"]`);
  const outline = host?.querySelector('.shape-vector-svg > polygon, .shape-vector-svg > path, .path-vector-path');
  const style = outline ? getComputedStyle(outline) : null;
  return [id, style ? [outline.tagName, style.strokeLinejoin, style.strokeMiterlimit, style.strokeLinecap] : null];
})), root);

test('polygon outlines are mitred, curved outlines and paths round, on the canvas and in the player', async () => {
  const editor = await openEditor(browser, { query: '?veska-e2e=1' });
  const { page } = editor;
  try {
    await page.evaluate(([objects]) => {
      const audit = window.VeskaOrvaneDeepAuditTestApi;
      const doc = audit.project();
      doc.slides[0].objects = objects;
      audit.load(doc);
    }, [[shape('triangle', 'triangle', 60), shape('rectangle', 'rectangle', 480), path]]);
    const want = { triangle: ['polygon', 'miter', 'round'], rectangle: ['path', 'round', 'round'], zigzag: ['path', 'round', 'round'] };
    const joinsOf = (found) => Object.fromEntries(Object.entries(found).map(([id, v]) => [id, v && [v[0], v[1], v[3]]]));
    await page.waitForSelector('#canvas .shape-vector-svg > polygon');
    const canvas = await joins(page, '#canvas');
    assert.deepEqual(joinsOf(canvas), want, 'canvas');
    assert.equal(canvas.triangle[2], '10', 'canvas miter limit');
    await pageShot(page, 'vector-joins-canvas');

    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.execute('preview', { fromCurrent: false })), true);
    await page.waitForSelector('#previewHost .shape-vector-svg > polygon');
    const player = await joins(page, '#previewHost');
    assert.deepEqual(joinsOf(player), want, 'player');
    assert.equal(player.triangle[2], '10', 'player miter limit');
    await pageShot(page, 'vector-joins-player');
  } finally {
    await editor.close();
  }
});
