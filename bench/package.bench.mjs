#!/usr/bin/env node
// Build and inspection of a project package holding 100 MB of media, in Node.
//
//   node bench/package.bench.mjs [--mb 100]
//
// Prints the time of each step and the process's peak resident memory. The media is random
// bytes (it does not compress), saved as the recording of the presentation; the re-save copies
// it from the previous package without inflating it. Inflation runs through the same paths as
// in the page (here Node's zlib stands in for the page's raw-DEFLATE stream).

import { randomFillSync } from 'node:crypto';
import { performance } from 'node:perf_hooks';
import zlib from 'node:zlib';
import { createPackageCore } from '../web/lib/package/core.js';
import { createPackageBrowser } from '../web/lib/package/package-browser.js';
import { createMemoryKeyStore } from '../web/lib/evidence/key-store.js';
import { createWebIdentity } from '../web/lib/evidence/web-identity.js';

const mbArg = process.argv.indexOf('--mb');
const MB = mbArg > 0 ? Number(process.argv[mbArg + 1]) : 100;
const OPTIONS = {
  schema: 'veska.orvane', version: 1, mime: 'application/vnd.veska.orvane+zip',
  app: 'Veska Orvane', kind: 'presentation', contentPath: 'presentation.json',
};

const storage = new Map();
const webIdentity = createWebIdentity({
  storage: { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => storage.set(k, v) },
  keyStore: createMemoryKeyStore(),
});
const core = createPackageCore({ zlib });
const packages = createPackageBrowser({ global: {}, core, webIdentity });

const content = {
  projectType: 'presentation',
  metadata: { id: 'bench', title: 'Benchmark deck' },
  slides: Array.from({ length: 60 }, (_, i) => ({
    id: `slide-${i}`,
    objects: Array.from({ length: 20 }, (_, k) => ({ id: `o-${i}-${k}`, type: 'text', x: k * 10, y: k * 5, content: { text: `Slide ${i} text ${k}` } })),
  })),
};

const rows = [];
const mib = (bytes) => (bytes / 1048576).toFixed(1);
async function step(name, work) {
  const start = performance.now();
  const result = await work();
  const ms = performance.now() - start;
  rows.push([name, `${ms.toFixed(0)} ms`, `${mib(process.memoryUsage().rss)} MiB rss after`]);
  return result;
}

const media = await step(`make ${MB} MB of media`, () => {
  const bytes = new Uint8Array(MB * 1000 * 1000);
  for (let at = 0; at < bytes.length; at += 65536) randomFillSync(bytes.subarray(at, Math.min(bytes.length, at + 65536)));
  return bytes;
});
const mediaSha = await step('hash the media (sha256)', () => packages.sha256(media));
const first = await step('build: first save with the media', () => packages.build(content, {
  ...OPTIONS, studentOwnerMode: 'required', studentOwner: { firstName: 'Ana', lastName: 'Novak' },
  recording: { bytes: media, metadata: { id: 'take', mimeType: 'video/webm', size: media.length, sha256: mediaSha } },
}));
await step('inspect the saved package', () => packages.inspect(first.buffer, OPTIONS));
const second = await step('build: save again, media copied compressed', () => packages.build({ ...content, metadata: { ...content.metadata, title: 'Changed' } }, {
  ...OPTIONS, previousBytes: first.buffer,
}));
await step('inspect the re-saved package', () => packages.inspect(second.buffer, OPTIONS));

const width = Math.max(...rows.map((r) => r[0].length));
process.stdout.write(`package benchmark, ${MB} MB of media, package ${mib(second.buffer.length)} MiB, Node ${process.version}\n`);
for (const [name, time, mem] of rows) process.stdout.write(`  ${name.padEnd(width)}  ${time.padStart(8)}  ${mem}\n`);
process.stdout.write(`  peak resident memory: ${(process.resourceUsage().maxRSS / 1024).toFixed(0)} MiB\n`);
