// Headless Chromium for browser tests: Debian's /usr/bin/chromium through playwright-core,
// with a fresh user-data folder that is removed again on close (never downloads a browser).
//
//   import { launchBrowser } from '../support/browser.mjs';
//   const browser = await launchBrowser();
//   const page = await browser.newPage();
//   …
//   await browser.close();
//
// `browser.context` is the Playwright BrowserContext for anything further.
//
// Where VESKA_CHROMIUM_WS names a running browser (scripts/test starts one for the whole run with
// support/browser-server.mjs), a file gets a fresh context of that browser instead: its own
// storage, permissions and pages, without the seconds of processor time a browser start costs per
// file. A file that needs its own browser flags (`args`) still starts a browser of its own.
//
// Waits (goto, waitForSelector, waitForFunction, click…) give up after WAIT_TIMEOUT_MS, not
// Playwright's 30 s: they end as soon as their condition holds, and a machine with every core busy
// may take minutes to get a page there (a first editor start took over 3 minutes at a load of 150
// on 8 cores). The limit sits just under the test runner's own 10 minutes per test, so a wait that
// never ends still names what it waited for. VESKA_TEST_WAIT_MS sets another limit.
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const CHROMIUM = '/usr/bin/chromium';
export const CHROMIUM_FLAGS = Object.freeze([
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
]);

export const WAIT_TIMEOUT_MS = Number(process.env.VESKA_TEST_WAIT_MS) || 540000;

export async function launchBrowser({ args = [], ...options } = {}) {
  const shared = process.env.VESKA_CHROMIUM_WS;
  if (shared && !args.length) return connectBrowser(shared, options);
  const profile = await mkdtemp(path.join(os.tmpdir(), 'veska-chromium-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      headless: true,
      args: [...CHROMIUM_FLAGS, ...args],
      ...options,
    });
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
  return browserHandle(context, () => rm(profile, { recursive: true, force: true }));
}

// What a test file holds of its browser: the context (waits bounded as above), its pages, and a
// close that ends the context and then `release` (the profile, or the connection).
function browserHandle(context, release) {
  context.setDefaultTimeout(WAIT_TIMEOUT_MS);
  return {
    context,
    newPage: () => context.newPage(),
    async close() {
      await context.close().catch(() => {});
      await release();
    },
  };
}

// A fresh context of the shared browser at `address`; `timeout` bounds the connection as it
// bounds a start, the other options are the context's.
async function connectBrowser(address, { timeout = WAIT_TIMEOUT_MS, ...options }) {
  const browser = await chromium.connect(address, { timeout });
  let context;
  try {
    context = await browser.newContext(options);
  } catch (error) {
    await browser.close().catch(() => {});
    throw error;
  }
  // Closing ends this file's connection only: the shared browser runs on for the other files.
  return browserHandle(context, () => browser.close().catch(() => {}));
}

// Resolves after one task turn of the page: whatever an earlier input or call started with
// promises alone (no timers, no network) has run by then. A barrier for checks that nothing happened.
export const pageTurn = (page) => page.evaluate(() => new Promise((resolve) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => resolve();
  channel.port2.postMessage(null);
}));
