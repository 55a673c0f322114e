import assert from 'node:assert/strict';
import { createHash, generateKeyPairSync, sign as edSign, verify as edVerify } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';
import { createPackageCore } from '../../lib/package/core.js';
import { createPackageBrowser } from '../../lib/package/package-browser.js';
import { jsonEntry, readJsonEntry } from '../../lib/package/manifest.js';
import { appendEvent, createRecord } from '../../lib/evidence/record.js';
import { create as createOwner } from '../../lib/evidence/student-owner.js';
import { ORVANE, webIdentity } from './helpers.mjs';

const core = createPackageCore({ zlib });
const sha = (data) => createHash('sha256').update(data).digest('hex');
const entryText = (value) => `${JSON.stringify(value, null, 2)}\n`;
const decoder = new TextDecoder();
const OWNER = { firstName: 'Ana', lastName: 'Novak' };
const T1 = '2025-03-01T10:00:00.000Z';
const T2 = '2025-03-02T11:00:00.000Z';

function browser({ identity = webIdentity(), global = {} } = {}) {
  return createPackageBrowser({ global, core, webIdentity: identity });
}

async function failure(work) {
  try {
    await work();
  } catch (error) {
    return error.message;
  }
  return 'ok';
}

// Rewrites a package: `edit` gets a Map of entry name to bytes in directory order.
function repack(bytes, edit) {
  const files = core.openSync(bytes).readManySync();
  const json = (name) => JSON.parse(decoder.decode(files.get(name)));
  const put = (name, value) => files.set(name, new TextEncoder().encode(typeof value === 'string' ? value : entryText(value)));
  edit({ files, json, put });
  return core.buildStored([...files].map(([name, data]) => ({ name, data })));
}

// Edits the evidence record and keeps the manifest's evidence hash in step with it.
function editEvidence(bytes, change) {
  return repack(bytes, ({ json, put }) => {
    const record = json('creation-evidence.json');
    const text = entryText(change(record) || record);
    const manifest = json('manifest.json');
    manifest.evidenceSha256 = sha(text);
    put('creation-evidence.json', text);
    put('manifest.json', manifest);
  });
}

const deck = (title = 'Deck') => ({ projectType: 'presentation', metadata: { id: 'deck', title: `${title} meta`, createdAt: '2020-01-01T00:00:00.000Z' }, slides: [{ id: 's1', title }] });

describe('build and inspect', () => {
  test('first save writes the three entries, the manifest and a sealed record', async () => {
    const pb = browser();
    const content = deck();
    const result = await pb.build(content, { ...ORVANE, timestamp: T1, projectId: 'project-1', title: 'My deck' });
    const session = core.openSync(result.buffer);
    assert.deepEqual(session.list(), ['manifest.json', 'presentation.json', 'creation-evidence.json']);
    assert.ok(session.list().every((name) => session.entry(name).method === 0));
    const contentText = session.textSync('presentation.json');
    assert.equal(contentText, entryText(content));
    const m = result.manifest;
    assert.deepEqual(Object.keys(m), ['schema', 'version', 'mime', 'app', 'kind', 'projectId', 'title', 'createdAt', 'updatedAt',
      'contentPath', 'contentSha256', 'evidenceSha256', 'evidence']);
    assert.deepEqual(
      [m.schema, m.version, m.mime, m.app, m.kind, m.projectId, m.title, m.createdAt, m.updatedAt, m.contentPath],
      ['veska.orvane', 1, 'application/vnd.veska.orvane+zip', 'Veska Orvane', 'presentation', 'project-1', 'My deck', '2020-01-01T00:00:00.000Z', T1, 'presentation.json'],
    );
    assert.equal(m.contentSha256, sha(contentText));
    assert.equal(m.evidenceSha256, sha(session.textSync('creation-evidence.json')));
    const record = result.authorship;
    assert.deepEqual(Object.keys(record), ['version', 'createdAt', 'sessions', 'events', 'checkpoints', 'submission', 'integrity']);
    assert.deepEqual(record.events.map((e) => [e.type, e.label, e.time]), [['create-and-save', 'Project created and saved', T1]]);
    assert.deepEqual(record.events[0].details, { contentSha256: m.contentSha256, kind: 'presentation' });
    assert.deepEqual(m.evidence, { algorithm: 'Ed25519 + SHA-256 chained events', eventCount: 1, signerId: record.integrity.signerId });
    assert.deepEqual(result.verification, { status: 'verified', signerId: record.integrity.signerId, contentSha256: m.contentSha256, eventCount: 1 });
    assert.deepEqual(result.content, content);
    const again = await pb.inspect(result.buffer, ORVANE);
    assert.deepEqual([again.manifest, again.authorship, again.verification], [result.manifest, result.authorship, result.verification]);
    assert.equal(again._package.entryCount, 3);
  });

  test('a save over a package this runtime built or opened reads none of its entries again; other bytes are read and checked in full', async () => {
    const reads = [];
    const counting = {
      ...core,
      async open(bytes) {
        const session = await core.open(bytes);
        return {
          ...session,
          text: (name) => { reads.push(name); return session.text(name); },
          read: (name) => { reads.push(name); return session.read(name); },
          list: () => session.list(),
          compressedEntry: (name) => session.compressedEntry(name),
        };
      },
    };
    const pb = createPackageBrowser({ global: {}, core: counting, webIdentity: webIdentity() });
    const first = await pb.build(deck(), { ...ORVANE, timestamp: T1 });
    const opened = await pb.inspect(first.buffer, ORVANE);
    const cases = [
      ['built', first.buffer, []],
      ['opened', opened._bytes, []],
      ['a copy of the bytes', new Uint8Array(first.buffer), ['manifest.json', 'presentation.json', 'creation-evidence.json']],
    ];
    for (const [label, previousBytes, expected] of cases) {
      reads.length = 0;
      const next = await pb.build(deck('Other'), { ...ORVANE, timestamp: T2, previousBytes });
      assert.deepEqual(reads, expected, label);
      assert.deepEqual(next.authorship.events.map((e) => e.type), ['create-and-save', 'content-modified', 'save'], label);
      assert.equal((await browser().inspect(next.buffer, ORVANE)).verification.status, 'verified', label);
    }
    // A copy that was changed is checked, and refused, as before.
    const changed = new Uint8Array(first.buffer);
    changed[changed.indexOf(0x22, 200)] = 0x27;
    await assert.rejects(pb.build(deck(), { ...ORVANE, previousBytes: changed }), /Veska Orvane/);
  });

  test('later saves: events, kept manifest keys, copied entries', async () => {
    const pb = browser();
    const first = await pb.build(deck(), { ...ORVANE, timestamp: T1 });
    // A previous package with a key of its own and an extra compressed entry.
    const previous = repack(first.buffer, ({ json, put, files }) => {
      const m = json('manifest.json');
      put('manifest.json', { custom: 'kept', ...m });
      files.set('media/photo.png', new Uint8Array([1, 2, 3]));
    });
    const unchanged = await pb.build(deck(), { ...ORVANE, timestamp: T2, previousBytes: previous, title: 'Renamed' });
    assert.deepEqual(unchanged.authorship.events.map((e) => e.type), ['create-and-save', 'save']);
    assert.equal(unchanged.authorship.events[1].label, 'Project saved');
    assert.equal(Object.keys(unchanged.manifest)[0], 'custom', 'previous manifest keys keep their order');
    assert.deepEqual([unchanged.manifest.projectId, unchanged.manifest.createdAt, unchanged.manifest.title, unchanged.manifest.updatedAt],
      [first.manifest.projectId, first.manifest.createdAt, 'Renamed', T2]);
    assert.deepEqual(core.openSync(unchanged.buffer).readSync('media/photo.png'), new Uint8Array([1, 2, 3]));

    const events = [
      { id: 'j1', type: 'active-work', details: { schemaVersion: 1, activeMs: 15000 } },
      { id: 'j1', type: 'active-work', details: { activeMs: 1 } },
      'not an event',
      { id: unchanged.authorship.events[0].id, type: 'text-paste' },
      { type: 'text-paste', time: '2025-03-02T10:59:00.000Z', details: { words: 3 } },
    ];
    const changed = await pb.build(deck('Other'), { ...ORVANE, timestamp: '2025-03-03T00:00:00.000Z', previousBytes: unchanged.buffer, extraEvidenceEvents: events, eventType: 'save-as' });
    const ev = changed.authorship.events;
    assert.deepEqual(ev.map((e) => e.type), ['create-and-save', 'save', 'content-modified', 'active-work', 'text-paste', 'save-as']);
    assert.deepEqual(ev[2].details, { kind: 'presentation', previousContentSha256: unchanged.manifest.contentSha256, contentSha256: changed.manifest.contentSha256 });
    assert.equal(ev[2].label, 'Presentation content changed');
    assert.deepEqual([ev[3].id, ev[3].label, ev[3].time, ev[3].sessionId], ['j1', 'active-work', '2025-03-03T00:00:00.000Z', '']);
    assert.equal(ev[4].time, '2025-03-02T10:59:00.000Z');
    assert.equal(ev[5].label, 'Project saved');
    assert.ok(ev.every((e, i) => e.previousHash === (i ? ev[i - 1].chainHash : '')));
    assert.equal(changed.verification.status, 'verified');
  });

  test('an unsigned package without an owner opens and is sealed by the next save', async () => {
    const minimal = new Uint8Array(readFileSync(new URL('../../../tests/fixtures/zip/minimal.vorxe', import.meta.url)));
    const pb = browser();
    const opened = await pb.inspect(minimal, ORVANE);
    assert.deepEqual(opened.verification.status, 'unsigned');
    const saved = await pb.build(opened.content, { ...ORVANE, previousBytes: minimal });
    assert.equal(saved.verification.status, 'verified');
    assert.equal(saved.manifest.projectId, opened.manifest.projectId);
  });

  test('the student owner is created once and locked', async () => {
    const identity = webIdentity();
    const pb = browser({ identity });
    const decomposed = 'Kovac\u030C';
    const first = await pb.build(deck(), { ...ORVANE, timestamp: T1, studentOwnerMode: 'required', studentOwner: { firstName: '  Ana ', lastName: decomposed } });
    const owner = first.authorship.studentOwner;
    const { signerId } = await identity.identity();
    assert.deepEqual(owner, { version: 1, firstName: 'Ana', lastName: 'Kovač', fullName: 'Ana Kovač', projectId: first.manifest.projectId, signerId, lockedAt: T1 });
    assert.deepEqual(Object.keys(first.authorship).slice(-2), ['studentOwner', 'integrity']);
    assert.deepEqual(first.authorship.events[0].details, { firstName: 'Ana', lastName: 'Kovač', projectId: owner.projectId, signerId, legacyDocument: false });
    for (const lastName of ['Kovač', decomposed]) {
      const next = await pb.build(deck(), { ...ORVANE, previousBytes: first.buffer, studentOwnerMode: 'required', studentOwner: { firstName: 'Ana', lastName } });
      assert.deepEqual(next.authorship.studentOwner, owner);
      assert.equal(next.authorship.events.filter((e) => e.type === 'student-owner-locked').length, 1);
    }

    // An existing package gets its owner later: the lock event says so.
    const plain = await browser({ identity }).build(deck(), { ...ORVANE });
    const late = await pb.build(deck(), { ...ORVANE, previousBytes: plain.buffer, studentOwnerMode: 'required', studentOwner: OWNER });
    assert.equal(late.authorship.events.find((e) => e.type === 'student-owner-locked').details.legacyDocument, true);
  });

  test('recordings are added, carried over compressed, and removed', async () => {
    const pb = browser({ global: { VeskaOrvaneRecordingMedia: { extensionForMime: (t) => (t === 'video/mp4' ? 'mp4' : 'webm') } } });
    const bytes = new Uint8Array(5000).map((_, i) => i % 251);
    const metadata = { id: 'take-1', mimeType: 'video/mp4', size: bytes.length, sha256: sha(bytes) };
    const withTake = await pb.build(deck(), { ...ORVANE, recording: { bytes, metadata } });
    assert.deepEqual(withTake.manifest.recording, { ...metadata, path: 'recording/presentation.mp4' });
    assert.deepEqual(core.openSync(withTake.buffer).readSync('recording/presentation.mp4'), bytes);

    const kept = await pb.build(deck(), { ...ORVANE, previousBytes: withTake.buffer });
    assert.deepEqual(kept.manifest.recording, withTake.manifest.recording);
    const before = core.openSync(withTake.buffer).compressedEntry('recording/presentation.mp4');
    const after = core.openSync(kept.buffer).compressedEntry('recording/presentation.mp4');
    assert.deepEqual([after.compressedData, after.crc32], [before.compressedData, before.crc32]);

    const other = new Uint8Array([9, 9, 9]);
    const replaced = await pb.build(deck(), { ...ORVANE, previousBytes: kept.buffer, recording: { bytes: other, metadata: { mimeType: 'video/webm', sha256: sha(other) } } });
    assert.deepEqual(core.openSync(replaced.buffer).list().slice(3), ['recording/presentation.webm']);

    const removed = await pb.build(deck(), { ...ORVANE, previousBytes: replaced.buffer, removeRecording: true });
    assert.equal(removed.manifest.recording, undefined);
    assert.deepEqual(core.openSync(removed.buffer).list(), ['manifest.json', 'presentation.json', 'creation-evidence.json']);
  });

  test('saves in a row, each answered as its list of parts over what the one before kept, write every entry as a save from the whole package does', async () => {
    const pb = browser({ global: { VeskaOrvaneRecordingMedia: { extensionForMime: () => 'webm' } } });
    const picture = (seed, kilobytes) => `data:image/jpeg;base64,${Buffer.from(new Uint8Array(kilobytes * 1024).map((_, i) => (i * seed) % 256)).toString('base64')}`;
    const withMedia = (title, sources) => ({ ...deck(title), slides: sources.map((src, i) => ({ id: `s${i}`, objects: [{ id: `o${i}`, type: 'image', content: { src } }] })) });
    const take = new Uint8Array(3000).map((_, i) => i % 13);
    const entriesOf = (bytes) => {
      const session = core.openSync(bytes);
      return session.list().map((name) => {
        const { method, size, crc32, compressedData } = session.compressedEntry(name);
        return [name, method, size, crc32, Buffer.from(compressedData)];
      });
    };
    const joined = (parts) => Buffer.concat(parts.map((part) => (typeof part === 'string' ? Buffer.from(part, 'latin1') : part)));
    // Long strings that are escaped or not ASCII, no long string at all, a document whose text holds
    // the marker of a long string (written as one text).
    const plain = [picture(3, 900), picture(5, 700)];
    const saves = [
      ['plain pictures', withMedia('One', plain), plain],
      ['escaped and non-ASCII long strings', withMedia('Three', [`${picture(11, 600)}"\\\n`, `žabe ${'ü'.repeat(3000)}`]), []],
      ['no long string', deck('Five'), []],
      ['a value holding the marker of a long string', { ...withMedia('Six', [picture(19, 700)]), note: '\u0000veska-long-string' }, []],
    ];
    let previous = await pb.keep((await pb.build(deck(), { ...ORVANE, recording: { bytes: take, metadata: { mimeType: 'video/webm', sha256: sha(take) } } })).buffer);
    for (const [label, content, asThemselves] of saves) {
      const built = await pb.build(content, { ...ORVANE, previousBytes: previous, asParts: true });
      const bytes = joined(built.parts);
      assert.equal(bytes.length, built.length, label);
      // Plain pictures are parts of the package as they are, never copied into an array of it.
      for (const source of asThemselves) assert.ok(built.parts.includes(source), label);
      const session = core.openSync(bytes);
      assert.deepEqual(Buffer.from(session.readSync('presentation.json')), Buffer.from(entryText(content)), label);
      assert.equal(session.entry('presentation.json').crc32, zlib.crc32(entryText(content)), label);
      assert.deepEqual(session.readSync('recording/presentation.webm'), take, label);
      const opened = await pb.inspect(new Uint8Array(bytes), ORVANE);
      assert.deepEqual([opened.verification.status, opened.content], ['verified', content], label);
      // The digest taken piece by piece as the entry is encoded is the hash of the whole entry.
      assert.equal(built.manifest.contentSha256, sha(entryText(content)), label);
      assert.equal(built.authorship.events.at(-1).details.contentSha256, built.manifest.contentSha256, label);

      // What the next save needs: every other entry, as kept from the whole package.
      assert.deepEqual(entriesOf(built.kept), entriesOf(await pb.keep(opened._bytes)), label);
      previous = built.kept;
      assert.deepEqual(core.openSync(previous).list(), session.list().filter((name) => name !== 'presentation.json'), label);
    }
    // Bytes this runtime did not check are kept as they are.
    const foreign = new Uint8Array(core.buildStored([{ name: 'a.txt', data: 'x' }]));
    assert.equal(await pb.keep(foreign), foreign);
  });

  test('a save whose content is staged for the call that writes it (the desktop shell\'s) stages the entry\'s written form once, takes its digest and CRC from the stage, and writes the same entry', async () => {
    const pb = browser();
    const picture = `data:image/jpeg;base64,${Buffer.from(new Uint8Array(600 * 1024).map((_, i) => (i * 7) % 256)).toString('base64')}`;
    const content = { ...deck('Čaša'), slides: [{ id: 's1', objects: [{ id: 'o1', type: 'image', content: { src: picture } }, { id: 'o2', note: `žabe ${'ü'.repeat(2000)}` }] }] };
    // A stage as the shell's: it keeps copies of what it is given (chunks of a reused buffer).
    const stageOf = (wrongSize = false) => {
      const chunks = [];
      const bytes = Object.freeze({ staged: true });
      return {
        chunks,
        bytes,
        add: (part) => chunks.push(typeof part === 'string' ? Buffer.from(part, 'latin1') : Buffer.from(part)),
        finish() {
          const data = Buffer.concat(chunks);
          return { sha256: sha(data), crc32: zlib.crc32(data), size: data.length + (wrongSize ? 1 : 0), bytes };
        },
      };
    };
    let previous = (await pb.build(deck(), ORVANE)).buffer;
    for (const round of [1, 2]) {
      const stage = stageOf();
      const built = await pb.build(content, { ...ORVANE, previousBytes: previous, stageContent: () => stage });
      assert.deepEqual(Buffer.concat(stage.chunks), Buffer.from(entryText(content)), `round ${round}`);
      assert.equal(built.parts.filter((part) => part === stage.bytes).length, 1);
      assert.ok(!built.parts.includes(picture), 'the picture is staged, not a part of its own');
      const bytes = Buffer.concat(built.parts.map((part) => (part === stage.bytes ? Buffer.concat(stage.chunks) : part)));
      assert.equal(bytes.length, built.length);
      const session = core.openSync(bytes);
      assert.deepEqual(Buffer.from(session.readSync('presentation.json')), Buffer.from(entryText(content)));
      assert.equal(session.entry('presentation.json').crc32, zlib.crc32(entryText(content)));
      assert.equal(built.manifest.contentSha256, sha(entryText(content)));
      const opened = await pb.inspect(new Uint8Array(bytes), ORVANE);
      assert.deepEqual([opened.verification.status, opened.content], ['verified', content]);
      previous = built.kept;
    }
    assert.equal(await failure(() => pb.build(content, { ...ORVANE, previousBytes: previous, stageContent: () => stageOf(true) })),
      'The project content could not be written whole.');
  });
});

describe('reading a stored JSON entry', () => {
  test('long strings made from the bytes one by one give the value JSON.parse gives, and say whether the bytes are its written form', () => {
    const long = (letter, n = 1500) => letter.repeat(n);
    const picture = `data:image/png;base64,${'QUJD'.repeat(600)}`;
    const marker = '\u0000veska-long-string';
    const cases = [
      ['the written form', jsonEntry({ slides: [{ src: picture }, { src: `${picture}E` }], title: 'x' })],
      ['compact, not the written form', JSON.stringify({ slides: [{ src: picture }] })],
      ['a long key beside a long value', jsonEntry({ [long('k')]: picture, b: long('v') })],
      ['escapes in a long string, a backslash before its closing quote', jsonEntry({ a: `${long('a')}"\n\u0001é\\`, b: picture })],
      ['non-ASCII text in a long string', jsonEntry({ notes: long('žabe ', 400), src: picture })],
      ['a long string as the whole entry', jsonEntry(picture)],
      ['a value holding the marker text itself', jsonEntry({ a: `${marker}:0`, b: `${marker}:1`, src: picture })],
      ['keys that order themselves as numbers', `{"2": ${JSON.stringify(picture)}, "1": ${JSON.stringify(long('z'))}}`],
      ['deeply nested long strings', jsonEntry({ a: [[[[{ b: [picture, long('q')] }]]]] })],
    ];
    for (const [label, text] of cases) {
      const read = readJsonEntry(new TextEncoder().encode(text));
      const value = JSON.parse(text);
      assert.deepEqual(read.value, value, label);
      assert.equal(read.asWritten(), text === jsonEntry(value), label);
    }
    // Bytes that are not all printable ASCII are read as UTF-8, as JSON.parse of the decoded text
    // reads them, never a byte per character: a Latin-1 é (not UTF-8), a UTF-8 é, DEL, a C1 byte.
    for (const odd of [[0xe9], [0xc3, 0xa9], [0x7f], [0x85]]) {
      const bytes = Uint8Array.from([...new TextEncoder().encode(`{"a": "${long('a')}`), ...odd, ...new TextEncoder().encode(`", "b": ${JSON.stringify(picture)}}`)]);
      const value = JSON.parse(decoder.decode(bytes));
      assert.deepEqual(readJsonEntry(bytes).value, value, odd.join(' '));
      assert.equal(readJsonEntry(bytes).asWritten(), false, odd.join(' '));
    }
    // What JSON.parse refuses is refused: a raw control character or a bad escape in a long string,
    // a long string left open.
    for (const text of [`{"a": "${long('a')}\t"}`, `{"a": "${long('a')}\\x"}`, `{"a": "${long('a')}}`]) {
      assert.throws(() => JSON.parse(text));
      assert.throws(() => readJsonEntry(new TextEncoder().encode(text)), text.slice(-8));
    }
  });
});

describe('refusals', () => {
  test('each inspection check fails with its own message', async () => {
    const identity = webIdentity();
    const pb = browser({ identity });
    const plain = await pb.build(deck(), { ...ORVANE, timestamp: T1 });
    const owned = await pb.build(deck(), { ...ORVANE, timestamp: T1, studentOwnerMode: 'required', studentOwner: OWNER });
    const take = new Uint8Array([1, 2, 3, 4]);
    const recorded = await pb.build(deck(), { ...ORVANE, recording: { bytes: take, metadata: { mimeType: 'video/webm', sha256: sha(take) } } });
    const stranger = webIdentity();
    const { signerId } = await identity.identity();

    // A record bound to a signer id that is not the fingerprint of the key that sealed it.
    const forged = async () => {
      const fake = 'f'.repeat(24);
      const own = await identity.identity();
      let record = createRecord(T1);
      const owner = createOwner(OWNER, plain.manifest.projectId, fake, T1);
      record = { ...record, studentOwner: owner };
      record = appendEvent(record, { type: 'student-owner-locked', details: { ...OWNER, projectId: owner.projectId, signerId: fake } });
      record = appendEvent(record, { type: 'save', details: { contentSha256: plain.manifest.contentSha256 } });
      return pb.seal(record, { ...own, signerId: fake });
    };
    const forgedRecord = await forged();

    const cases = [
      ['no ZIP module', () => createPackageBrowser({ global: {}, webIdentity: identity }).inspect(plain.buffer, ORVANE), 'Veska package runtime is unavailable.'],
      ['not a ZIP', () => pb.inspect(new Uint8Array(10), ORVANE), 'Invalid ZIP package.'],
      ['missing content', () => pb.inspect(repack(plain.buffer, ({ files }) => files.delete('presentation.json')), ORVANE), 'Veska Orvane project is missing presentation.json.'],
      ['broken JSON', () => pb.inspect(repack(plain.buffer, ({ put }) => put('manifest.json', '{')), ORVANE), 'Invalid Veska Orvane project package.'],
      ['manifest not an object', () => pb.inspect(repack(plain.buffer, ({ put }) => put('manifest.json', 'null')), ORVANE), 'Invalid Veska Orvane project package.'],
      ['version 2', () => pb.inspect(repack(plain.buffer, ({ json, put }) => put('manifest.json', { ...json('manifest.json'), version: 2 })), ORVANE), 'Unsupported Veska Orvane project version.'],
      ['version "1"', () => pb.inspect(repack(plain.buffer, ({ json, put }) => put('manifest.json', { ...json('manifest.json'), version: '1' })), ORVANE), 'ok'],
      ['other schema', () => pb.inspect(plain.buffer, { ...ORVANE, schema: 'veska.other' }), 'Unsupported Veska Orvane project version.'],
      ['content value changed', () => pb.inspect(repack(plain.buffer, ({ json, put }) => put('presentation.json', { ...json('presentation.json'), slides: [] })), ORVANE), 'Veska Orvane content integrity check failed.'],
      ['content reformatted', () => pb.inspect(repack(plain.buffer, ({ json, put }) => put('presentation.json', JSON.stringify(json('presentation.json')))), ORVANE), 'ok'],
      ['evidence changed, manifest not', () => pb.inspect(repack(plain.buffer, ({ json, put }) => put('creation-evidence.json', { ...json('creation-evidence.json'), createdAt: T2 })), ORVANE), 'Veska Orvane Creation Evidence hash does not match the package.'],
      ['event altered', () => pb.inspect(editEvidence(plain.buffer, (r) => { r.events[0].label = 'Other'; }), ORVANE), 'Veska Orvane Creation Evidence signature or hash chain is invalid.'],
      ['owner but unsigned', () => pb.inspect(editEvidence(owned.buffer, (r) => { r.integrity = null; }), ORVANE), 'Veska Orvane student signature or document ownership is invalid.'],
      ['owner, re-sealed by another key', async () => {
        const record = await pb.seal(owned.authorship, await stranger.identity());
        return pb.inspect(editEvidence(owned.buffer, () => record), ORVANE);
      }, 'Veska Orvane student signature or document ownership is invalid.'],
      ['owner without lock event', async () => {
        const record = await pb.seal({ ...owned.authorship, events: owned.authorship.events.slice(1) }, await identity.identity());
        return pb.inspect(editEvidence(owned.buffer, () => record), ORVANE);
      }, 'Veska Orvane student signature or document ownership is invalid.'],
      ['signer id is not the key fingerprint', () => pb.inspect(editEvidence(plain.buffer, () => forgedRecord), ORVANE), 'Veska Orvane signer fingerprint does not match the public key.'],
      ['last event names other content', async () => {
        const record = await pb.seal(appendEvent(plain.authorship, { type: 'save', details: { contentSha256: '0'.repeat(64) } }), await identity.identity());
        return pb.inspect(editEvidence(plain.buffer, () => record), ORVANE);
      }, 'Veska Orvane Creation Evidence does not match current content.'],
      ['recording entry missing', () => pb.inspect(repack(recorded.buffer, ({ files }) => files.delete('recording/presentation.webm')), ORVANE), 'Veska Orvane recording is missing from the project package.'],
      ['recording bytes changed', () => pb.inspect(repack(recorded.buffer, ({ files }) => files.set('recording/presentation.webm', new Uint8Array([4, 3, 2, 1]))), ORVANE), 'Veska Orvane recording integrity check failed.'],
      ['recording without sha256 is not checked', () => pb.inspect(repack(recorded.buffer, ({ files, json, put }) => {
        const m = json('manifest.json');
        delete m.recording.sha256;
        put('manifest.json', m);
        files.delete('recording/presentation.webm');
      }), ORVANE), 'ok'],
    ];
    for (const [label, work, message] of cases) assert.equal(await failure(work), message, label);
    assert.equal(signerId, owned.authorship.studentOwner.signerId);
  });

  test('a content entry with embedded media is checked in its written form, whatever bytes store it', async () => {
    const pb = browser();
    const content = {
      ...deck(),
      slides: [{ id: 's1', objects: [{ id: 'p', src: `data:image/png;base64,${'QUJD'.repeat(1000)}` }] }],
      notes: 'žabe "x" \\ '.repeat(200),
    };
    const built = await pb.build(content, { ...ORVANE, timestamp: T1 });
    const stored = core.openSync(built.buffer).readSync('presentation.json');
    const written = decoder.decode(stored);
    const text = (bytes) => new TextEncoder().encode(bytes);
    // The stored text with one picture character changed, and with a character of the notes
    // stored as a cut UTF-8 sequence of the same length as "ž" plus a space (read as U+FFFD).
    const pictureChanged = written.replace('QUJDQUJD', 'QUJDQUJE');
    const at = stored.indexOf(0xc5);
    const malformed = Uint8Array.from(stored);
    malformed.set([0xf0, 0x9f, 0x98], at);
    // Stored bytes the manifest names as they are, though they are not the written form.
    const stamped = (bytes) => ({ json, put, files }) => {
      files.set('presentation.json', bytes);
      put('manifest.json', { ...json('manifest.json'), contentSha256: sha(bytes) });
    };
    const cases = [
      ['as written', built.buffer, 'ok'],
      ['a picture character changed', repack(built.buffer, ({ put }) => put('presentation.json', pictureChanged)), 'Veska Orvane content integrity check failed.'],
      ['a picture character changed, the manifest naming the new bytes', repack(built.buffer, stamped(text(pictureChanged))), 'Veska Orvane Creation Evidence does not match current content.'],
      ['reformatted', repack(built.buffer, ({ put }) => put('presentation.json', JSON.stringify(content))), 'ok'],
      ['with a byte-order mark', repack(built.buffer, ({ put }) => put('presentation.json', `\ufeff${written}`)), 'ok'],
      ['reformatted, the manifest naming the stored bytes', repack(built.buffer, stamped(text(JSON.stringify(content)))), 'Veska Orvane content integrity check failed.'],
      ['a malformed sequence, the manifest naming the stored bytes', repack(built.buffer, stamped(malformed)), 'Veska Orvane content integrity check failed.'],
    ];
    for (const [label, bytes, message] of cases) assert.equal(await failure(() => pb.inspect(bytes, ORVANE)), message, label);
    assert.equal((await pb.inspect(built.buffer, ORVANE)).verification.contentSha256, sha(entryText(content)));
  });

  test('a digest of the stored content given with the archive counts only for exactly the bytes read there', async () => {
    const pb = browser();
    const content = { ...deck(), slides: [{ id: 's1', objects: [{ id: 'p', src: `data:image/png;base64,${'QUJD'.repeat(1000)}` }] }] };
    const archive = repack((await pb.build(content, { ...ORVANE, timestamp: T1 })).buffer, () => {});
    const written = entryText(content);
    const good = sha(written);
    const changedText = written.replace('QUJDQUJD', 'QUJDQUJE');
    const changed = repack(archive, ({ put }) => put('presentation.json', changedText));
    const place = (bytes, text) => ({ offset: Buffer.from(bytes).indexOf(text), size: Buffer.byteLength(text) });
    const at = place(changed, changedText);
    const cases = [
      ['as written, its digest given', archive, { ...place(archive, written), sha256: good }, 'ok'],
      ['as written, another digest given for its place', archive, { ...place(archive, written), sha256: sha('other') }, 'Veska Orvane content integrity check failed.'],
      ['changed, the digest of its bytes given', changed, { ...at, sha256: sha(changedText) }, 'Veska Orvane content integrity check failed.'],
      ['changed, the written digest given for other bytes', changed, { ...at, offset: at.offset + 1, sha256: good }, 'Veska Orvane content integrity check failed.'],
      ['changed, the written digest given for fewer bytes', changed, { ...at, size: at.size - 1, sha256: good }, 'Veska Orvane content integrity check failed.'],
      ['changed, a digest that is no digest', changed, { ...at, sha256: good.toUpperCase() }, 'Veska Orvane content integrity check failed.'],
    ];
    for (const [label, bytes, storedContent, message] of cases) {
      assert.equal(await failure(() => pb.inspect(bytes, { ...ORVANE, storedContent })), message, label);
    }
  });

  test('entries nested past the bound, or whose indented form passes the entry limit, are refused before they are written again', async () => {
    const pb = browser();
    const plain = await pb.build(deck(), { ...ORVANE, timestamp: T1 });
    const nested = (depth) => `${'['.repeat(depth)}0${']'.repeat(depth)}`;
    // The deck with a `deep` member holding `depth` nested arrays (the deck itself is a level).
    const deepDeck = (depth) => repack(plain.buffer, ({ put }) => put('presentation.json',
      `{"projectType":"presentation","slides":[{"id":"s1"}],"deep":${nested(depth)}}`));
    const saveDeep = (depth) => pb.build({ ...deck(), deep: JSON.parse(nested(depth)) }, { ...ORVANE, timestamp: T1 })
      .then((built) => pb.inspect(built.buffer, ORVANE));
    const deepRecord = repack(plain.buffer, ({ put }) => put('creation-evidence.json', `{"events":${nested(20000)}}`));
    // 1,200,000 numbers 60 levels down: 2.4 MB of text whose indented form takes over 128 MiB.
    const wide = repack(plain.buffer, ({ put }) => put('presentation.json',
      `{"projectType":"presentation","slides":[],"wide":${'['.repeat(59)}${Array(1200000).fill(1).join(',')}${']'.repeat(59)}}`));
    const deepMessage = 'Veska Orvane project is nested more than 64 levels deep and cannot be opened.';
    const cases = [
      ['saved 63 levels below the document', () => saveDeep(63), 'ok'],
      ['saved 64 levels below the document', () => saveDeep(64), deepMessage],
      ['20,000 levels', () => pb.inspect(deepDeck(20000), ORVANE), deepMessage],
      ['40,000 levels', () => pb.inspect(deepDeck(40000), ORVANE), deepMessage],
      ['a deep evidence record', () => pb.inspect(deepRecord, ORVANE), deepMessage],
      ['indented form over 128 MiB', () => pb.inspect(wide, ORVANE), 'Veska Orvane project content is too large to open.'],
    ];
    for (const [label, work, message] of cases) assert.equal(await failure(work), message, label);
  });

  test('each build refusal, and nothing changes when a build fails', async () => {
    const identity = webIdentity();
    const pb = browser({ identity });
    const owned = await pb.build(deck(), { ...ORVANE, studentOwnerMode: 'required', studentOwner: OWNER });
    const snapshot = owned.buffer.slice();
    const content = deck();
    const frozenContent = structuredClone(content);
    const tampered = editEvidence(owned.buffer, (r) => { r.events[0].label = 'x'; });
    const cases = [
      [() => pb.build([], ORVANE), 'Project content is required.'],
      [() => pb.build(null, ORVANE), 'Project content is required.'],
      [() => pb.build(content, { ...ORVANE, previousBytes: tampered }), 'Veska Orvane student signature or document ownership is invalid.'],
      [() => browser().build(content, { ...ORVANE, previousBytes: owned.buffer }), 'Student identity is locked to the original signing key; this computer cannot change or re-sign it.'],
      [() => pb.build(content, { ...ORVANE, previousBytes: owned.buffer, studentOwner: { firstName: 'Ana', lastName: 'Kovač' } }), 'Student name is permanently locked after first save.'],
      [() => pb.build(content, { ...ORVANE, previousBytes: owned.buffer, studentOwner: { firstName: 'A', lastName: 'Novak' } }), 'Enter a valid first name and family name (2–80 characters each).'],
      [() => pb.build(content, { ...ORVANE, studentOwnerMode: 'required' }), 'First name and family name are required.'],
    ];
    for (const [work, message] of cases) assert.equal(await failure(work), message);
    assert.deepEqual(owned.buffer, snapshot);
    assert.deepEqual(content, frozenContent);
  });
});

describe('inside the desktop shell', () => {
  // Stands in for the native identity, sign and verify commands (strings on refusal).
  function fakeDesktopEvidence() {
    const { publicKey, privateKey } = generateKeyPairSync('ed25519');
    const publicSpki = publicKey.export({ type: 'spki', format: 'pem' });
    const signerId = sha(publicSpki).slice(0, 24);
    const calls = [];
    return {
      calls,
      signerId,
      api: {
        identity: async (wanted) => {
          calls.push(['identity', wanted]);
          if (wanted && wanted !== signerId) throw 'The Veska Orvane signing identity is unavailable.';
          return { signerId, publicSpki };
        },
        sign: async (id, payload) => {
          calls.push(['sign', id, payload]);
          if (id !== signerId) throw 'The Veska Orvane signing identity is unavailable.';
          return edSign(null, Buffer.from(payload, 'utf8'), privateKey).toString('base64');
        },
        verify: async (pem, signature, payload) => {
          calls.push(['verify']);
          try {
            return edVerify(null, Buffer.from(payload, 'utf8'), pem, Buffer.from(signature, 'base64'));
          } catch {
            return false;
          }
        },
      },
    };
  }

  test('identity, signing and verification go through VeskaDesktopEvidence', async () => {
    const desk = fakeDesktopEvidence();
    const global = { VeskaDesktopEvidence: desk.api };
    const neverWeb = { identity: async () => assert.fail('web identity used on the desktop') };
    const pb = browser({ global, identity: neverWeb });
    const first = await pb.build(deck(), { ...ORVANE, studentOwnerMode: 'required', studentOwner: OWNER });
    assert.equal(first.verification.status, 'verified');
    assert.equal(first.authorship.integrity.signerId, desk.signerId);
    assert.equal(first.authorship.integrity.publicKey.split('\n')[1].length, 60);
    assert.deepEqual(desk.calls[0], ['identity', null]);
    const signCall = desk.calls.find((c) => c[0] === 'sign');
    assert.equal(JSON.parse(signCall[2]).events.length, 2);
    assert.ok(!signCall[2].includes('"integrity"'));

    desk.calls.length = 0;
    await pb.build(deck(), { ...ORVANE, previousBytes: first.buffer });
    assert.deepEqual(desk.calls.find((c) => c[0] === 'identity'), ['identity', desk.signerId], 'the owner\'s signer id is asked for');

    // Another computer holds no identity with the owner's signer id: its refusal passes through.
    const other = fakeDesktopEvidence();
    const elsewhere = browser({ global: { VeskaDesktopEvidence: other.api }, identity: neverWeb });
    assert.equal(await failure(() => elsewhere.build(deck(), { ...ORVANE, previousBytes: first.buffer })), 'The Veska Orvane signing identity is unavailable.');
    // A package sealed on the desktop verifies in a plain browser too.
    assert.equal((await browser().inspect(first.buffer, ORVANE)).verification.status, 'verified');
  });
});
