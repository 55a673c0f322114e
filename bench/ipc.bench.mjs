// The command channel of the real program, measured through WebKitWebDriver: start-up to the
// editor page, a command's round trip, and large Base64 payloads each way. Prints figures only.
//
//   VESKA_BIN=build/veska-orvane dbus-run-session -- xvfb-run -a node bench/ipc.bench.mjs [MiB ...]
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { startProgram } from '../tests/e2e/support/webdriver.mjs';
import { projectPackage } from '../tests/e2e/support/zip.mjs';

const MiB = 1024 * 1024;
// The largest entry decompress_package_entry inflates; bigger answers come from open_recent_project.
const ENTRY_LIMIT = 128 * MiB;
const sizes = process.argv.slice(2).map(Number).filter((n) => n > 0);
const payloads = sizes.length ? sizes : [1, 16, 64, 256];

function row(label, ms, bytes) {
  const rate = bytes ? `  ${(bytes / MiB / (ms / 1000)).toFixed(1).padStart(7)} MiB/s` : '';
  console.log(`${label.padEnd(58)} ${ms.toFixed(1).padStart(9)} ms${rate}`);
}

// A project of that Base64 length, opened from the recent list (seeded before the program starts);
// `asBytes`: the answer asked for as bytes (a Uint8Array read from shared memory), as opens do.
async function recentAnswer(length, asBytes = false) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-bench-'));
  const file = path.join(folder, 'bench.vorxe');
  const target = (length / 4) * 3;
  const overhead = projectPackage(Buffer.alloc(0)).length;
  await writeFile(file, projectPackage(Buffer.alloc(target - overhead)));
  const program = await startProgram({
    prepare: async ({ XDG_CONFIG_HOME }) => {
      const config = path.join(XDG_CONFIG_HOME, 'com.veska.orvane');
      await mkdir(config, { recursive: true });
      await writeFile(path.join(config, 'recent-documents.json'), JSON.stringify({ paths: [file] }));
    },
  });
  try {
    await program.waitForEditor({ interval: 10 });
    await program.setScriptTimeout(10 * 60 * 1000);
    return await program.executeAsync(`
      const done = arguments[arguments.length - 1];
      const t0 = performance.now();
      window.__SHELL__.invoke('open_recent_project', { path: arguments[0] }, arguments[1] ? { bytes: true } : undefined)
        .then((target) => done({ ms: performance.now() - t0, length: target.packageBase64.length }),
              (error) => done({ ms: performance.now() - t0, error: String(error) }));`, [file, asBytes]);
  } finally {
    await program.stop();
    await rm(folder, { recursive: true, force: true });
  }
}

const started = performance.now();
const app = await startProgram();
try {
  const session = performance.now();
  await app.waitForEditor({ interval: 10 });
  const loaded = performance.now();
  row('start: driver + session', session - started);
  row('start: session to editor page loaded', loaded - session);
  await app.setScriptTimeout(10 * 60 * 1000);

  // Small calls, one after another: the mean of 500, and the median and best of 10 batches of 50
  // (a busy machine's stalls land in a few batches). A refused unknown command is the transport
  // alone; a shell operation (window.is_fullscreen) takes the script-message handler.
  const trips = await app.executeAsync(`
    const done = arguments[arguments.length - 1];
    (async () => {
      const shell = window.__SHELL__;
      const args = { dirty: false, title: document.title };
      const calls = {
        'set_project_dirty': () => shell.invoke('set_project_dirty', args),
        'an unknown command (refused)': () => shell.invoke('no_such_command', {}).catch(() => null),
        'window.is_fullscreen (message handler)': () => shell.window.current().isFullscreen(),
      };
      const batches = {};
      for (const [name, call] of Object.entries(calls)) {
        batches[name] = [];
        for (let i = 0; i < 20; i += 1) await call();
      }
      // The kinds take turns, so the page's own work after its start falls on each alike.
      for (let b = 0; b < 10; b += 1) {
        for (const [name, call] of Object.entries(calls)) {
          const t0 = performance.now();
          for (let i = 0; i < 50; i += 1) await call();
          batches[name].push((performance.now() - t0) / 50);
        }
      }
      const out = {};
      for (const [name, times] of Object.entries(batches)) {
        times.sort((a, b) => a - b);
        out[name] = { mean: times.reduce((a, b) => a + b, 0) / times.length, median: (times[4] + times[5]) / 2, best: times[0] };
      }
      return out;
    })().then(done, (e) => done({ error: String(e) }));`);
  const [load] = (await import('node:os')).default.loadavg();
  for (const [name, trip] of Object.entries(trips)) {
    if (!trip || trip.error) {
      console.log(`round trip: ${name} failed: ${trip?.error}`);
      continue;
    }
    console.log(`${`round trip: ${name}`.padEnd(58)} ${trip.mean.toFixed(3).padStart(9)} ms  (median of 10 batches ${trip.median.toFixed(3)}, best ${trip.best.toFixed(3)}; load ${load.toFixed(1)})`);
  }

  for (const mib of payloads) {
    const length = mib * MiB;
    // Page to native: a project write whose token is unknown, refused after the arguments arrive.
    const up = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      const text = 'A'.repeat(arguments[0]);
      const t0 = performance.now();
      window.__SHELL__.invoke('write_project', { token: 'no-such-token', bytesBase64: text })
        .then(() => done({ ms: performance.now() - t0, error: null }),
              (error) => done({ ms: performance.now() - t0, error: String(error) }));`, [length]);
    row(`page -> native: ${mib} MiB of Base64 (write_project)`, up.ms, length);
    if (!up.error) console.log('  (unexpected: the write was accepted)');
    // The same as bytes, as saves hand a package over.
    const upBytes = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      const bytes = new Uint8Array(arguments[0]).fill(65);
      const t0 = performance.now();
      window.__SHELL__.invoke('write_project', { token: 'no-such-token', bytesBase64: bytes })
        .then(() => done({ ms: performance.now() - t0, error: null }),
              (error) => done({ ms: performance.now() - t0, error: String(error) }));`, [length]);
    row(`page -> native: ${mib} MiB as bytes (write_project)`, upBytes.ms, length);
    if (!upBytes.error) console.log('  (unexpected: the write was accepted)');

    // Native to page: an inflated package entry of zeros whose Base64 is `length` characters, or,
    // beyond the entry limit, a project of that size opened from the recent list.
    // (a project of `mib` MiB, to the last whole 3-byte group: the largest the host opens is 256 MiB)
    const openedBytes = await recentAnswer(Math.floor(length / 3) * 4, true);
    if (openedBytes.error) console.log(`native -> page: ${mib} MiB as bytes refused: ${openedBytes.error}`);
    else row(`native -> page: ${mib} MiB as bytes (open_recent_project)`, openedBytes.ms, length);
    const size = (length / 4) * 3;
    if (size > ENTRY_LIMIT) {
      const opened = await recentAnswer(length);
      if (opened.error) console.log(`native -> page: ${mib} MiB refused: ${opened.error}`);
      else row(`native -> page: ${mib} MiB of Base64 (open_recent_project)`, opened.ms, opened.length);
      continue;
    }
    const encoded = zlib.deflateRawSync(Buffer.alloc(size)).toString('base64');
    const down = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      const t0 = performance.now();
      window.__SHELL__.invoke('decompress_package_entry', { encoded: arguments[0], size: arguments[1] })
        .then((text) => done({ ms: performance.now() - t0, length: text.length }),
              (error) => done({ ms: performance.now() - t0, error: String(error) }));`, [encoded, size]);
    if (down.error) {
      console.log(`native -> page: ${mib} MiB refused: ${down.error}`);
    } else {
      row(`native -> page: ${mib} MiB of Base64 (decompress_package_entry)`, down.ms, down.length);
      if (down.length !== length) console.log(`  (unexpected length ${down.length})`);
    }
  }
} finally {
  await app.stop();
}
