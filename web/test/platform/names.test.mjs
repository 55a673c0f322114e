import assert from 'node:assert/strict';
import { test } from 'node:test';
import { base64Bytes, bytesBase64, bytesText } from '../../lib/platform/bytes.js';
import {
  fileExt, filterTypes, inputAccept, mimeForExt, normalizeConfig, safeBase,
} from '../../lib/platform/names.js';
import { cleanProjectName } from '../../lib/bridge/config.js';

test('fileExt takes the last run of letters and digits after a dot', () => {
  for (const [name, ext] of [
    ['Deck.VORXE', 'vorxe'],
    ['archive.tar.gz', 'gz'],
    ['name.', ''],
    ['name', ''],
    ['photo.jpeg ', ''],
    ['a.b-c', ''],
    ['', ''],
    [undefined, ''],
  ]) assert.equal(fileExt(name), ext, String(name));
});

test('safeBase replaces forbidden runs, trims and strips one listed extension', () => {
  for (const [input, strip, expected] of [
    ['a/b:c', [], 'a-b-c'],
    ['a//::b', [], 'a-b'],
    ['/\\:*?"<>|', [], '-'],
    ['', [], 'untitled'],
    ['   ', [], 'untitled'],
    ['Deck.VORXE', ['vorxe'], 'Deck'],
    ['Deck.vorxe.vorxe', ['vorxe'], 'Deck.vorxe'],
    ['Deck.pdf', ['vorxe'], 'Deck.pdf'],
  ]) assert.equal(safeBase(input, strip), expected, input);
});

test('project clean names end in exactly one lower-case extension', () => {
  assert.equal(cleanProjectName('Talk: 1/2'), 'Talk- 1-2.vorxe');
  assert.equal(cleanProjectName('Deck.VORXE'), 'Deck.vorxe');
  assert.equal(cleanProjectName(''), 'presentation.vorxe');
  assert.equal(cleanProjectName('***'), '-.vorxe');
});

test('mimeForExt knows the table and falls back to octet-stream', () => {
  assert.equal(mimeForExt('.PNG'), 'image/png');
  assert.equal(mimeForExt('m4v'), 'video/x-m4v');
  assert.equal(mimeForExt('pptx'), 'application/vnd.openxmlformats-officedocument.presentationml.presentation');
  assert.equal(mimeForExt('vorxe'), 'application/octet-stream');
  assert.equal(mimeForExt('constructor'), 'application/octet-stream');
});

test('normalizeConfig', async (t) => {
  await t.test('defaults', () => {
    const config = normalizeConfig(undefined);
    assert.equal(config.appId, 'veska-app');
    assert.equal(config.storageNamespace, 'veska-pembrix');
    assert.deepEqual(config.supportedFormats, ['json']);
    assert.equal(config.primaryFormat, 'json');
    assert.ok(Object.isFrozen(config));
  });
  await t.test('a primary format missing from the list goes first', () => {
    const config = normalizeConfig({ formats: ['vorxe'], primaryFormat: 'json' });
    assert.deepEqual(config.supportedFormats, ['json', 'vorxe']);
    assert.equal(config.primaryFormat, 'json');
  });
  await t.test('formats given as an object with primary and supported', () => {
    const config = normalizeConfig({ extension: '.VORXE', formats: { primary: 'Vorxe', supported: ['.vorxe', 'pdf', ''] } });
    assert.equal(config.extension, 'vorxe');
    assert.equal(config.primaryFormat, 'vorxe');
    assert.deepEqual(config.supportedFormats, ['vorxe', 'pdf']);
  });
  await t.test('an empty list becomes the extension', () => {
    const config = normalizeConfig({ extension: '', formats: [] });
    assert.equal(config.extension, 'json');
    assert.deepEqual(config.supportedFormats, ['json']);
  });
});

test('filterTypes groups extensions by media type; inputAccept lists both', () => {
  const types = filterTypes([{ name: 'Images', extensions: ['png', 'jpg', 'jpeg'] }], 'vorxe', 'Veska Orvane');
  assert.deepEqual(types, [{ description: 'Images', accept: { 'image/png': ['.png'], 'image/jpeg': ['.jpg', '.jpeg'] } }]);
  assert.deepEqual(filterTypes([], 'vorxe', 'Veska Orvane'), [
    { description: 'Veska Orvane', accept: { 'application/octet-stream': ['.vorxe'] } },
  ]);
  assert.equal(inputAccept([{ name: 'A', extensions: ['png', 'jpg'] }]), 'image/png,.png,image/jpeg,.jpg');
});

test('Base64 round trip across slice boundaries, data URLs and bad input', () => {
  const bytes = new Uint8Array(100000);
  for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 31 + 7) & 255;
  const text = bytesBase64(bytes);
  assert.ok(text === Buffer.from(bytes).toString('base64'), 'matches Node\'s encoder');
  assert.deepEqual(base64Bytes(text), bytes);
  assert.deepEqual(base64Bytes(`data:image/png;base64,${Buffer.from('hi').toString('base64')}`), new Uint8Array([104, 105]));
  assert.deepEqual(base64Bytes('aG\nk=\t'), new Uint8Array([104, 105]), 'white space is passed over');
  assert.deepEqual(base64Bytes('aGk='), new Uint8Array([104, 105]), 'a text without a comma');
  assert.equal(bytesBase64(new Uint8Array(0)), '');
  assert.throws(() => base64Bytes('no*base64'));
  assert.equal(bytesText(new TextEncoder().encode('Čšž €')), 'Čšž €');
});
