// Loopback static server for browser tests: serves a page tree with the product's
// Content-Security-Policy header, on 127.0.0.1 and a free port.
//
//   import { startServer, bundleServed } from '../support/server.mjs';
//   const server = await startServer({
//     root: 'build/web',                      // default; falls back to web/app/ when not built
//     files: {                                // extra or replacing files, by served path
//       '/test/page.html': '<!doctype html>…',
//       ...await bundleServed(['/editor/assets/js/veska-hestral/veska-platform.js']),
//     },
//   });
//   await page.goto(server.url('/test/page.html'));
//   await server.close();
//
// `bundleServed` bundles served scripts from web/app/ the way `node web/build.mjs` does
// (one classic IIFE script each), so a test can run its own scripts without a full build.
import { existsSync, promises as fs } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';

const here = path.dirname(fileURLToPath(import.meta.url));
export const REPO_ROOT = path.resolve(here, '..', '..', '..');

export const CSP = "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost; "
  + "img-src 'self' data: blob:; font-src 'self' data:; media-src 'self' blob: data:; "
  + "style-src 'self' 'unsafe-inline'; script-src 'self'; object-src 'none'; frame-src 'self' blob:; "
  + "base-uri 'none'; form-action 'none'";

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.webp': 'image/webp',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
  '.wasm': 'application/wasm',
};

// The built tree (VESKA_WEB_ROOT names another one, e.g. from `node web/build.mjs --out <dir>`).
function defaultRoot() {
  if (process.env.VESKA_WEB_ROOT) return path.resolve(process.env.VESKA_WEB_ROOT);
  const built = path.join(REPO_ROOT, 'build', 'web');
  return existsSync(built) ? built : path.join(REPO_ROOT, 'web', 'app');
}

export async function bundleServed(servedPaths) {
  const out = {};
  for (const served of servedPaths) {
    const result = await esbuild.build({
      entryPoints: [path.join(REPO_ROOT, 'web', 'app', served)],
      bundle: true,
      format: 'iife',
      platform: 'browser',
      target: ['es2022'],
      write: false,
      legalComments: 'none',
      charset: 'utf8',
      logLevel: 'silent',
    });
    out[served] = Buffer.from(result.outputFiles[0].contents);
  }
  return out;
}

export async function startServer({ root = defaultRoot(), files = {} } = {}) {
  const base = path.resolve(root);
  const server = http.createServer(async (request, response) => {
    const send = (status, body, type) => {
      response.writeHead(status, {
        'Content-Type': type || 'text/plain; charset=utf-8',
        'Content-Security-Policy': CSP,
        'X-Content-Type-Options': 'nosniff',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    };
    let served;
    try {
      served = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      send(400, 'Bad request');
      return;
    }
    const type = TYPES[path.extname(served).toLowerCase()] || 'application/octet-stream';
    if (Object.hasOwn(files, served)) {
      send(200, files[served], type);
      return;
    }
    const file = path.join(base, served);
    if (file !== base && !file.startsWith(base + path.sep)) {
      send(404, 'Not found');
      return;
    }
    try {
      send(200, await fs.readFile(file), type);
    } catch {
      send(404, 'Not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    port,
    origin: `http://127.0.0.1:${port}`,
    url: (served = '/') => `http://127.0.0.1:${port}${served}`,
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(() => resolve());
    }),
  };
}
