// A project's bytes between the page and the host: through the web-process extension's channel an
// open asked for bytes answers the file's every byte as a Uint8Array, and a Uint8Array given to
// write_project, a view into a larger buffer included, or a list of parts (byte arrays and ASCII
// texts), is written exactly, checked as a package first; without the extension (the message path) the same calls carry Base64 text.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { copyFile, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { programPath, startProgram, withRecentProjects } from './support/webdriver.mjs';
import { projectPackage } from './support/zip.mjs';

// Runs `body` (an async function body; `arguments[0..]` are its arguments) in the page.
function settle(app, body, args = []) {
  return app.executeAsync(`
    const done = arguments[arguments.length - 1];
    const run = async (...args) => { ${body} };
    run(...Array.from(arguments).slice(0, -1)).then(
      (value) => done({ ok: true, value: value === undefined ? null : value }),
      (error) => done({ ok: false, error: String(error) }));`, args);
}

for (const extension of [true, false]) describe(`project bytes between the page and the host, ${extension ? 'through the extension' : 'without the extension'}`, () => {
  let app;
  let folder;
  let file;
  let original;
  before(async () => {
    folder = await mkdtemp(path.join(os.tmpdir(), 'veska-bytes-'));
    file = path.join(folder, 'Deck.vorxe');
    // A copy of the program alone has no extension folder beside it.
    const binary = extension ? programPath() : path.join(folder, 'veska-orvane');
    if (!extension) await copyFile(programPath(), binary);
    // Every byte value, in a package larger than the channel's threshold for a separate transfer.
    original = projectPackage(Buffer.concat([Buffer.from(Array.from({ length: 256 }, (_, i) => i)), randomBytes(700 * 1024)]));
    await writeFile(file, original);
    app = await startProgram({
      binary,
      prepare: withRecentProjects([file]),
    });
    await app.waitForEditor();
  });
  after(async () => {
    await app?.stop();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  test('an open that takes bytes answers the file byte for byte (Base64 text without the extension), the same members', async () => {
    const opened = await settle(app, `
      const asked = await window.__SHELL__.invoke('open_recent_project', { path: arguments[0] }, { bytes: true });
      const plain = await window.__SHELL__.invoke('open_recent_project', { path: arguments[0] });
      const bytes = asked.packageBase64;
      window.__openedToken = asked.token;
      return { keys: Object.keys(asked).sort(), plainKeys: Object.keys(plain).sort(),
               isBytes: bytes instanceof Uint8Array, base64: typeof bytes === 'string' ? bytes : bytes.toBase64(),
               plain: plain.packageBase64, takesBytes: window.__SHELL__.takesBytes };`, [file]);
    assert.ok(opened.ok, opened.error);
    assert.deepEqual(opened.value.keys, ['packageBase64', 'path', 'storedContent', 'token']);
    assert.deepEqual(opened.value.plainKeys, opened.value.keys);
    assert.equal(opened.value.isBytes, extension);
    assert.equal(opened.value.takesBytes, extension);
    assert.equal(opened.value.base64, original.toString('base64'));
    assert.equal(opened.value.plain, original.toString('base64'));
  });

  test('write_project writes a view of bytes exactly and refuses a damaged package untouched', async () => {
    const changed = projectPackage(Buffer.concat([randomBytes(600 * 1024), Buffer.from([0, 255, 10, 13])]));
    const written = await settle(app, `
      const bytes = Uint8Array.fromBase64(arguments[0]);
      const larger = new Uint8Array(bytes.length + 11);
      larger.fill(0xee);
      larger.set(bytes, 7);
      const view = larger.subarray(7, 7 + bytes.length);
      await window.__SHELL__.invoke('write_project', { token: window.__openedToken, bytesBase64: view });
      let refusal = null;
      try {
        await window.__SHELL__.invoke('write_project', { token: window.__openedToken, bytesBase64: view.subarray(0, view.length - 9) });
      } catch (error) {
        refusal = String(error);
      }
      return { refusal };`, [changed.toString('base64')]);
    assert.ok(written.ok, written.error);
    assert.match(written.value.refusal ?? '', /Zip archive/);
    assert.deepEqual(await readFile(file), changed);
    assert.deepEqual(await readFile(`${file}.bak`), original);
  });

  test('write_project writes a package given as a list of parts, byte arrays and ASCII texts, as their bytes one after another', async () => {
    // A package holding a long ASCII text (as a save's pictures are), handed over with that text as
    // two strings between byte views.
    const ascii = randomBytes(500 * 1024).toString('base64');
    const parted = projectPackage(Buffer.from(ascii));
    const at = parted.indexOf(ascii);
    const written = await settle(app, `
      const [packageText, ascii, at] = arguments;
      const bytes = Uint8Array.fromBase64(packageText);
      const half = 1000;
      const parts = [bytes.subarray(0, at), ascii.slice(0, half), ascii.slice(half), new Uint8Array(0), bytes.subarray(at + ascii.length)];
      await window.__SHELL__.invoke('write_project', {
        token: window.__openedToken, bytesBase64: { [Symbol.for('veska.byte-parts')]: true, parts } });`,
    [parted.toString('base64'), ascii, at]);
    assert.ok(written.ok, written.error);
    assert.deepEqual(await readFile(file), parted);
  });
});
