// The shape of a parsed JSON entry before anything serialises it again: how deeply it nests, and
// how much whitespace its two-space indented form adds. Walked without recursion, so a hostile
// entry nested thousands of levels deep is measured in linear time and stopped at the first
// level past the bound, before `JSON.stringify` (recursive, and quadratic in its indentation)
// ever sees it.

export const MAX_JSON_DEPTH = 64;

// { tooDeep, depth, indent }: `depth` counts nested non-empty containers (stopping at the first
// one past `maxDepth`), `indent` the characters of line feeds, indentation and ": " that the
// indented form adds to the compact one.
export function jsonShape(value, maxDepth = MAX_JSON_DEPTH) {
  let depth = 0;
  let indent = 0;
  if (value === null || typeof value !== 'object') return { tooDeep: false, depth, indent };
  const nodes = [value];
  const levels = [0];
  while (nodes.length) {
    const node = nodes.pop();
    const level = levels.pop();
    const isArray = Array.isArray(node);
    const children = isArray ? node : Object.values(node);
    if (!children.length) continue;
    if (level + 1 > depth) {
      depth = level + 1;
      if (depth > maxDepth) return { tooDeep: true, depth, indent };
    }
    // Each child on its own line one level in, the closing bracket on a line at this level,
    // and a space after every member's colon.
    indent += children.length * (3 + 2 * level) + 1 + 2 * level + (isArray ? 0 : children.length);
    for (const child of children) {
      if (child !== null && typeof child === 'object') {
        nodes.push(child);
        levels.push(level + 1);
      }
    }
  }
  return { tooDeep: false, depth, indent };
}
