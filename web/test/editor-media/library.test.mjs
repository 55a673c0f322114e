// The media library without the page: the recent list's limits and order, the size estimate, the
// Project listing with its uses and names, the card meta text, the search and the drop position.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { assetHash } from '../../lib/media/data-url.js';
import {
  assetFileNameFor, assetMetaText, collectProjectAssets, dropPosition, estimatedBytes, filterAssets, formatMediaTime,
  parseRecentAssets, RECENT_ASSET_LIMIT, rememberInList,
} from '../../lib/editor/media/library.js';

const MiB = 1024 * 1024;
// A data URL whose estimated size is `bytes` (its length is bytes / 0.75).
const sized = (bytes, tag = 'A') => {
  const prefix = `data:video/webm;base64,${tag}`;
  return prefix + 'B'.repeat(Math.round(bytes / 0.75) - prefix.length);
};
const png = (tag) => `data:image/png;base64,${tag}`;

describe('recent library', () => {
  test('size estimate is the data URL length times 0.75, rounded up', () => {
    assert.equal(estimatedBytes(''), 0);
    assert.equal(estimatedBytes('abcd'), 3);
    assert.equal(estimatedBytes('abcde'), 4);
  });

  test('limits and order', () => {
    const cases = [
      {
        name: '30 MiB then 20 MiB keeps only the 20 MiB item',
        steps: [sized(30 * MiB, 'x'), sized(20 * MiB, 'y')],
        expect: [sized(20 * MiB, 'y')],
      },
      {
        name: 'a 45 MiB item alone is not kept',
        steps: [png('a'), sized(45 * MiB, 'z')],
        expect: [png('a')],
      },
      {
        name: 'an entry that does not fit is skipped, later smaller ones stay',
        steps: [png('small'), sized(30 * MiB, 'big'), sized(15 * MiB, 'mid')],
        expect: [sized(15 * MiB, 'mid'), png('small')],
      },
      {
        name: 'remembering the same file again moves it to the front, once',
        steps: [png('a'), png('b'), png('a')],
        expect: [png('a'), png('b')],
      },
    ];
    for (const { name, steps, expect } of cases) {
      let list = [];
      steps.forEach((dataUrl, i) => {
        list = rememberInList(list, '', { dataUrl, name: `n${i}`, size: 10 }, 1000 + i);
      });
      assert.deepEqual(list.map((e) => e.dataUrl), expect, name);
    }
  });

  test('at most 24 entries, newest first, with id, kind, name, size and time', () => {
    let list = [];
    for (let i = 0; i < 30; i += 1) list = rememberInList(list, i === 29 ? 'image' : '', { dataUrl: png(`p${i}`), name: 'x.png', size: 'big' }, i);
    assert.equal(list.length, RECENT_ASSET_LIMIT);
    assert.deepEqual(list[0], { id: assetHash(png('p29')), kind: 'image', name: 'x.png', dataUrl: png('p29'), size: 0, lastUsedAt: 29 });
    assert.equal(list.at(-1).dataUrl, png('p6'));
    assert.equal(rememberInList(list, 'image', { name: 'nothing' }), list, 'media without a data URL changes nothing');
  });

  test('loading keeps media entries only, normalised, and survives broken text', () => {
    assert.deepEqual(parseRecentAssets('{not json'), []);
    assert.deepEqual(parseRecentAssets('{"a":1}'), []);
    const list = parseRecentAssets(JSON.stringify([
      { dataUrl: 'data:video/webm;codecs=vp8,opus;base64,AAAA', kind: 'video', name: 'v', size: 3, lastUsedAt: 5 },
      { dataUrl: 'data:text/plain;base64,AAAA' },
      { name: 'no data' },
    ]));
    assert.equal(list.length, 1);
    assert.equal(list[0].dataUrl, 'data:video/webm;base64,AAAA');
  });
});

describe('Project scope', () => {
  const video = 'data:video/webm;base64,VVVV';
  const project = {
    metadata: { coverSrc: png('cover'), coverFileName: '' },
    assets: [{ id: 'x', kind: 'video', name: 'Take.webm', dataUrl: video, size: 3, duration: 4, trimStart: 1, trimEnd: 0 }],
    master: { name: 'A-Master', objects: [{ id: 'm1', type: 'image', name: '', content: { src: png('logo'), fileName: 'logo.png' } }], topObjects: [] },
    masterPages: [],
    slides: [
      {
        name: 'Intro',
        objects: [
          { id: 'o1', type: 'video', name: 'Clip', content: { src: video, fileName: '', posterSrc: png('poster'), posterFileName: 'poster.png' } },
          { id: 'o2', type: 'video', name: 'Clip 2', content: { src: video } },
          { id: 'o3', type: 'text', name: 'Note', content: { html: `<img src="${png('inline')}">` } },
        ],
      },
      { name: '', objects: [{ id: 'o4', type: 'shape', name: '', content: { fill: { image: png('fill') } }, style: { src: png('style') } }] },
    ],
  };
  const items = collectProjectAssets(project);
  const byUrl = (url) => items.find((item) => item.dataUrl === url);

  test('lists each medium once, in the order first met, with its uses', () => {
    assert.deepEqual(items.map((item) => item.dataUrl), [video, png('cover'), png('logo'), png('poster'), png('fill')]);
    const stored = byUrl(video);
    assert.equal(stored.stored, true);
    assert.equal(stored.id, assetHash(video));
    assert.deepEqual(stored.uses, [
      { name: 'Clip', where: 'Intro', objectId: 'o1' },
      { name: 'Clip 2', where: 'Intro', objectId: 'o2' },
    ]);
    assert.equal(stored.name, 'Clip 2', 'the last named occurrence wins');
    assert.equal(assetMetaText(stored, 'project'), 'Stored in project · 2 uses · Trim 0:01–0:04');
  });

  test('names and places', () => {
    assert.deepEqual(byUrl(png('cover')).uses, [{ name: 'Project cover', where: 'project' }]);
    assert.equal(byUrl(png('cover')).name, 'Project cover');
    assert.deepEqual(byUrl(png('logo')).uses, [{ name: 'Image', where: 'A-Master', objectId: 'm1' }]);
    assert.equal(byUrl(png('poster')).name, 'poster.png', 'a poster is named by its posterFileName');
    assert.deepEqual(byUrl(png('fill')).uses, [{ name: 'Shape', where: 'Slide', objectId: 'o4' }]);
    assert.equal(byUrl(png('inline')), undefined, 'rich-text html is not walked');
    assert.equal(byUrl(png('style')), undefined, 'styles are not walked');
    assert.equal(assetMetaText(byUrl(png('fill')), 'project'), '1 use');
    assert.equal(assetMetaText({ kind: 'audio', uses: [], trimStart: 0, trimEnd: 2 }, 'recent'), 'Audio · Trim 0:00–0:02');
  });

  test('a removed stored asset still used by an object stays listed with its use', () => {
    const without = collectProjectAssets({ ...project, assets: [] });
    const item = without.find((entry) => entry.dataUrl === video);
    assert.equal(item.stored, false);
    assert.equal(assetMetaText(item, 'project'), '2 uses');
  });

  test('search by name or kind', () => {
    const entries = [{ name: 'Beach.png', kind: 'image' }, { name: 'clip one', kind: 'video' }, { name: 'Talk', kind: 'audio' }];
    assert.deepEqual(filterAssets(entries, '  VID ').map((e) => e.name), ['clip one']);
    assert.deepEqual(filterAssets(entries, 'beach').map((e) => e.name), ['Beach.png']);
    assert.equal(filterAssets(entries, '   ').length, 3);
  });
});

describe('media helpers', () => {
  test('times, file names and drop positions', () => {
    assert.equal(formatMediaTime(5000), '0:05');
    assert.equal(formatMediaTime(750000), '12:30');
    assert.equal(formatMediaTime(-4), '0:00');
    assert.equal(assetFileNameFor({ fileName: 'a.png' }, 'src', 'x'), 'a.png');
    assert.equal(assetFileNameFor({ posterFileName: 'p.png' }, 'posterSrc', 'x'), 'p.png');
    assert.equal(assetFileNameFor(null, 'src', 'x'), 'x');
    const slide = { left: 0, top: 0, right: 1280, bottom: 720 };
    assert.deepEqual(dropPosition({ x: 640, y: 360 }, 200, 100, slide), { x: 540, y: 310 });
    assert.deepEqual(dropPosition({ x: 1278, y: 5 }, 200, 100, slide), { x: 1080, y: 0 });
    assert.deepEqual(dropPosition({ x: 1278, y: 360 }, 200, 100, { left: -20, top: -20, right: 1300, bottom: 740 }), { x: 1100, y: 310 });
    assert.deepEqual(dropPosition({ x: 10, y: 10 }, 2000, 100, slide), { x: 0, y: 0 }, 'wider than the slide: at the left edge');
  });
});
