// A project's bytes between the page and the host: through the web-process extension's channel an
// open asked for bytes answers the file's every byte as a Uint8Array, and a Uint8Array given to
// write_project, a view into a larger buffer included, or a list of parts (byte arrays and ASCII
// texts, and bytes staged for the call), is written exactly, checked as a package first; without
// the extension (the message path) the same calls carry Base64 text. A save of the editor writes
// its content entry exactly as the package format has it, sealed with that entry's digest.
import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { copyFile, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import zlib from 'node:zlib';
import { jsonEntry } from '../../web/lib/package/manifest.js';
import { createPackageCore } from '../../web/lib/package/core.js';
import { createPackageBrowser } from '../../web/lib/package/package-browser.js';
import { PRESENTATION_PACKAGE as PRESENTATION, flatPng, writeProjectFile } from './support/project-file.mjs';
import { fillStudentNames, programPath, startProgram, withRecentProjects } from './support/webdriver.mjs';
import { projectPackage, storedZip } from './support/zip.mjs';

// The pages' own package reader, run in Node (as an earlier build reads a file): the file must pass
// every check the editor makes.
const packages = createPackageBrowser({ global: {}, core: createPackageCore({ zlib }) });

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

  if (extension) test('bytes staged for write_project: their SHA-256 and CRC-32 as added, written once in their place among the parts, after room left for what comes before them or copied after more', async () => {
    // A content entry of bytes that are not all ASCII with an ASCII text among them (added as a
    // string), staged after a small first entry (written into the room before the staged bytes)
    // and after an entry larger than that room (the staged bytes copied after it); and a package
    // smaller than a call's large argument usually is.
    const contentOf = (asciiBytes, headBytes) => {
      const ascii = randomBytes(asciiBytes).toString('base64');
      const head = Buffer.concat([Buffer.from('{"title":"Čaša — 日本"}\n'), randomBytes(headBytes)]);
      return { ascii, head, body: Buffer.concat([head, Buffer.from(ascii), Buffer.from([0xc4, 0x8d, 0, 255])]) };
    };
    const large = contentOf(300 * 1024, 100 * 1024);
    const small = contentOf(1024, 500);
    const packageOf = ({ body }, before = []) => storedZip([['manifest.json', Buffer.from('{}\n')], ...before,
      ['presentation.json', body], ['creation-evidence.json', Buffer.from('{}\n')]]);
    for (const [bytes, { ascii, head, body }] of [
      [packageOf(large), large],
      [packageOf(large, [['recording/presentation.webm', randomBytes(1100 * 1024)]]), large],
      [packageOf(small), small],
    ]) {
      const at = bytes.indexOf(body);
      const written = await settle(app, `
        const [packageText, at, size, asciiAt, ascii] = arguments;
        const bytes = Uint8Array.fromBase64(packageText);
        const stage = window.__SHELL__.stageBytes();
        stage.add(bytes.subarray(at, at + asciiAt));
        stage.add(ascii);
        stage.add(bytes.subarray(at + asciiAt + ascii.length, at + size));
        const staged = stage.finish();
        const parts = { [Symbol.for('veska.byte-parts')]: true, parts: [bytes.subarray(0, at), staged.bytes, bytes.subarray(at + size)] };
        await window.__SHELL__.invoke('write_project', { token: window.__openedToken, bytesBase64: parts });
        let again = null;
        try {
          await window.__SHELL__.invoke('write_project', { token: window.__openedToken, bytesBase64: parts });
        } catch (error) {
          again = String(error);
        }
        return { sha256: staged.sha256, crc32: staged.crc32, size: staged.size, again };`,
      [bytes.toString('base64'), at, body.length, head.length, ascii]);
      assert.ok(written.ok, written.error);
      assert.deepEqual(written.value, {
        sha256: createHash('sha256').update(body).digest('hex'), crc32: zlib.crc32(body), size: body.length,
        again: "the call's data cannot be handed over",
      });
      assert.deepEqual(await readFile(file), bytes);
    }
  });
});

// The stored entry `name` of a ZIP whose entries are stored: its bytes and the CRC-32 its local
// header and its directory record give.
function storedEntry(bytes, name) {
  for (let at = 0; at + 30 < bytes.length; at += 1) {
    if (bytes.readUInt32LE(at) !== 0x04034b50) continue;
    const nameLength = bytes.readUInt16LE(at + 26);
    if (bytes.toString('utf8', at + 30, at + 30 + nameLength) !== name) continue;
    const dataAt = at + 30 + nameLength + bytes.readUInt16LE(at + 28);
    let listed = null;
    for (let c = 0; c + 46 < bytes.length; c += 1) {
      if (bytes.readUInt32LE(c) === 0x02014b50 && bytes.readUInt32LE(c + 42) === at) listed = bytes.readUInt32LE(c + 16);
    }
    return { data: bytes.subarray(dataAt, dataAt + bytes.readUInt32LE(at + 18)), crc: bytes.readUInt32LE(at + 14), listed };
  }
  throw new Error(`no entry ${name}`);
}

test('saves of a project with pictures and text beyond ASCII write its content entry in the written form, sealed with the SHA-256 and CRC-32 of those bytes; the file opens, a changed copy is refused', async (t) => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-saved-bytes-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  // Pictures with bytes after their end (ignored when decoded), so their text is long; long texts
  // beyond ASCII and with quotes, which the written form escapes or encodes.
  const picture = (colour, i) => ({ id: `picture-${i}`, type: 'image', name: `picture ${i}`, x: 100, y: 100, width: 320, height: 240, z: 2,
    content: { src: `data:image/png;base64,${Buffer.concat([flatPng(folder, colour), randomBytes(400 * 1024)]).toString('base64')}` }, style: {} });
  const text = (i, html) => ({ id: `text-${i}`, type: 'text', x: 60, y: 30, width: 800, height: 70, z: 1, content: { html }, style: {} });
  const document = {
    projectType: 'presentation',
    metadata: { id: 'presentation-bytes', title: 'Čaša — 日本' },
    settings: { width: 1280, height: 720 },
    slides: [
      { id: 'slide-bytes-1', name: 'Žuta — ✓', objects: [text(1, '<p>Čaša vode — 日本語 ✓</p>'), picture('red', 1)] },
      { id: 'slide-bytes-2', name: 'Two', objects: [text(2, `<p>${'Šđ "navodnici" \\ '.repeat(120)}</p>`), picture('blue', 2)] },
    ],
  };
  const file = await writeProjectFile(path.join(folder, 'bytes.vorxe'), document);
  const app = await startProgram({ args: [file] });
  t.after(() => app.stop());
  await app.waitForEditor();
  await app.waitFor(() => app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides.length === 2;'),
    { timeout: 60000, what: 'the launched project' });
  for (const round of [1, 2]) {
    await app.execute(`window.__saved = null;
      window.VeskaSlidesEditor.execute('page-add').then(() => window.VeskaSlidesEditor.execute('file-save')).then(
        () => { window.__saved = { error: null }; }, (e) => { window.__saved = { error: String(e && e.message || e) }; });
      return true;`);
    if (round === 1) await fillStudentNames(app);
    const saved = await app.waitFor(() => app.execute('return window.__saved;'), { timeout: 120000, what: `save ${round}` });
    assert.equal(saved.error, null);
    assert.equal(await app.execute('return window.VeskaSlidesEditor.getState().dirty;'), false);

    const bytes = await readFile(file);
    const entry = storedEntry(bytes, 'presentation.json');
    const content = JSON.parse(entry.data.toString('utf8'));
    assert.deepEqual(entry.data, Buffer.from(jsonEntry(content)), `save ${round}: the written form`);
    const manifest = JSON.parse(storedEntry(bytes, 'manifest.json').data.toString('utf8'));
    assert.equal(manifest.contentSha256, createHash('sha256').update(entry.data).digest('hex'));
    assert.equal(entry.crc, zlib.crc32(entry.data));
    assert.equal(entry.listed, entry.crc);
    assert.equal(content.slides.length, 2 + round);
    // The pictures and texts as given (the editor adds its defaults to every object).
    content.slides.slice(0, 2).forEach((slide, i) => assert.deepEqual(
      slide.objects.map((object) => [object.id, object.content.src ?? object.content.html]),
      document.slides[i].objects.map((object) => [object.id, object.content.src ?? object.content.html])));
    assert.equal(content.slides[0].name, 'Žuta — ✓');
    const report = await packages.inspect(new Uint8Array(bytes), PRESENTATION);
    assert.equal(report.verification.status, 'verified');

    // A changed picture under the same seal is refused.
    const src = document.slides[1].objects[1].content.src;
    const from = src.slice(-40);
    const changed = alterStoredEntry(bytes, 'presentation.json', from, from.replace(/./, (c) => (c === 'A' ? 'B' : 'A')));
    await assert.rejects(packages.inspect(new Uint8Array(changed), PRESENTATION), /content integrity check failed/);
  }
});

// `bytes` with `from` replaced by `to` (the same length) inside the stored entry `name`, its CRC
// written again: a well-formed archive whose content differs from its seal.
function alterStoredEntry(bytes, name, from, to) {
  const out = Buffer.from(bytes);
  const entry = storedEntry(out, name);
  const at = entry.data.indexOf(from);
  assert.ok(at >= 0 && from.length === to.length);
  entry.data.write(to, at, 'utf8');
  const crc = zlib.crc32(entry.data);
  for (let h = 0; h + 46 < out.length; h += 1) {
    const signature = out.readUInt32LE(h);
    if (signature === 0x04034b50 && out.readUInt32LE(h + 14) === entry.crc) out.writeUInt32LE(crc, h + 14);
    if (signature === 0x02014b50 && out.readUInt32LE(h + 16) === entry.crc) out.writeUInt32LE(crc, h + 16);
  }
  return out;
}
