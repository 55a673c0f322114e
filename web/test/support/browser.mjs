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

export async function launchBrowser({ args = [], ...options } = {}) {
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
  return {
    context,
    newPage: () => context.newPage(),
    async close() {
      await context.close().catch(() => {});
      await rm(profile, { recursive: true, force: true });
    },
  };
}
