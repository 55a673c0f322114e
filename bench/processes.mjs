// The processes of a program under test and their memory, read from /proc.
import { readdirSync, readFileSync } from 'node:fs';

// Every process whose ancestry reaches `root` (WebKit's web and network processes, soffice.bin).
export function processTree(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
    } catch { /* ended meanwhile */ }
  }
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!tree.has(pid) && tree.has(parent)) { tree.add(pid); grew = true; }
    }
  }
  return [...tree];
}

// The PSS of each process, in MiB, by its short name ("veska-orvane", "WebKitWebProces", …;
// processes of one name summed).
export function pssByName(pids) {
  const out = {};
  for (const pid of pids) {
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (!match) continue;
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      out[name] = (out[name] || 0) + Number(match[1]) / 1024;
    } catch { /* ended meanwhile */ }
  }
  return out;
}

// The summed PSS of the processes, in MiB.
export function pssMiB(pids) {
  return Object.values(pssByName(pids)).reduce((sum, mib) => sum + mib, 0);
}

// The summed private memory (pages no other process maps: Private_Clean + Private_Dirty) of the
// processes, in MiB. Unlike PSS it does not change with how many other programs share the same
// libraries at the time (other copies of the program running on the machine lower PSS).
export function privateMiB(pids) {
  let kib = 0;
  for (const pid of pids) {
    try {
      const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      for (const m of text.matchAll(/^Private_(?:Clean|Dirty):\s+(\d+) kB/gm)) kib += Number(m[1]);
    } catch { /* ended meanwhile */ }
  }
  return kib / 1024;
}

// PSS, private memory and anonymous PSS (heaps, and library pages written at load) of each
// process, in MiB, by its short name (processes of one name summed).
export function memoryByName(pids) {
  const out = {};
  for (const pid of pids) {
    try {
      const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kib = (field) => [...text.matchAll(new RegExp(`^${field}:\\s+(\\d+) kB`, 'gm'))]
        .reduce((sum, m) => sum + Number(m[1]), 0);
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      const entry = out[name] || (out[name] = { pss: 0, own: 0, anon: 0 });
      entry.pss += kib('Pss') / 1024;
      entry.own += (kib('Private_Clean') + kib('Private_Dirty')) / 1024;
      entry.anon += kib('Pss_Anon') / 1024;
    } catch { /* ended meanwhile */ }
  }
  return out;
}
