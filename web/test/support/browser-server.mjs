// One headless Chromium for every page test file of a run (scripts/test starts it): prints its
// WebSocket address on the first line, then serves until SIGTERM or SIGINT, when it closes the
// browser and removes its profile. With VESKA_CHROMIUM_WS set to that address, `launchBrowser`
// gives each test file a fresh context of this browser instead of starting a browser of its own.
import { chromium } from 'playwright-core';
import { CHROMIUM, CHROMIUM_FLAGS } from './browser.mjs';

const server = await chromium.launchServer({ executablePath: CHROMIUM, headless: true, args: [...CHROMIUM_FLAGS] });
let closing = null;
const stop = () => {
  closing ??= server.close().catch(() => {}).then(() => process.exit(0));
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
process.stdout.write(`${server.wsEndpoint()}\n`);
