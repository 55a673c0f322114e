// Makes an element's children exactly a list of nodes, in order, moving as few of them as it can
// (nodes on a longest run already in order stay where they are, so the page lays out and repaints
// only what moved).

// The indexes of a longest increasing run (not necessarily contiguous) of the numbers; -1 entries
// are left out.
export function longestIncreasing(values) {
  const tails = [];
  const previous = new Array(values.length).fill(-1);
  values.forEach((value, i) => {
    if (value < 0) return;
    let low = 0;
    let high = tails.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (values[tails[mid]] < value) low = mid + 1;
      else high = mid;
    }
    if (low > 0) previous[i] = tails[low - 1];
    tails[low] = i;
  });
  const out = new Set();
  for (let i = tails.length ? tails[tails.length - 1] : -1; i >= 0; i = previous[i]) out.add(i);
  return out;
}

// Answers whether any child was added, moved or removed.
export function placeChildren(parent, nodes) {
  // Most renders find the children in order already: one walk tells, without the sets and maps.
  let child = parent.firstChild;
  let i = 0;
  while (child && i < nodes.length && child === nodes[i]) {
    child = child.nextSibling;
    i += 1;
  }
  if (!child && i === nodes.length) return false;
  const wanted = new Set(nodes);
  let changed = false;
  for (const child of [...parent.childNodes]) {
    if (!wanted.has(child)) {
      child.remove();
      changed = true;
    }
  }
  const position = new Map([...parent.childNodes].map((child, i) => [child, i]));
  const stay = longestIncreasing(nodes.map((node) => (position.has(node) ? position.get(node) : -1)));
  let next = null;
  for (let i = nodes.length - 1; i >= 0; i -= 1) {
    if (!stay.has(i)) {
      parent.insertBefore(nodes[i], next);
      changed = true;
    }
    next = nodes[i];
  }
  return changed;
}
