// Letter case applied to text in the page: the characters of a range inside an editable surface
// (only the text nodes inside it and only their part inside it), or every text node of a rich
// text's HTML.
import { changeCaseOfRuns, startsWordAfter } from './case.js';

function textNodes(root) {
  const out = [];
  const walker = root.ownerDocument.createTreeWalker(root, 4);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) out.push(node);
  return out;
}

// The character just before the range inside root ('' at the start).
function characterBefore(root, range) {
  const probe = root.ownerDocument.createRange();
  probe.selectNodeContents(root);
  probe.setEnd(range.startContainer, range.startOffset);
  const text = probe.toString();
  return text ? text.slice(-1) : '';
}

// Rewrites the part of each text node inside the range. Answers the new range over the rewritten
// characters, or null when nothing changed.
export function rewriteRangeCase(root, range, mode, { locale = '' } = {}) {
  if (!root || !range || range.collapsed) return null;
  const pieces = [];
  for (const node of textNodes(root)) {
    if (!range.intersectsNode(node)) continue;
    const start = node === range.startContainer ? range.startOffset : 0;
    const end = node === range.endContainer ? range.endOffset : node.data.length;
    if (end > start) pieces.push({ node, start, end });
  }
  if (!pieces.length) return null;
  const runs = pieces.map((piece) => piece.node.data.slice(piece.start, piece.end));
  const next = changeCaseOfRuns(runs, mode, { locale, atStart: startsWordAfter(characterBefore(root, range)) });
  let changed = false;
  pieces.forEach((piece, i) => {
    if (next[i] === runs[i]) return;
    changed = true;
    const data = piece.node.data;
    piece.node.data = data.slice(0, piece.start) + next[i] + data.slice(piece.end);
    piece.newEnd = piece.start + next[i].length;
  });
  if (!changed) return null;
  const out = root.ownerDocument.createRange();
  const first = pieces[0];
  const last = pieces[pieces.length - 1];
  out.setStart(first.node, first.start);
  out.setEnd(last.node, last.newEnd ?? last.start + next[next.length - 1].length);
  return out;
}

// The HTML with every text node rewritten (the case rules run across the nodes in order).
export function rewriteHtmlCase(html, mode, { locale = '', doc = globalThis.document } = {}) {
  const template = doc.createElement('template');
  template.innerHTML = String(html ?? '');
  const nodes = textNodes(template.content);
  const next = changeCaseOfRuns(nodes.map((node) => node.data), mode, { locale });
  nodes.forEach((node, i) => { if (node.data !== next[i]) node.data = next[i]; });
  return template.innerHTML;
}
