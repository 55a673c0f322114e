// Where the start-up of the real program goes, for one build or several side by side: seconds from
// the program's process start to its web process's start, the web process asking for the editor
// page, the page's start (its time origin), the editor's first script (`veska:start`), the page
// parsed and the editor shown, with the host's steps in between where the build prints them
// (`main`, toolkit ready, page asked for, committed and loaded). A process's start is read from
// /proc as its age beside the system's uptime, both on the kernel's clock, so it stands on the
// same clock as the host's lines and the page's marks (to the 10 ms of the kernel's ticks). Builds
// run in turn, `rounds` times each. Prints figures only.
//
//   dbus-run-session -- taskset -c 4,5 xvfb-run -a -s "-screen 0 1600x1000x24" \
//     node bench/startup-steps.bench.mjs [rounds] [program ...]     (default: VESKA_BIN)
//
// With VESKA_STEPS_ASSETS=1, also when each served file was asked for (a file asked for twice
// shows up twice).
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { startProgram } from '../tests/e2e/support/webdriver.mjs';
import { processTree } from './processes.mjs';

const rounds = Number(process.argv[2]) || 5;
const programs = process.argv.slice(3).map((p) => path.resolve(p));
if (programs.length === 0) programs.push(path.resolve(process.env.VESKA_BIN || 'build/veska-orvane'));
const showAssets = process.env.VESKA_STEPS_ASSETS === '1';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ')[0];

// When the process started (ms on the wall clock): its age is the system's uptime less its start
// in kernel ticks since boot (100 a second), both read now.
function processStart(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const uptime = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  const now = Date.now();
  const ticks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
  return now - (uptime - ticks / 100) * 1000;
}

function webProcess(pid) {
  return processTree(pid).find((child) => {
    try { return readFileSync(`/proc/${child}/comm`, 'utf8').trim() === 'WebKitWebProces'; } catch { return false; }
  });
}

const COLUMNS = ['toolkit', 'asked', 'web', 'request', 'page', 'start', 'parsed', 'shown'];

async function runOnce(binary) {
  const app = await startProgram({ binary, env: { G_MESSAGES_DEBUG: 'veska' } });
  try {
    const pid = await app.waitFor(() => app.programPid(), { interval: 5, what: 'the program process' });
    await app.waitFor(() => app.execute("return document.documentElement.hasAttribute('data-veska-editor-shown')"),
      { timeout: 60000, interval: 20, what: 'the editor shown' });
    const origin = processStart(pid);
    const web = webProcess(pid);
    const webStart = web ? processStart(web) : NaN;
    await sleep(500);
    const marks = Object.fromEntries(await app.execute(`return performance.getEntriesByType('mark')
      .filter((m) => m.name.startsWith('veska:')).map((m) => [m.name.slice(6), performance.timeOrigin + m.startTime])
      .concat([['page', performance.timeOrigin]]);`));
    const host = app.log.join('').split('\n').map((line) => /timing (.+) ([\d.]+)$/.exec(line)).filter(Boolean)
      .map((m) => [m[1], Number(m[2])]);
    const hostStep = (step) => host.find(([name]) => name === step)?.[1] ?? NaN;
    const request = hostStep('asset /editor/index-pembrix.html');
    const at = { ...marks, toolkit: hostStep('toolkit'), asked: hostStep('page-asked'), web: webStart, request };
    const steps = [...host.filter(([name]) => showAssets || !name.startsWith('asset ')),
      ...Object.entries(marks), ['web-process', webStart], ['page-request', request]].sort((a, b) => a[1] - b[1]);
    return {
      figures: COLUMNS.map((name) => (at[name] - origin) / 1000),
      line: steps.map(([name, at]) => `${name} ${((at - origin) / 1000).toFixed(2)}`).join(', '),
    };
  } finally {
    await app.stop();
  }
}

const results = new Map(programs.map((p) => [p, []]));
for (let round = 0; round < rounds; round += 1) {
  for (const program of programs) {
    const run = await runOnce(program);
    results.get(program).push(run);
    console.log(`${program} (load ${load()}): ${run.line}`);
  }
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`\nmedians of ${rounds}, seconds (load now ${load()} on the machine):`);
const gaps = [['asked→web', 1, 2], ['web→request', 2, 3], ['request→start', 3, 5], ['start→shown', 5, 7]];
console.log(`${''.padEnd(50)} ${COLUMNS.map((c) => c.padStart(7)).join(' ')} ${gaps.map(([name]) => name.padStart(14)).join(' ')}`);
for (const [program, runs] of results) {
  const column = (i) => median(runs.map((r) => r.figures[i])).toFixed(2).padStart(7);
  const gap = (i, j) => median(runs.map((r) => r.figures[j] - r.figures[i])).toFixed(2).padStart(14);
  console.log(`${program.slice(-50).padEnd(50)} ${COLUMNS.map((_, i) => column(i)).join(' ')} ${gaps.map(([, i, j]) => gap(i, j)).join(' ')}`);
}
