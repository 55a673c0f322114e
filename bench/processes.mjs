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

// The summed PSS of the processes, in MiB.
export function pssMiB(pids) {
  let kib = 0;
  for (const pid of pids) {
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (match) kib += Number(match[1]);
    } catch { /* ended meanwhile */ }
  }
  return kib / 1024;
}
