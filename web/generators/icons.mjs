// Generates the served icon script /editor/assets/js/icons.js from the Lucide package: only the
// icons of web/lib/icons/icon-names.js and the `data-lucide` names found in the served pages, plus
// the aliases and composites of that file. The drawings are taken from the package, never typed here.
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import * as esbuild from 'esbuild';

const SERVED_PATH = '/editor/assets/js/icons.js';

const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const escape = (v) => String(v).replace(/[&<>"']/g, (c) => ESC[c]);

function nodesToMarkup(nodes) {
  return nodes.map(([tag, attrs, children]) => {
    const attrText = Object.entries(attrs || {}).map(([k, v]) => ` ${k}="${escape(v)}"`).join('');
    const inner = Array.isArray(children) ? nodesToMarkup(children) : '';
    return `<${tag}${attrText}>${inner}</${tag}>`;
  }).join('');
}

// Lucide keeps renamed icons as separate SVG files; read the body between the <svg> tags.
function bodyFromSvgFile(text) {
  const open = text.indexOf('>', text.indexOf('<svg'));
  const close = text.lastIndexOf('</svg>');
  if (open < 0 || close < 0) return null;
  return text.slice(open + 1, close).replace(/\s*\n\s*/g, '').replace(/\s*\/>/g, (m) => m.trim()).trim();
}

async function walk(dir) {
  const out = [];
  let entries;
  try { entries = await fs.readdir(dir, { withFileTypes: true }); } catch { return out; }
  for (const e of entries) {
    const full = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...await walk(full));
    else if (/\.(html|js|mjs)$/.test(e.name)) out.push(full);
  }
  return out;
}

// `data-lucide` names written literally in the served pages and scripts.
export async function pageIconNames(appDir) {
  const names = new Set();
  for (const file of await walk(appDir)) {
    const text = await fs.readFile(file, 'utf8');
    for (const m of text.matchAll(/data-lucide\s*=\s*(?:"|'|\\")([a-z0-9-]+)/g)) names.add(m[1]);
  }
  return names;
}

export async function iconTable(root, { extraNames = [] } = {}) {
  const pkg = path.join(root, 'node_modules', 'lucide-static');
  const nodes = JSON.parse(await fs.readFile(path.join(pkg, 'icon-nodes.json'), 'utf8'));
  const lists = await import(pathToFileURL(path.join(root, 'web', 'lib', 'icons', 'icon-names.js')).href);

  async function lucideBody(name) {
    if (Object.prototype.hasOwnProperty.call(nodes, name)) return nodesToMarkup(nodes[name]);
    if (!/^[a-z0-9-]+$/.test(name)) return null;
    try {
      return bodyFromSvgFile(await fs.readFile(path.join(pkg, 'icons', `${name}.svg`), 'utf8'));
    } catch {
      return null;
    }
  }

  // The UI kit's ribbon command table names an icon for every canonical command.
  const ui = await import(pathToFileURL(path.join(root, 'web', 'lib', 'ui', 'constants.js')).href);
  const ribbonIcons = Object.values(ui.RIBBON_COMMANDS || {}).map((c) => c && c.icon).filter(Boolean);

  const table = {};
  const missing = [];
  for (const name of new Set([...lists.ICON_NAMES, ...ribbonIcons, ...extraNames])) {
    const body = await lucideBody(name);
    if (body) table[name] = body;
    else missing.push(name);
  }
  for (const [alias, candidates] of Object.entries(lists.ICON_ALIASES)) {
    let body = null;
    for (const candidate of candidates) {
      body = table[candidate] || await lucideBody(candidate);
      if (body) break;
    }
    if (body) table[alias] = body;
    else missing.push(alias);
  }
  for (const [name, composite] of Object.entries(lists.ICON_COMPOSITES)) {
    const base = table[composite.base] || await lucideBody(composite.base);
    const add = table[composite.add] || await lucideBody(composite.add);
    if (!base || !add) { missing.push(name); continue; }
    const { scale, x, y } = composite.at;
    // Keep the added strokes as wide as the base icon's after shrinking.
    table[name] = `${base}<g transform="translate(${x} ${y}) scale(${scale})" stroke-width="${2 / scale}">${add}</g>`;
  }
  if (!table.square) throw new Error('icon generator: the fallback icon "square" is missing from the Lucide package');
  const sorted = Object.fromEntries(Object.keys(table).sort().map((k) => [k, table[k]]));
  return { table: sorted, missing };
}

export async function generate({ root }) {
  const pageNames = await pageIconNames(path.join(root, 'web', 'app'));
  const { table, missing } = await iconTable(root, { extraNames: [...pageNames] });
  if (missing.length) process.stderr.write(`icons: not in the Lucide package, drawn as the fallback: ${missing.join(', ')}\n`);
  const entry = [
    `import { createIconSet } from ${JSON.stringify(path.join(root, 'web', 'lib', 'icons', 'icon-set.js'))};`,
    `const ICONS = ${JSON.stringify(table)};`,
    'globalThis.VeskaIcons = createIconSet(ICONS);',
  ].join('\n');
  const result = await esbuild.build({
    stdin: { contents: entry, resolveDir: root, sourcefile: 'icons-entry.js', loader: 'js' },
    bundle: true, format: 'iife', platform: 'browser', target: ['es2022'], write: false,
    legalComments: 'none', charset: 'utf8', logLevel: 'silent',
  });
  const banner = '/* Icons: Lucide (ISC License), https://lucide.dev */\n';
  return { [SERVED_PATH]: banner + result.outputFiles[0].text };
}
