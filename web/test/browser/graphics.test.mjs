// The page operations of the icon and graphics scripts in Chromium under the product's CSP:
// icon hydration with its fallback mark, shape previews and menus, and selection handles.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { generate } from '../../generators/icons.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { bundleServed, REPO_ROOT, startServer } from '../support/server.mjs';

const JS = '/editor/assets/js';
const SCRIPTS = [`${JS}/veska-hestral/veska-graphics.js`, `${JS}/veska-hestral/veska-colors.js`,
  `${JS}/orvane-alignment-icons.js`, `${JS}/veska-hestral/veska-arrange-icons.js`];

const PAGE = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Graphics</title>
<script src="${JS}/icons.js"></script>${SCRIPTS.map((s) => `<script src="${s}"></script>`).join('')}</head>
<body>
<div id="icons"><i data-lucide="lock"></i><i data-lucide="definitely-not-an-icon" data-veska-icon-fallback="0"></i><i data-lucide=""></i></div>
<div id="menu"><button data-shape-kind="star"><span class="shape-swatch"></span></button>
<button data-shape-type="heart"><span class="shape-swatch"></span></button><span data-shape-preview="ellipse"></span></div>
<div id="object" style="position:relative;width:100px;height:50px"><span data-veska-graphics-handle="resize">old</span></div>
<div id="fx"></div>
</body></html>`;

let browser;
let server;
let page;

before(async () => {
  const icons = await generate({ root: REPO_ROOT });
  server = await startServer({ files: { ...icons, ...await bundleServed(SCRIPTS), '/test/graphics.html': PAGE } });
  browser = await launchBrowser();
  page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(server.url('/test/graphics.html'));
  assert.deepEqual(errors, []);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the scripts publish frozen globals', async () => {
  const globals = await page.evaluate(() => ['VeskaIcons', 'VeskaGraphics', 'VeskaColors', 'VeskaOrvaneAlignmentIcons', 'VeskaArrangeIcons']
    .map((name) => [name, typeof window[name], Object.isFrozen(window[name])]));
  for (const [name, type, frozen] of globals) {
    assert.equal(type, 'object', name);
    assert.ok(frozen, name);
  }
});

test('hydrate fills data-lucide hosts and marks unknown names', async () => {
  const result = await page.evaluate(() => {
    const count = VeskaIcons.hydrate(document.getElementById('icons'));
    return {
      count,
      hosts: [...document.querySelectorAll('#icons i')].map((node) => ({
        cls: node.className,
        fallback: node.getAttribute('data-veska-icon-fallback'),
        svg: node.firstElementChild && node.firstElementChild.getAttribute('class'),
        same: node.innerHTML === VeskaIcons.svg('square'),
      })),
    };
  });
  assert.equal(result.count, 3);
  assert.deepEqual(result.hosts[0], { cls: 'lucide-host', fallback: null, svg: 'lucide-icon', same: false });
  assert.deepEqual(result.hosts[1], { cls: 'lucide-host', fallback: '1', svg: 'lucide-icon', same: true });
  assert.equal(result.hosts[2].fallback, null, 'an empty name draws the square and is not a fallback');
  assert.ok(result.hosts[2].same);
});

test('shape previews and the shape menu', async () => {
  const result = await page.evaluate(() => {
    const count = VeskaGraphics.hydrateShapeMenu(document.getElementById('menu'));
    const swatches = [...document.querySelectorAll('#menu .shape-swatch, #menu > span')];
    return {
      count,
      kinds: swatches.map((s) => s.getAttribute('data-shape-preview')),
      tags: swatches.map((s) => s.firstElementChild.firstElementChild.tagName),
      svgClass: swatches[0].firstElementChild.getAttribute('class'),
      detached: VeskaGraphics.renderShapePreview({}, 'star'),
    };
  });
  assert.equal(result.count, 3);
  assert.deepEqual(result.kinds, ['star', 'heart', 'oval']);
  assert.deepEqual(result.tags, ['polygon', 'path', 'ellipse']);
  assert.equal(result.svgClass, 'veska-shape-preview-svg');
  assert.equal(result.detached, null);
});

test('selection handles replace earlier ones and follow the options', async () => {
  const result = await page.evaluate(() => {
    const host = document.getElementById('object');
    const nodes = VeskaGraphics.renderSelectionHandles(host, { rotationAtBottom: true, resizeDataset: 'handle-name', rotateTitle: 'Turn' });
    const list = [...host.querySelectorAll('[data-veska-graphics-handle]')];
    const locked = VeskaGraphics.renderSelectionHandles(host, { locked: true });
    return {
      count: nodes.length,
      kinds: list.map((n) => n.getAttribute('data-veska-graphics-handle')),
      first: [nodes[0].className, nodes[0].getAttribute('data-handle-name'), nodes[0].getAttribute('aria-hidden')],
      rotate: [nodes[8].className, nodes[8].dataset.rotateHandle, nodes[8].title],
      host: host.className,
      locked: [locked.length, host.querySelectorAll('[data-veska-graphics-handle]').length],
    };
  });
  assert.equal(result.count, 9);
  assert.deepEqual(result.kinds, ['selection-box', 'resize', 'resize', 'resize', 'resize', 'resize', 'resize', 'resize', 'resize', 'rotate']);
  assert.deepEqual(result.first, ['resize-handle nw veska-graphics-resize-handle', 'nw', 'true']);
  assert.deepEqual(result.rotate, ['rotation-handle bottom veska-graphics-rotation-handle', '1', 'Turn']);
  assert.equal(result.host, 'veska-graphics-selection-host');
  assert.deepEqual(result.locked, [0, 0]);
});

test('effect styles reach the node', async () => {
  const result = await page.evaluate(() => {
    const node = document.getElementById('fx');
    VeskaGraphics.applyObjectEffectStyles(node, { effectShadow: 'soft', effectReflection: 'tight' });
    return { filter: node.style.filter, reflect: node.style.webkitBoxReflect };
  });
  assert.match(result.filter, /^drop-shadow\(/);
  assert.match(result.reflect, /^below 2px linear-gradient/);
});
