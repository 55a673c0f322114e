// A large project in the real program: 100 slides holding 98 MB of pictures (one JPEG of 980 kB on
// each slide; 100 MB would fill the content entry, whose pictures are Base64 text, to the last byte
// and leave no room for the edit before each save), opened from the command line and saved 20
// times in a row. Prints figures only:
//   - open: from the program's start to the first slide drawn with its picture decoded;
//   - save: each save's time in the page (package built, sealed, written by the host);
//   - PSS of all the program's processes (UI, web and network process): the peak during the
//     open and during the saves, and after the 1st, 10th and 20th save;
//   - the recovery copy written after one more edit (it is written every half minute of editing):
//     the peak PSS from the edit until it is written.
//
//   VESKA_BIN=$PWD/build/veska-orvane bench/with-keyring.sh \
//     xvfb-run -a -s "-screen 0 1600x1000x24" node bench/large-project.bench.mjs [opens] [saves]
//
// A save signs with the identity kept in the desktop's credential store: bench/with-keyring.sh runs
// the command in a session bus of its own with an unlocked keyring in a scratch home.
//
// The pictures are made once with ImageMagick (`convert`) and kept in build/bench-pictures/.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { writeProjectFile } from '../tests/e2e/support/project-file.mjs';
import { programPath, startProgram } from '../tests/e2e/support/webdriver.mjs';
import { processTree, pssByName, pssMiB as summedPss } from './processes.mjs';

const pssMiB = (root) => summedPss(processTree(root));
const split = (byName) => Object.entries(byName).sort((a, b) => b[1] - a[1])
  .map(([name, mib]) => `${name} ${mib.toFixed(0)}`).join(', ');

const OPENS = Number(process.argv[2]) || 3;
const SAVES = process.argv[3] === undefined ? 20 : Number(process.argv[3]);  // 0: opens only
const SLIDES = 100;
const PICTURE_BYTES = 980 * 1000;
const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const MiB = 1024 * 1024;

// Ten photo-like pictures (fractal plasma); each slide's picture is one of them with its own
// comment segments, padded to 980 kB, so no two slides hold the same bytes.
async function pictures() {
  const folder = path.join(path.dirname(programPath()), 'bench-pictures');
  await mkdir(folder, { recursive: true });
  const bases = [];
  for (let i = 0; i < 10; i += 1) {
    const file = path.join(folder, `plasma-${i}.jpg`);
    if (!existsSync(file)) {
      execFileSync('convert', ['-size', '1600x1200', '-seed', String(i + 1), 'plasma:fractal', '-quality', '90', file]);
    }
    bases.push(await readFile(file));
  }
  return Array.from({ length: SLIDES }, (_, slide) => {
    const base = bases[slide % bases.length];
    const segments = [];
    let room = PICTURE_BYTES - base.length;
    const label = Buffer.from(`slide ${slide + 1} `);
    while (room > 4) {
      const size = Math.min(65533, room - 4);
      const segment = Buffer.alloc(size + 4, 0x20);
      segment.writeUInt16BE(0xfffe, 0);
      segment.writeUInt16BE(size + 2, 2);
      label.copy(segment, 4);
      segments.push(segment);
      room -= segment.length;
    }
    return Buffer.concat([base.subarray(0, 2), ...segments, base.subarray(2)]);
  });
}

function deck(pictureList) {
  const fixture = JSON.parse(readFileSync(path.join(ROOT, 'web', 'test', 'fixtures', 'canvas-deck.json'), 'utf8'));
  return {
    ...fixture,
    metadata: { ...fixture.metadata, id: 'presentation-large-bench', title: 'Large project' },
    slides: pictureList.map((bytes, i) => ({
      id: `slide-large-${i}`, name: `Slide ${i + 1}`, masterPageId: fixture.master.id,
      objects: [
        { id: `object-large-title-${i}`, type: 'text', x: 60, y: 30, width: 800, height: 70, z: 1,
          content: { html: `<p>Field trip, picture ${i + 1}</p>` }, style: { fontSize: 32 } },
        { id: `object-large-picture-${i}`, type: 'image', name: `picture ${i + 1}`, x: 240, y: 120, width: 800, height: 540, z: 2,
          content: { src: `data:image/jpeg;base64,${bytes.toString('base64')}` }, style: {} },
      ],
    })),
  };
}

async function projectFile(folder) {
  return writeProjectFile(path.join(folder, 'large-project.vorxe'), deck(await pictures()));
}

// Samples the tree's PSS every 50 ms; `peak()` answers the highest value since the last reset,
// `peakSplit()` that sample's share of each process, `ownPeaks()` each process's own highest value
// (a process's short-lived copy can pass between two peaks of the sum).
function pssWatch(root) {
  let peak = 0;
  let peakSplit = '';
  let own = {};
  let running = true;
  const loop = (async () => {
    while (running) {
      const byName = pssByName(processTree(root));
      const total = Object.values(byName).reduce((sum, mib) => sum + mib, 0);
      if (total > peak) { peak = total; peakSplit = split(byName); }
      for (const [name, mib] of Object.entries(byName)) own[name] = Math.max(own[name] ?? 0, mib);
      await sleep(50);
    }
  })();
  return {
    peak: () => peak,
    peakSplit: () => peakSplit,
    ownPeaks: () => split(own),
    reset: () => { peak = 0; peakSplit = ''; own = {}; },
    stop: async () => { running = false; await loop; },
  };
}

// The wall-clock time (ms) the process started, from its start time in clock ticks since boot.
function startedAt(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const ticks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
  const boot = Number(/^btime (\d+)/m.exec(readFileSync('/proc/stat', 'utf8'))[1]);
  const hz = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' })) || 100;
  return boot * 1000 + (ticks / hz) * 1000;
}

// The steps of an open or a save as seconds from `origin` (ms): the page's `veska:` marks and the
// host's "timing" lines (shown with G_MESSAGES_DEBUG=veska) from `logFrom` on in the program's output.
async function steps(app, origin, logFrom = 0) {
  const marks = await app.execute(`return performance.getEntriesByType('mark')
    .filter((m) => m.name.startsWith('veska:')).map((m) => [m.name.slice(6), performance.timeOrigin + m.startTime]);`);
  const host = app.log.slice(logFrom).join('').split('\n')
    .map((line) => /timing (\S+) ([\d.]+)/.exec(line)).filter(Boolean).map((m) => [`host ${m[1]}`, Number(m[2])]);
  return [...marks, ...host].sort((a, b) => a[1] - b[1])
    .map(([name, at]) => `${name} ${((at - origin) / 1000).toFixed(2)}`).join(', ');
}

const FIRST_SLIDE_DRAWN = `
  const img = document.querySelector('#canvas img.editor-image');
  return !!(img && img.complete && img.naturalWidth > 0 && img.currentSrc.length > 1000000);`;

async function fillStudentNames(app) {
  await app.waitFor(() => app.execute('return !!document.querySelector(".veska-owner-dialog input[name=firstName]");'),
    { timeout: 60000, interval: 50, what: 'the student names dialog' });
  await app.execute(`
    const form = document.querySelector('.veska-owner-dialog');
    for (const [name, value] of [['firstName', 'Ana'], ['lastName', 'Novak']]) {
      const input = form.querySelector('input[name=' + name + ']');
      input.value = value;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }
    const agree = form.querySelector('input[name=agree]');
    agree.checked = true;
    agree.dispatchEvent(new Event('change', { bubbles: true }));
    form.querySelector('.veska-owner-primary').click();
    return true;`);
}

// One save after a small change (one more blank slide), timed in the page; answers ms or throws.
async function save(app, index, { names = false } = {}) {
  await app.execute(`
    window.__benchSave = { done: false, error: null, ms: 0 };
    const editor = window.VeskaSlidesEditor;
    editor.execute('page-add').then(() => {
      const t0 = performance.now();
      return editor.execute('file-save').then(() => { window.__benchSave.ms = performance.now() - t0; });
    }).then(() => { window.__benchSave.done = true; },
      (e) => { window.__benchSave.done = true; window.__benchSave.error = String(e && e.message || e); });
    return true;`);
  if (names) await fillStudentNames(app);
  const result = await app.waitFor(async () => {
    const s = await app.execute('return window.__benchSave;');
    return s.done ? s : null;
  }, { timeout: 600000, interval: 20, what: `save ${index}` });
  if (result.error) throw new Error(`save ${index}: ${result.error}`);
  const dirty = await app.execute('return window.VeskaSlidesEditor.getState().dirty;');
  if (dirty) {
    const notices = await app.execute("return [...document.querySelectorAll('#toastRegion .toast')].map((n) => n.textContent);");
    throw new Error(`save ${index} left the project unsaved: ${notices.join(' | ')}`);
  }
  return result.ms;
}

const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-large-'));
const rows = [];
try {
  const file = await projectFile(folder);
  const size = (await readFile(file)).length;
  console.log(`project: ${SLIDES} slides, ${(SLIDES * PICTURE_BYTES / 1e6).toFixed(0)} MB of JPEG pictures, file ${(size / MiB).toFixed(1)} MiB`);

  const opens = [];
  for (let round = 0; round < OPENS; round += 1) {
    const last = round === OPENS - 1;
    const app = await startProgram({ args: [file], env: { G_MESSAGES_DEBUG: 'veska' } });
    let watch = null;
    try {
      const pid = await app.waitFor(() => app.programPid(), { interval: 5, what: 'the program process' });
      const origin = startedAt(pid);
      watch = pssWatch(pid);
      await app.waitFor(() => app.execute(FIRST_SLIDE_DRAWN), { timeout: 120000, interval: 10, what: 'the first slide drawn' });
      const openMs = Date.now() - origin;
      console.log(`open ${round + 1}: ${(openMs / 1000).toFixed(2)} s; ${await steps(app, origin)}`);
      await sleep(2000);
      opens.push({ ms: openMs, peak: watch.peak(), peakSplit: watch.peakSplit(), settled: pssMiB(pid), settledSplit: split(pssByName(processTree(pid))) });
      if (!last || SAVES === 0) continue;

      await app.setScriptTimeout(10 * 60 * 1000);
      watch.reset();
      const first = await save(app, 0, { names: true });
      const afterFirst = pssMiB(pid);
      const times = [];
      const after = [];
      watch.reset();
      for (let i = 1; i <= SAVES; i += 1) {
        const logFrom = app.log.length;
        await app.execute('performance.clearMarks(); return true;');
        const before = Date.now();
        times.push(await save(app, i));
        after.push(pssMiB(pid));
        if (i <= 3) console.log(`save ${i}: ${(times[i - 1] / 1000).toFixed(2)} s; ${await steps(app, before, logFrom)}`);
      }
      const peak = watch.peak();
      const peakSplit = watch.peakSplit();
      const ownPeaks = watch.ownPeaks();
      const median = [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
      rows.push(['first save (owner names asked, not timed while asked)', `${(first / 1000).toFixed(2)} s`, `PSS after ${afterFirst.toFixed(0)} MiB`]);
      rows.push([`saves 1–${SAVES}: median / slowest`, `${(median / 1000).toFixed(2)} s / ${(Math.max(...times) / 1000).toFixed(2)} s`, `peak PSS ${peak.toFixed(0)} MiB (${peakSplit})`]);
      rows.push([`saves 1–${SAVES}: each process's own peak PSS`, '', ownPeaks]);
      rows.push([`PSS after save 1 / ${Math.ceil(SAVES / 2)} / ${SAVES}`, '', `${after[0].toFixed(0)} / ${after[Math.ceil(SAVES / 2) - 1].toFixed(0)} / ${after[SAVES - 1].toFixed(0)} MiB`]);
      rows.push([`PSS after save ${SAVES} by process`, '', split(pssByName(processTree(pid)))]);
      rows.push(['all saves (s)', times.map((t) => (t / 1000).toFixed(2)).join(' '), '']);

      // One more edit, then the recovery copy the editor writes on its own (its main record's
      // time read straight from the page's store, not the document).
      const recoverySavedAt = () => app.executeAsync(`const done = arguments[arguments.length - 1];
        const open = indexedDB.open('veska-pembrix-platform');
        open.onerror = () => done('');
        open.onsuccess = () => {
          const read = open.result.transaction('kv').objectStore('kv').get('veska-pembrix:platform:veska-orvane:recovery');
          read.onsuccess = () => done(read.result ? String(read.result.savedAt) : '');
          read.onerror = () => done('');
        };`);
      const earlier = await recoverySavedAt();
      await app.execute("return window.VeskaSlidesEditor.execute('page-add').then(() => true);");
      await app.waitFor(async () => !(await app.execute('return window.VeskaSlidesEditor.getState().dirty;')) ? null : true,
        { timeout: 60000, interval: 50, what: 'the edit' });
      watch.reset();
      await app.waitFor(async () => {
        const at = await recoverySavedAt();
        return at && at !== earlier ? at : null;
      }, { timeout: 120000, interval: 100, what: 'the recovery copy' });
      await sleep(2000);
      rows.push(['recovery copy written after an edit', '', `peak PSS ${watch.peak().toFixed(0)} MiB (${watch.peakSplit()})`]);
    } finally {
      if (watch) await watch.stop();
      await app.stop();
    }
  }
  const sortedOpen = [...opens].sort((a, b) => a.ms - b.ms);
  const mid = sortedOpen[Math.floor(sortedOpen.length / 2)];
  rows.unshift([`open to first slide drawn: median of ${OPENS}`, `${(mid.ms / 1000).toFixed(2)} s`,
    `peak PSS ${Math.max(...opens.map((o) => o.peak)).toFixed(0)} MiB, 2 s later ${mid.settled.toFixed(0)} MiB`],
  ['open: PSS at the peak / 2 s later by process', '', `${opens.reduce((a, b) => (b.peak > a.peak ? b : a)).peakSplit} / ${mid.settledSplit}`],
  ['all opens (s)', opens.map((o) => (o.ms / 1000).toFixed(2)).join(' '), '']);
} finally {
  await rm(folder, { recursive: true, force: true });
}
console.log(`load: ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')} (1, 5, 15 min) on ${os.cpus().length} cores`);
const width = Math.max(...rows.map((r) => r[0].length));
for (const [name, time, mem] of rows) console.log(`  ${name.padEnd(width)}  ${time.padStart(12)}  ${mem}`);
