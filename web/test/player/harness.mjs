// Serves a page that loads the player with the scripts it relies on (app.css, icons, charts, the
// presentation core, graphics and the runtime, bundled from web/app/ as the build does) under the
// product's CSP, and opens it in headless Chromium. Used by web/test/browser/player-*.test.mjs and
// bench/player.bench.mjs.
import path from 'node:path';
import { generate } from '../../generators/icons.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { bundleServed, REPO_ROOT, startServer } from '../support/server.mjs';

const JS = '/editor/assets/js';
export const PLAYER_SCRIPTS = [
  `${JS}/veska-hestral/veska-charts.js`,
  `${JS}/presentation-core.js`,
  `${JS}/veska-hestral/veska-graphics.js`,
  `${JS}/runtime.js`,
];

export function playerPageHtml({ scripts = PLAYER_SCRIPTS, hostStyle = 'position:absolute;inset:0' } = {}) {
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Player</title><link rel="icon" href="data:,">
<link rel="stylesheet" href="/editor/assets/css/app.css">
<style>html,body{margin:0;width:100%;height:100%;overflow:hidden;background:#222}#host{${hostStyle}}</style>
<script src="${JS}/icons.js"></script>${scripts.map((s) => `<script src="${s}"></script>`).join('')}
</head><body><div id="host"></div></body></html>`;
}

// {server, browser, page, errors, close()}; errors collects page errors and console errors.
export async function openPlayerPage({ viewport = { width: 1280, height: 720 }, clock = false, html, files = {} } = {}) {
  const icons = await generate({ root: REPO_ROOT });
  const server = await startServer({
    root: path.join(REPO_ROOT, 'web', 'app'),
    files: { ...icons, ...await bundleServed(PLAYER_SCRIPTS), '/test/player.html': html || playerPageHtml(), ...files },
  });
  const browser = await launchBrowser({ viewport });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  if (clock) await page.clock.install({ time: new Date('2025-01-01T00:00:00Z') });
  await page.goto(server.url('/test/player.html'));
  return {
    server,
    browser,
    page,
    errors,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// Mounts a document in #host (destroying any earlier player) and records what the callbacks receive
// in window.playerLog.
export async function mountDeck(page, deck, options = {}) {
  await page.evaluate(({ deck: d, options: o }) => {
    if (window.player) window.player.destroy();
    window.playerLog = { states: [], slides: [] };
    window.player = VeskaPresentationRuntime.mount(document.getElementById('host'), d, {
      ...o,
      onStateChange: (state) => window.playerLog.states.push(state),
      onSlideChange: (index, slide) => window.playerLog.slides.push([index, slide.id]),
    });
  }, { deck, options });
}
