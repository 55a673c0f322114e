// Undo history with large embedded media: a presentation holding MEDIA_MB megabytes of pictures
// (data URLs), then 80 edits of a slide name. Prints the time per commit, per undo step and per
// label, and the memory the history keeps, against the plain-JSON estimate (80 full snapshots).
//
//   node --expose-gc bench/history.bench.mjs [media MB] [pictures]
import { randomBytes } from 'node:crypto';
import { createBlankProject, normalizeProject } from '../web/lib/model/index.js';
import { setEditorGlobal } from '../web/lib/editor/host.js';
import {
  HISTORY_LIMIT, commitHistory, historyCodec, resetHistory, restoreHistory,
} from '../web/lib/editor/history.js';
import { selectFirstSlide } from '../web/lib/editor/project-flows.js';
import { resetEditorState, state } from '../web/lib/editor/state.js';

const MEDIA_MB = Math.max(1, Number(process.argv[2]) || 100);
const PICTURES = Math.max(1, Number(process.argv[3]) || 20);

const gc = () => globalThis.gc?.();
const heapMb = () => {
  gc();
  return process.memoryUsage().heapUsed / 2 ** 20;
};
const ms = (start) => Number(process.hrtime.bigint() - start) / 1e6;
const fixed = (value, digits = 1) => value.toFixed(digits);

function pictures(total, count) {
  const each = Math.floor((total * 2 ** 20) / count);
  return Array.from({ length: count }, (_, i) => ({
    id: `asset-bench-${i}`,
    kind: 'image',
    name: `picture-${i}.png`,
    // Base64 of random bytes: `each` characters per picture.
    dataUrl: `data:image/png;base64,${randomBytes(Math.ceil((each * 3) / 4)).toString('base64').slice(0, each - (each % 4))}`,
  }));
}

resetEditorState();
setEditorGlobal({ console, document: null });
const base = createBlankProject();
base.assets = pictures(MEDIA_MB, PICTURES);
const heapEmpty = heapMb();
state.project = normalizeProject(base);
selectFirstSlide();
const heapDocument = heapMb();
const documentChars = JSON.stringify(state.project).length;

let start = process.hrtime.bigint();
resetHistory();
const resetMs = ms(start);

const commits = [];
for (let i = 0; i < HISTORY_LIMIT + 5; i += 1) {
  state.project.slides[0].name = `Slide name ${i}`;
  start = process.hrtime.bigint();
  commitHistory('');
  commits.push(ms(start));
}
const heapHistory = heapMb();

const undos = [];
for (let i = 0; i < 10; i += 1) {
  start = process.hrtime.bigint();
  restoreHistory(state.historyIndex - 1);
  undos.push(ms(start));
}
const heapAfterUndo = heapMb();

start = process.hrtime.bigint();
const plain = JSON.stringify(state.project);
const stringifyMs = ms(start);

const average = (list) => list.reduce((a, b) => a + b, 0) / list.length;
const pooled = historyCodec().stats();
const entryChars = state.history.reduce((sum, text) => sum + text.length, 0);

console.log(`document: ${PICTURES} pictures, ${fixed(documentChars / 2 ** 20)} M characters of JSON`);
console.log(`history: ${state.history.length} entries (limit ${HISTORY_LIMIT}), current ${state.historyIndex}`);
console.log(`reset: ${fixed(resetMs)} ms; commit: ${fixed(average(commits.slice(1)), 2)} ms average, ${fixed(Math.max(...commits), 2)} ms worst`);
console.log(`undo step (parse, normalise, restore): ${fixed(average(undos), 2)} ms average`);
console.log(`plain JSON.stringify of the document: ${fixed(stringifyMs)} ms (what each commit would cost without shared strings)`);
console.log(`shared strings: ${pooled.strings}, ${fixed(pooled.chars / 2 ** 20)} M characters; entry texts: ${fixed(entryChars / 2 ** 10)} K characters in all`);
console.log(`heap: empty ${fixed(heapEmpty)} MB, with document ${fixed(heapDocument)} MB, with history ${fixed(heapHistory)} MB, after 10 undos ${fixed(heapAfterUndo)} MB`);
console.log(`history cost: ${fixed(heapHistory - heapDocument)} MB kept for ${state.history.length} snapshots;`
  + ` ${fixed((plain.length * state.history.length) / 2 ** 20)} MB as plain JSON texts`);
if (!globalThis.gc) console.log('(run with --expose-gc for steadier heap figures)');
