// A sealed project file for program tests and benchmarks: the document packed by the pages' own
// package writer, run in Node, and signed with an identity of its own kept in memory.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import zlib from 'node:zlib';
import { createPackageCore } from '../../../web/lib/package/core.js';
import { createPackageBrowser } from '../../../web/lib/package/package-browser.js';
import { createMemoryKeyStore } from '../../../web/lib/evidence/key-store.js';
import { createWebIdentity } from '../../../web/lib/evidence/web-identity.js';

export const PRESENTATION_PACKAGE = Object.freeze({
  schema: 'veska.orvane', version: 1, mime: 'application/vnd.veska.orvane+zip',
  app: 'Veska Orvane', kind: 'presentation', contentPath: 'presentation.json',
});

// The bytes of a 64 × 48 PNG of one colour (made with ffmpeg in `folder`), for a picture object.
export function flatPng(folder, colour) {
  const file = path.join(folder, `${colour}.png`);
  execFileSync('/usr/bin/ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', '-f', 'lavfi', '-i', `color=c=${colour}:s=64x48`, '-frames:v', '1', file]);
  return readFileSync(file);
}

// Writes `document` as a project file at `file`; answers `file`.
export async function writeProjectFile(file, document) {
  const storage = new Map();
  const packages = createPackageBrowser({
    global: {},
    core: createPackageCore({ zlib }),
    webIdentity: createWebIdentity({
      storage: { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => storage.set(k, v) },
      keyStore: createMemoryKeyStore(),
    }),
  });
  const built = await packages.build(document, PRESENTATION_PACKAGE);
  await writeFile(file, built.buffer);
  return file;
}
