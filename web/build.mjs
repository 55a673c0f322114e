#!/usr/bin/env node
// Builds the served page tree and the native table of embedded assets.
//
//   node web/build.mjs [--out build/web] [--gen build/generated]
//
// 1. Every file under web/app/ lands at the same served path under --out; every .js file there is an
//    esbuild entry bundled into one classic script (IIFE), so served scripts may import web/lib/.
// 2. Vendor files from node_modules and the outputs of web/generators/*.mjs are added.
// 3. With --gen, the served tree is Brotli-compressed into --gen/assets/ and described by
//    --gen/embedded_assets.cpp (paths, sizes, content types, the sorted script hashes and the inline
//    script hashes of each page), which the native build compiles into the program.
import { createHash } from 'node:crypto';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';
import * as esbuild from 'esbuild';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? path.resolve(process.argv[i + 1]) : fallback;
}
const outDir = option('--out', path.join(root, 'build', 'web'));
// Development pages (the default) warn in the console about controls that run nothing; `--release`
// builds leave that out.
const release = process.argv.includes('--release');
const genDir = option('--gen', null);
const mapDir = path.join(path.dirname(outDir), 'sourcemaps');
const sourceMaps = new Map();  // served path + '.map' -> Buffer

const VENDOR = {
  '/editor/assets/vendor/katex/katex.js': 'node_modules/katex/dist/katex.min.js',
  '/editor/assets/vendor/pdf-lib/pdf-lib.min.js': 'node_modules/pdf-lib/dist/pdf-lib.min.js',
};

const CONTENT_TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.json': 'application/json', '.png': 'image/png', '.svg': 'image/svg+xml', '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg', '.webp': 'image/webp', '.woff2': 'font/woff2', '.woff': 'font/woff',
  '.ttf': 'font/ttf', '.otf': 'font/otf', '.txt': 'text/plain', '.ico': 'image/x-icon',
  '.wasm': 'application/wasm', '.map': 'application/json',
};
const TEXTUAL = new Set(['text/html', 'text/javascript', 'text/css', 'application/json', 'image/svg+xml', 'text/plain']);

export function contentTypeOf(servedPath) {
  const type = CONTENT_TYPES[path.extname(servedPath).toLowerCase()] || 'application/octet-stream';
  return { mime: type, header: TEXTUAL.has(type) ? `${type}; charset=utf-8` : type };
}

async function walk(dir, base = dir) {
  const out = [];
  let entries;
  try { entries = await fs.readdir(dir, { withFileTypes: true }); } catch { return out; }
  for (const e of entries) {
    const full = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...await walk(full, base));
    else if (e.isFile()) out.push('/' + path.relative(base, full).split(path.sep).join('/'));
  }
  return out.sort();
}

export function cspHash(bytes) {
  return `'sha256-${createHash('sha256').update(bytes).digest('base64')}'`;
}

// Inline <script> elements (no src attribute) of a page, as the browser hashes them.
export function inlineScripts(html) {
  const found = [];
  const re = /<script\b([^>]*)>([\s\S]*?)<\/script\s*>/gi;
  for (let m; (m = re.exec(html));) {
    if (/\bsrc\s*=/i.test(m[1])) continue;
    if (/\btype\s*=\s*["']?(application\/json|application\/ld\+json|text\/template)/i.test(m[1])) continue;
    found.push(m[2]);
  }
  return found;
}

// Served scripts are minified (less to parse at every start); each one's source map is written
// beside the served tree (build/sourcemaps/), never served, so the served file list stays fixed.
async function bundle(entry, served) {
  const result = await esbuild.build({
    entryPoints: [entry], bundle: true, format: 'iife', platform: 'browser', target: ['es2022'],
    define: { 'globalThis.VESKA_DEVELOPMENT_BUILD': release ? 'false' : 'true' },
    write: false, legalComments: 'none', logLevel: 'silent',
    minify: true, sourcemap: 'external', outfile: path.join(mapDir, served),
  });
  const map = result.outputFiles.find((f) => f.path.endsWith('.map'));
  const code = result.outputFiles.find((f) => !f.path.endsWith('.map'));
  if (map) sourceMaps.set(served + '.map', Buffer.from(map.contents));
  return Buffer.from(code.contents);
}

export async function buildTree() {
  const files = new Map();  // served path -> Buffer
  const appDir = path.join(root, 'web', 'app');
  for (const served of await walk(appDir)) {
    const src = path.join(appDir, served);
    files.set(served, served.endsWith('.js') ? await bundle(src, served) : await fs.readFile(src));
  }
  for (const [served, rel] of Object.entries(VENDOR)) {
    files.set(served, await fs.readFile(path.join(root, rel)));
  }
  const genFolder = path.join(root, 'web', 'generators');
  for (const g of await walk(genFolder)) {
    if (!g.endsWith('.mjs')) continue;
    const mod = await import(pathToFileURL(path.join(genFolder, g)).href);
    const produced = await mod.generate({ root, out: outDir });
    for (const [served, content] of Object.entries(produced || {})) {
      const buf = Buffer.isBuffer(content) ? content : Buffer.from(String(content), 'utf8');
      files.set(served, buf);
    }
  }
  return files;
}

async function writeIfChanged(file, data) {
  try {
    const old = await fs.readFile(file);
    if (Buffer.compare(old, Buffer.from(data)) === 0) return;
  } catch { /* new file */ }
  await fs.mkdir(path.dirname(file), { recursive: true });
  await fs.writeFile(file, data);
}

function cString(s) {
  return '"' + s.replace(/\\/g, '\\\\').replace(/"/g, '\\"') + '"';
}

async function writeNativeTable(files) {
  const assetDir = path.join(genDir, 'assets');
  await fs.mkdir(assetDir, { recursive: true });
  const rows = [];
  const scriptHashes = [];
  const pageHashes = [];
  const incbin = [];
  let i = 0;
  for (const served of [...files.keys()].sort()) {
    const bytes = files.get(served);
    const compressed = zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    });
    const blob = path.join(assetDir, `a${i}.br`);
    await writeIfChanged(blob, compressed);
    const { mime, header } = contentTypeOf(served);
    incbin.push(`  ".global veska_asset_${i}\\n.balign 16\\nveska_asset_${i}:\\n.incbin ${cString(blob).replace(/\\/g, '\\\\').replace(/"/g, '\\"')}\\n"`);
    const digest = createHash('sha256').update(compressed).digest('hex').slice(0, 16);
    rows.push(`  {${cString(served)}, ${cString(mime)}, ${cString(header)}, veska_asset_${i}, ${compressed.length}u, ${bytes.length}u},  // ${digest}`);
    if (mime === 'text/javascript') scriptHashes.push(cspHash(bytes));
    if (mime === 'text/html') {
      for (const script of inlineScripts(bytes.toString('utf8'))) {
        pageHashes.push(`  {${cString(served)}, ${cString(cspHash(Buffer.from(script, 'utf8')))}}`);
      }
    }
    i += 1;
  }
  scriptHashes.sort();
  const decls = Array.from({ length: i }, (_, k) => `extern "C" const unsigned char veska_asset_${k}[];`).join('\n');
  const cpp = `// Generated by web/build.mjs. Do not edit.
#include "manifest/assets.h"

__asm__(".section .rodata\\n"
${incbin.join('\n')}
  "\\n.previous\\n");

${decls}

namespace veska::manifest {
namespace {
const EmbeddedAsset kAssets[] = {
${rows.join('\n')}
};
const std::string_view kScriptHashes[] = {
${scriptHashes.map(cString).map((s) => '  ' + s).join(',\n') || '  ""'}
};
const PageHash kPageHashes[] = {
${pageHashes.join(',\n') || '  {"", ""}'}
};
}  // namespace

std::span<const EmbeddedAsset> embedded_assets() { return kAssets; }
std::span<const std::string_view> script_hashes() {
  return std::span<const std::string_view>(kScriptHashes, ${scriptHashes.length}u);
}
std::span<const PageHash> page_hashes() {
  return std::span<const PageHash>(kPageHashes, ${pageHashes.length}u);
}
}  // namespace veska::manifest
`;
  await writeIfChanged(path.join(genDir, 'embedded_assets.cpp'), cpp);
}

async function main() {
  const files = await buildTree();
  await fs.rm(outDir, { recursive: true, force: true });
  for (const [served, bytes] of files) {
    const target = path.join(outDir, served);
    await fs.mkdir(path.dirname(target), { recursive: true });
    await fs.writeFile(target, bytes);
  }
  await fs.rm(mapDir, { recursive: true, force: true });
  for (const [name, bytes] of sourceMaps) {
    const target = path.join(mapDir, name);
    await fs.mkdir(path.dirname(target), { recursive: true });
    await fs.writeFile(target, bytes);
  }
  if (genDir) await writeNativeTable(files);
  process.stdout.write(`web build: ${files.size} assets -> ${path.relative(root, outDir) || outDir}\n`);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  main().catch((error) => {
    process.stderr.write(`web build failed: ${error.stack || error}\n`);
    process.exit(1);
  });
}
