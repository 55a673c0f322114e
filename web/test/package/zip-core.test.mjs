import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';
import { createPackageCore } from '../../lib/package/core.js';
import { crc32 } from '../../lib/package/crc32.js';
import { dosDateTime } from '../../lib/package/zip-write.js';
import { inflatingShell } from './helpers.mjs';

const WHEN = new Date(2025, 2, 7, 9, 5, 33); // local time
const core = createPackageCore({ zlib, now: () => WHEN });
const text = (s) => new TextEncoder().encode(s);
const u16 = (b, at) => b[at] | (b[at + 1] << 8);
const u32 = (b, at) => (u16(b, at) | (u16(b, at + 2) << 16)) >>> 0;

async function failure(work) {
  try {
    await work();
  } catch (error) {
    return error.message;
  }
  return 'ok';
}

describe('writing', () => {
  test('stored archive byte layout', () => {
    const zip = core.buildStored([{ name: 'a.txt', data: 'hi' }, { name: 'dir\\b.bin', data: new Uint8Array([1, 2, 3]) }]);
    const { date, time } = dosDateTime(WHEN);
    assert.equal(date, ((2025 - 1980) << 9) | (3 << 5) | 7);
    assert.equal(time, (9 << 11) | (5 << 5) | 16);
    // local header of a.txt
    assert.deepEqual(
      [u32(zip, 0), u16(zip, 4), u16(zip, 6), u16(zip, 8), u16(zip, 10), u16(zip, 12), u32(zip, 14), u32(zip, 18), u32(zip, 22), u16(zip, 26), u16(zip, 28)],
      [0x04034b50, 20, 0x0800, 0, time, date, crc32(text('hi')), 2, 2, 5, 0],
    );
    assert.equal(Buffer.from(zip.subarray(30, 37)).toString(), 'a.txthi');
    // second local header follows at once; its name was normalised
    assert.equal(u32(zip, 37), 0x04034b50);
    assert.equal(Buffer.from(zip.subarray(67, 76)).toString(), 'dir/b.bin');
    const cd = 37 + 30 + 9 + 3;
    assert.deepEqual(
      [u32(zip, cd), u16(zip, cd + 4), u16(zip, cd + 6), u16(zip, cd + 8), u16(zip, cd + 10), u16(zip, cd + 12), u16(zip, cd + 14),
        u32(zip, cd + 16), u32(zip, cd + 20), u32(zip, cd + 24), u16(zip, cd + 28), u16(zip, cd + 30), u16(zip, cd + 32),
        u16(zip, cd + 34), u16(zip, cd + 36), u32(zip, cd + 38), u32(zip, cd + 42)],
      [0x02014b50, 20, 20, 0x0800, 0, time, date, crc32(text('hi')), 2, 2, 5, 0, 0, 0, 0, 0, 0],
    );
    assert.equal(u32(zip, cd + 51 + 42), 37, 'second directory header points at the second local header');
    const end = zip.length - 22;
    assert.equal(end, cd + 51 + 55);
    assert.deepEqual(
      [u32(zip, end), u16(zip, end + 4), u16(zip, end + 6), u16(zip, end + 8), u16(zip, end + 10), u32(zip, end + 12), u32(zip, end + 16), u16(zip, end + 20)],
      [0x06054b50, 0, 0, 2, 2, 51 + 55, cd, 0],
    );
  });

  test('CRC-32 check value and DOS date of years before 1980', () => {
    assert.equal(crc32(text('123456789')), 0xcbf43926);
    assert.equal(dosDateTime(new Date(1975, 5, 1, 0, 0, 59)).date, (0 << 9) | (6 << 5) | 1);
    assert.equal(dosDateTime(new Date(1975, 5, 1, 0, 0, 59)).time, 29);
  });

  test('a preserved entry keeps its body, method, CRC and sizes but takes the new time and flags', () => {
    const old = createPackageCore({ zlib, now: () => new Date(2001, 0, 1) }).buildZipSync([{ name: 'media/x.txt', data: 'abc'.repeat(100) }]);
    const kept = core.openSync(old).compressedEntry('media/x.txt');
    assert.equal(kept.method, 8);
    const zip = core.buildHybrid([{ name: 'new.txt', data: 'n' }, kept]);
    const session = core.openSync(zip);
    const copy = session.compressedEntry('media/x.txt');
    assert.deepEqual(copy.compressedData, kept.compressedData);
    assert.deepEqual([copy.method, copy.crc32, copy.size, copy.compressedSize], [8, kept.crc32, 300, kept.compressedSize]);
    assert.equal(session.textSync('media/x.txt'), 'abc'.repeat(100));
    const at = copy.localOffset;
    const { date, time } = dosDateTime(WHEN);
    assert.deepEqual([u16(zip, at + 6), u16(zip, at + 10), u16(zip, at + 12)], [0x0800, time, date]);
    assert.equal(session.entry('new.txt').method, 0, 'new entries are stored');
  });

  test('synchronous writers compress unless an entry asks to be stored', () => {
    const zip = core.buildHybridSync([{ name: 'a', data: 'z'.repeat(1000) }, { name: 'b', data: 'z'.repeat(1000), store: true }]);
    const s = core.openSync(zip);
    assert.deepEqual([s.entry('a').method, s.entry('b').method], [8, 0]);
    assert.equal(s.textSync('a'), 'z'.repeat(1000));
    const web = createPackageCore({ zlib: null });
    assert.equal(web.openSync(web.buildZipSync([{ name: 'a', data: 'zzzz' }])).entry('a').method, 0);
  });

  test('an archive answered as parts, with an entry\'s own parts in its place, has the bytes of one written whole', () => {
    const body = 'content '.repeat(40);
    const kept = { name: 'kept.bin', compressedData: new Uint8Array([9, 8, 7]), method: 0, size: 3, crc32: crc32(new Uint8Array([9, 8, 7])) };
    const joined = (parts) => Buffer.concat(parts.map((part) => (typeof part === 'string' ? Buffer.from(part, 'latin1') : part)));
    // The entry's parts (ASCII strings and byte arrays), and where it lies among the entries.
    const given = [body.slice(0, 100), text(body.slice(100, 200)), body.slice(200)];
    const cases = [
      ['first', (entry) => [entry, { name: 'm', data: 'x'.repeat(10) }, kept]],
      ['between', (entry) => [{ name: 'm', data: 'x'.repeat(10) }, entry, { name: 'e', data: 'ev' }, kept]],
      ['last', (entry) => [{ name: 'm', data: 'x' }, kept, entry]],
      ['empty', (entry) => [{ name: 'm', data: 'x' }, entry, kept], []],
    ];
    for (const [label, entries, pieces = given] of cases) {
      const whole = joined(pieces).toString('latin1');
      const entry = { name: 'content.txt', parts: pieces, size: whole.length, crc32: crc32(text(whole)) };
      const { parts, length } = core.buildHybridParts(entries(entry));
      const expected = Buffer.from(core.buildHybrid(entries({ name: 'content.txt', data: whole })));
      assert.deepEqual(joined(parts), expected, label);
      assert.equal(length, expected.length, label);
      assert.ok(pieces.every((part) => parts.includes(part)), label);  // not copied
    }
    assert.throws(() => core.buildHybrid([{ name: 'a', parts: ['x'], size: 1, crc32: 0 }]), /buildHybridParts/);
  });

  test('refusals', async () => {
    const cases = [
      [[{ name: '', data: 'x' }], 'Invalid package entry name.'],
      [[{ name: 'a/../b', data: 'x' }], 'Unsafe package entry path.'],
      [[{ name: 'a.txt', data: '1' }, { name: '/a.txt', data: '2' }], 'Duplicate package entry: a.txt'],
      [[{ name: 'p', compressedData: new Uint8Array(1), method: 12, size: 1 }], 'Unsupported preserved ZIP compression for p.'],
      [[{ name: 'p', compressedData: new Uint8Array(1), method: 8, size: 1, flags: 0x0801 }], 'Encrypted packages are unsupported.'],
      [[{ name: 'p', compressedData: new Uint8Array(1), method: 8, size: 134217729 }], 'Package too large.'],
      [[{ name: 'p', compressedData: new Uint8Array(1), method: 8, size: 134217728 }, { name: 'q', compressedData: new Uint8Array(1), method: 8, size: 134217729 - 1 }, { name: 'r', data: 'x' }], 'Package too large.'],
      [Array.from({ length: 20001 }, () => null), 'Package contains too many entries.'],
    ];
    for (const [list, message] of cases) assert.equal(await failure(() => core.buildHybrid(list)), message);
  });
});

describe('reading', () => {
  test('name normalisation', () => {
    const table = [
      ['//a\\b/./c.txt', 'a/b/c.txt'],
      ['dir/', 'dir'],
      ['a//b', 'a/b'],
      ['', new Error('Invalid package entry name.')],
      ['/', new Error('Invalid package entry name.')],
      ['./', new Error('Invalid package entry name.')],
      ['a\u0000b', new Error('Invalid package entry name.')],
      ['a/../b', new Error('Unsafe package entry path.')],
      ['..\\x', new Error('Unsafe package entry path.')],
    ];
    for (const [input, expected] of table) {
      if (expected instanceof Error) assert.throws(() => core.normalizeName(input), { message: expected.message }, input);
      else assert.equal(core.normalizeName(input), expected);
    }
  });

  test('archives of 0 to 21 bytes are refused; an end record alone opens empty', async () => {
    const empty = core.buildStored([]);
    assert.equal(empty.length, 22);
    for (let n = 0; n < 22; n += 1) assert.equal(await failure(() => core.open(empty.subarray(0, n))), 'Invalid ZIP package.');
    const s = await core.open(empty.buffer);
    assert.deepEqual([s.entryCount, s.list(), s.byteLength], [0, [], 22]);
  });

  test('session lookups, lazy reads and the cache', async () => {
    const zip = core.buildZipSync([{ name: 'a.txt', data: '\ufeffhello' }, { name: 'b/c.txt', data: 'c' }]);
    const s = await core.open(zip);
    assert.deepEqual(s.list(), ['a.txt', 'b/c.txt']);
    assert.deepEqual(s.list((name, entry) => entry.size < 2), ['b/c.txt']);
    assert.equal(s.has('//a.txt'), true);
    assert.equal(s.has('./a.txt'), false, 'only leading slashes are removed when looking up');
    assert.equal(s.entry('missing'), null);
    assert.equal(await s.read('missing'), null);
    assert.equal(await s.text('missing'), '');
    assert.equal(s.stats().lazyEntries, 2);
    const first = await s.read('a.txt');
    assert.equal(await s.read('a.txt'), first, 'the same array on later reads');
    assert.equal(s.readSync('/a.txt'), first);
    assert.equal(await s.text('a.txt'), 'hello', 'byte-order mark dropped');
    assert.deepEqual(s.stats(), { byteLength: zip.length, entryCount: 2, decodedBytes: first.length, cachedEntries: 1, lazyEntries: 1 });
    const many = await s.readMany(new Set(['b/c.txt', 'nope']));
    assert.deepEqual([...many.keys()], ['b/c.txt']);
    assert.deepEqual([...(await core.readZip(zip, (name) => name !== 'a.txt')).keys()], ['b/c.txt']);
    assert.deepEqual([...core.readZipSync(zip).keys()], ['a.txt', 'b/c.txt']);
    assert.match(s.id, /^pkg-[0-9a-z]+$/);
    assert.notEqual(s.id, core.openSync(core.buildZipSync([{ name: 'a.txt', data: '\ufeffhello' }, { name: 'b/d.txt', data: 'c' }])).id);
  });

  test('a session stops at its inflated-bytes limit and keeps refusing', async () => {
    const limits = { maxEntries: 20000, maxEntry: 1000, maxTotal: 1500 };
    const small = createPackageCore({ zlib, limits });
    const zip = core.buildZipSync([{ name: 'a', data: 'a'.repeat(800) }, { name: 'b', data: 'b'.repeat(800) }, { name: 'c', data: 'c' }]);
    const s = small.openSync(zip);
    await Promise.all([s.read('a'), s.read('a')]);
    assert.equal(s.stats().decodedBytes, 800, 'concurrent reads of one entry count once');
    assert.equal(await failure(() => s.read('b')), 'Package decoded data exceeds safety limit.');
    assert.equal(await failure(() => s.read('c')), 'Package decoded data exceeds safety limit.');
    assert.equal(s.stats().cachedEntries, 1);
  });

  test('entry inflation without a usable decoder', async () => {
    const zip = core.buildZipSync([{ name: 'a', data: 'aaaa' }, { name: 's', data: 'stored', store: true }]);
    const bare = createPackageCore({ zlib: null, global: {} });
    assert.equal(await failure(() => bare.openSync(zip).read('a')), 'Compressed ZIP requires DecompressionStream.');
    assert.equal(await failure(() => bare.openSync(zip).readSync('a')), 'Synchronous DEFLATE requires Node zlib.');
    assert.equal(bare.openSync(zip).textSync('s'), 'stored', 'stored entries need no decoder');
  });

  test('the browser stream stops at the entry limit', async () => {
    const limits = { maxEntries: 20000, maxEntry: 100000, maxTotal: 1000000 };
    const bomb = { name: 'bomb', compressedData: zlib.deflateRawSync(Buffer.alloc(5000000)), method: 8, size: 10, crc32: 0 };
    const zip = core.buildHybrid([bomb]);
    const web = createPackageCore({ zlib: null, limits, global: { DecompressionStream } });
    assert.equal(await failure(() => web.openSync(zip).read('bomb')), 'Package entry too large.');
  });

  test('inside the desktop shell entries are inflated by the native command', async () => {
    const calls = [];
    const zip = core.buildZipSync([{ name: 'a.txt', data: 'desktop '.repeat(20) }, { name: 'b', data: 'stored', store: true }]);
    const desk = createPackageCore({ zlib: null, global: { __SHELL__: inflatingShell({ calls }) } });
    const s = desk.openSync(zip);
    assert.equal(await s.text('a.txt'), 'desktop '.repeat(20));
    assert.equal(await s.text('b'), 'stored');
    assert.equal(calls.length, 1, 'stored entries are not sent');
    assert.deepEqual(Object.keys(calls[0].args), ['encoded', 'size']);
    assert.equal(calls[0].args.size, 160);
    // A refusal reaches the caller as an error with the native text.
    const refusing = createPackageCore({ zlib: null, global: { __SHELL__: { invoke: async () => { throw 'Damaged archive entry size.'; } } } });
    assert.equal(await failure(() => refusing.openSync(zip).read('a.txt')), 'Damaged archive entry size.');
  });
});

describe('formats and XML', () => {
  const xml = (s) => s;
  test('OpenDocument detection, manifest and media parts', () => {
    const zip = core.buildStored([
      { name: 'mimetype', data: ' application/vnd.oasis.opendocument.presentation\n' },
      { name: 'META-INF/manifest.xml', data: xml(`<manifest:manifest>
        <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.presentation"/>
        <manifest:file-entry manifest:full-path='./extra/clip.ogg' manifest:media-type='audio/ogg'/>
        <manifest:file-entry full-path="a&amp;b.xml" media-type="text/xml"/></manifest:manifest>`) },
      { name: 'Pictures/1.png', data: 'p' },
      { name: 'extra/clip.ogg', data: 'o' },
      { name: 'content.xml', data: '<x/>' },
    ]);
    const s = core.openSync(zip);
    assert.deepEqual(s.formatSync(), { family: 'odf', format: 'odp', mime: core.MIME.odp });
    assert.equal(s.odfManifestSync().get('a&b.xml'), 'text/xml');
    assert.deepEqual(s.mediaPartsSync(), ['Pictures/1.png', 'extra/clip.ogg']);
    const d = s.sourceDescriptor();
    assert.deepEqual([d.family, d.format, d.entryCount, d.entries[0]], ['odf', 'odp', 5, { name: 'mimetype', size: 49, compressedSize: 49, method: 0 }]);
  });

  test('Open XML detection, content types, relationships and targets', async () => {
    const zip = core.buildStored([
      { name: '[Content_Types].xml', data: `<Types><Default Extension="PNG" ContentType="image/png"/><Default Extension="xml" ContentType="application/xml"/>
        <Override PartName="/ppt/presentation.xml" ContentType="application/x-pres"/><Override PartName="/ppt/embed/v.bin" ContentType="video/mp4"/></Types>` },
      { name: 'ppt/presentation.xml', data: '<p/>' },
      { name: 'ppt/_rels/presentation.xml.rels', data: `<Relationships><Relationship Id="rId1" Type="t/slide" Target="slides/slide1.xml"/>
        <Relationship Type="no-id" Target="x"/><Relationship id='rId2' Type="t/link" Target="https://example.com/a" TargetMode="External"/></Relationships>` },
      { name: 'ppt/media/image1.png', data: 'i' },
      { name: 'ppt/embed/v.bin', data: 'v' },
      { name: 'media/top.bin', data: 't' },
    ]);
    const s = core.openSync(zip);
    assert.deepEqual(await s.format(), { family: 'ooxml', format: 'pptx', mime: core.MIME.pptx });
    assert.equal((await s.contentTypes()).defaults.get('png'), 'image/png');
    assert.deepEqual(s.mediaPartsSync(), ['ppt/media/image1.png', 'ppt/embed/v.bin']);
    const rels = await s.relationships('ppt/presentation.xml');
    assert.deepEqual(rels.map((r) => [r.id, r.target, r.targetMode, r.sourcePart]),
      [['rId1', 'slides/slide1.xml', '', 'ppt/presentation.xml'], ['rId2', 'https://example.com/a', 'External', 'ppt/presentation.xml']]);
    assert.deepEqual(s.relationshipsSync(), []);
    assert.equal(core.relsPartFor(''), '_rels/.rels');
    assert.equal(core.relsPartFor('ppt/slides/slide1.xml'), 'ppt/slides/_rels/slide1.xml.rels');
    const table = [
      ['ppt/slides/slide1.xml', '../media/a.png', 'ppt/media/a.png'],
      ['ppt/slides/slide1.xml', '..\\..\\..\\x.png', 'x.png'],
      ['ppt/slides/slide1.xml', './/b.xml', 'ppt/slides/b.xml'],
      ['ppt/slides/slide1.xml', '/ppt//c.xml', 'ppt/c.xml'],
      ['ppt/slides/slide1.xml', 'http://host/x', 'http://host/x'],
      ['ppt/slides/slide1.xml', '#anchor', '#anchor'],
      ['ppt/slides/slide1.xml', '', ''],
    ];
    for (const [source, target, expected] of table) assert.equal(core.resolveTarget(source, target), expected, target);
  });

  test('no recognised format gives empty texts; a failing detection is a diagnostic', () => {
    assert.deepEqual(core.openSync(core.buildStored([{ name: 'a', data: '' }])).formatSync(), { family: '', format: '', mime: '' });
    const zip = core.buildZipSync([{ name: 'mimetype', data: 'application/vnd.oasis.opendocument.text' }]);
    const web = createPackageCore({ zlib: null }).openSync(zip);
    const d = web.sourceDescriptor();
    assert.deepEqual([d.family, d.format, d.mime], ['', '', '']);
    assert.deepEqual(web.diagnostics(), [{ level: 'warning', code: 'FORMAT_DETECT', message: 'Synchronous DEFLATE requires Node zlib.' }]);
  });
});
