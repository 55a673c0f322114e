// Start-up of the real program beside LibreOffice Impress (when installed), as a user sees it: the
// screen is read 25 times a second (build/veska-x11-watch) from the start of the process until the
// last new picture ("visually complete"; a blinking caret only repeats earlier pictures), and the
// PSS of every process of the program is summed 8 s after the start, with their private memory
// (which, unlike PSS, does not fall when other programs share the same libraries), and each
// process's share (the UI process, the network process, the web processes). Prints figures only.
//
//   VESKA_BIN=build/veska-orvane dbus-run-session -- \
//     xvfb-run -a -s "-screen 0 1600x1000x24" node bench/startup.bench.mjs [rounds] [program ...]
//
// Several programs (e.g. main's build beside yours) run in turn with Impress. Each contender runs
// once unmeasured first (warm file cache, Impress's profile made), then `rounds` times (default 5),
// alternating. The machine's load is printed with the figures and with each run.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { memoryByName, privateMiB, processTree, pssMiB } from './processes.mjs';

const rounds = Number(process.argv[2]) || 5;
// PSS is read 8 s after the start; the screen is watched for 10 s (longer on a machine so busy
// that the program is not complete by then: VESKA_STARTUP_WATCH_S).
const SETTLE_MS = 8000;
const WATCH_S = Number(process.env.VESKA_STARTUP_WATCH_S) || 10;
const programs = process.argv.slice(3).map((p) => path.resolve(p));
if (programs.length === 0) programs.push(path.resolve(process.env.VESKA_BIN || 'build/veska-orvane'));
const watcher = path.join(path.dirname(programs[0]), 'veska-x11-watch');
if (!process.env.DISPLAY) throw new Error('run under xvfb-run (see the head of this file)');
if (!existsSync(watcher)) throw new Error(`missing ${watcher}: build the program with scripts/build`);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function which(name) {
  try { return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim() || null; } catch { return null; }
}

function watchScreen() {
  const child = spawn(watcher, [String(WATCH_S)], { stdio: ['ignore', 'pipe', 'inherit'] });
  let text = '';
  child.stdout.on('data', (chunk) => { text += chunk; });
  const started = new Promise((resolve) => {
    child.stdout.on('data', () => { const m = /^start (\d+)/.exec(text); if (m) resolve(Number(m[1])); });
  });
  const ended = new Promise((resolve) => child.on('close', () => resolve(text)));
  return { started, ended };
}

// Times (ms after `origin`) of the first new picture and of the last new picture.
function pictures(text, origin) {
  const lines = text.trim().split('\n');
  const base = Number(/^start (\d+)/.exec(lines[0])[1]);
  const seen = new Set();
  let first = null;
  let last = null;
  for (const line of lines.slice(1)) {
    const [t, hash] = line.split(' ');
    const at = base + Number(t) - origin;
    if (seen.size === 0) { seen.add(hash); continue; }  // the empty screen before the start
    if (seen.has(hash)) continue;
    seen.add(hash);
    if (first === null) first = at;
    last = at;
  }
  return { first, last };
}

async function killTree(child) {
  const pids = processTree(child.pid);
  for (const pid of pids.reverse()) { try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ } }
  await new Promise((resolve) => (child.exitCode !== null || child.signalCode ? resolve() : child.on('exit', resolve)));
}

async function runOnce(contender) {
  const screen = watchScreen();
  await screen.started;
  await sleep(100);
  const origin = Date.now();
  const child = spawn(contender.command, contender.args, { env: contender.env, stdio: 'ignore' });
  await sleep(SETTLE_MS);
  const tree = processTree(child.pid);
  const pss = pssMiB(tree);
  const own = privateMiB(tree);
  const byProcess = memoryByName(tree);
  const load = Number(readFileSync('/proc/loadavg', 'utf8').split(' ')[0]);
  if (pss < 50) console.log(`${contender.name}: only ${pss.toFixed(0)} MiB after 8 s (still starting?)`);
  const text = await screen.ended;
  await killTree(child);
  await sleep(300);
  return { ...pictures(text, origin), pss, own, byProcess, load };
}

const scratch = await mkdtemp(path.join(os.tmpdir(), 'veska-startup-'));
const contenders = programs.map((bin, i) => ({
  name: programs.length > 1 ? `${i + 1}: ${bin}` : 'Veska Orvane, blank presentation',
  command: bin,
  args: [],
  env: { ...process.env, XDG_CONFIG_HOME: path.join(scratch, `config-${i}`), XDG_DATA_HOME: path.join(scratch, `data-${i}`), XDG_CACHE_HOME: path.join(scratch, `cache-${i}`) },
}));
const soffice = which('soffice');
if (soffice) {
  contenders.push({
    name: 'LibreOffice Impress, template chooser',
    command: soffice,
    args: ['--impress', '--norestore', `-env:UserInstallation=file://${path.join(scratch, 'lo-profile')}`],
    env: { ...process.env, SAL_USE_VCLPLUGIN: 'gtk3' },
  });
} else {
  console.log('LibreOffice Impress is not installed: its figures are skipped (apt-get install libreoffice-impress libreoffice-gtk3).');
}

const results = new Map(contenders.map((c) => [c.name, []]));
try {
  for (const contender of contenders) await runOnce(contender);  // warm-up, not counted
  for (let round = 0; round < rounds; round += 1) {
    for (const contender of contenders) results.get(contender.name).push(await runOnce(contender));
  }
} finally {
  await rm(scratch, { recursive: true, force: true });
}

const median = (values) => {
  const sorted = values.filter((v) => v !== null).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const fmt = (v, unit) => `${Number.isFinite(v) ? v.toFixed(unit === 'MiB' ? 0 : 2) : '—'} ${unit}`.padStart(10);
console.log(`load: ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')} (1, 5, 15 min) on ${os.cpus().length} cores; medians of ${rounds}`);
console.log(`${''.padEnd(40)} ${'first picture'.padStart(14)} ${'visually complete'.padStart(18)} ${'PSS at 8 s'.padStart(12)} ${'private at 8 s'.padStart(15)}`);
const complete = {};
for (const [name, runs] of results) {
  complete[name] = median(runs.map((r) => r.last)) / 1000;
  console.log(`${name.padEnd(40)} ${fmt(median(runs.map((r) => r.first)) / 1000, 's').padStart(14)} ${fmt(complete[name], 's').padStart(18)} ${fmt(median(runs.map((r) => r.pss)), 'MiB').padStart(12)} ${fmt(median(runs.map((r) => r.own)), 'MiB').padStart(15)}`);
  console.log(`${''.padEnd(40)} all: ${runs.map((r) => `${((r.last ?? NaN) / 1000).toFixed(2)} s/${r.pss.toFixed(0)} MiB/${r.own.toFixed(0)} MiB (load ${r.load.toFixed(1)})`).join(', ')}`);
}
// Each process's memory at 8 s, medians: PSS / private / anonymous PSS.
console.log(`\nby process at 8 s, MiB, medians: PSS / private / anonymous`);
for (const [name, runs] of results) {
  const names = [...new Set(runs.flatMap((r) => Object.keys(r.byProcess)))].sort();
  const cells = names.map((process) => {
    const of = (key) => median(runs.map((r) => r.byProcess[process]?.[key] ?? 0)).toFixed(0);
    return `${process} ${of('pss')} / ${of('own')} / ${of('anon')}`;
  });
  console.log(`${name.padEnd(40)} ${cells.join(', ')}`);
}
const impress = contenders.find((c) => c.command === soffice);
if (impress) {
  for (const contender of contenders.filter((c) => c !== impress)) {
    console.log(`visually complete, ${contender.name} / Impress: ${(complete[contender.name] / complete[impress.name]).toFixed(2)}`);
  }
}
