// The media support's pure parts: the media clock, segments, preload, volume, the custom players'
// properties, data addresses of embedded media and the WebVTT check of captions.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  captionText, captionTrack, dataUrlType, mediaClock, mediaControls, mediaPlaybackRate, mediaPreload, mediaSegment,
  mediaVolume, playerCustomProperties, progressPercent, stripCodecsParameter,
} from '../../lib/player/media/model.js';
import { dataUrlBytes } from '../../lib/player/media/source.js';

test('media clock', () => {
  const table = [[0, '0:00'], [75.9, '1:15'], [3600, '60:00'], [-4, '0:00'], ['abc', '0:00'], [undefined, '0:00'], [59.999, '0:59'], ['61', '1:01']];
  for (const [value, text] of table) assert.equal(mediaClock(value), text, String(value));
});

test('segment, preload, speed, volume and switches read from the content', () => {
  assert.deepEqual(mediaSegment({ startTime: 5, endTime: 10, durationHint: 30 }), { start: 5, end: 10, hint: 30, hasSegment: true });
  assert.deepEqual(mediaSegment({ startTime: 8, endTime: 8 }), { start: 8, end: 8, hint: 0, hasSegment: false });
  assert.deepEqual(mediaSegment({ startTime: -3, endTime: 'x', durationHint: -1 }), { start: 0, end: 0, hint: 0, hasSegment: false });
  const preload = [
    [{}, 'metadata'],
    [{ preload: 'auto' }, 'auto'],
    [{ preload: 'none' }, 'metadata'],
    [{ preload: 'none', showSeek: false }, 'metadata'],
    [{ preload: 'none', showSeek: false, showDuration: false }, 'none'],
  ];
  for (const [content, mode] of preload) assert.equal(mediaPreload(content), mode, JSON.stringify(content));
  assert.deepEqual([mediaPlaybackRate({}), mediaPlaybackRate({ playbackRate: 9 }), mediaPlaybackRate({ playbackRate: 0.1 })], [1, 4, 0.25]);
  assert.deepEqual([mediaVolume({}), mediaVolume({ volume: 35 }), mediaVolume({ volume: 300 }), mediaVolume({ volume: -1 })], [1, 0.35, 1, 0]);
  assert.deepEqual(mediaControls({ controls: false, showSeek: 0, showVolume: null }), { toggle: false, seek: true, time: true, volume: true });
  assert.deepEqual([progressPercent(7.5, 5, 10), progressPercent(20, 5, 10), progressPercent(5, 5, 5)], [50, 100, 0]);
});

test('custom player properties fall back to the project colour and the defaults', () => {
  assert.deepEqual(playerCustomProperties('audio', {}, ''), {
    '--audio-bg': '#ffffff', '--audio-text': '#344054', '--audio-fill': '#f5840b', '--audio-track': '#dbe7e2',
    '--audio-control': '#ffffff', '--audio-radius': '8px',
  });
  assert.deepEqual(playerCustomProperties('video', { fill: '#123456', radius: 0, borderWidth: 2 }, '#abcdef'), {
    '--video-bg': '#111820', '--video-text': '#ffffff', '--video-fill': '#123456', '--video-track': '#65716d',
    '--video-control': '#ffffff', '--video-radius': '0px', '--video-border-color': '#2f3a40', '--video-border-width': '2px',
  });
  assert.equal(playerCustomProperties('audio', {}, '#abcdef')['--audio-fill'], '#abcdef');
});

test('embedded media data addresses: codecs removed, type and bytes read', () => {
  const table = [
    ['data:video/webm;codecs=vp8,opus;base64,GkXf', 'data:video/webm;base64,GkXf'],
    ['data:audio/ogg;CODECS="opus";base64,T2dn', 'data:audio/ogg;base64,T2dn'],
    ['data:audio/ogg;codecs=opus;charset=x;base64,T2dn', 'data:audio/ogg;codecs=opus;charset=x;base64,T2dn'],
    ['data:image/png;codecs=x;base64,AAAA', 'data:image/png;codecs=x;base64,AAAA'],
    ['https://example.org/a.webm', 'https://example.org/a.webm'],
    ['', ''],
  ];
  for (const [input, output] of table) assert.equal(stripCodecsParameter(input), output, input);
  assert.equal(dataUrlType(stripCodecsParameter('data:audio/OGG;codecs=opus;base64,T2dn')), 'audio/ogg');
  assert.equal(dataUrlType('data:;base64,AA=='), 'application/octet-stream');
  assert.deepEqual([...dataUrlBytes('data:audio/wav;base64,AAEC/w==')], [0, 1, 2, 255]);
  assert.deepEqual([...dataUrlBytes('data:audio/wav,a%20b')], [97, 32, 98]);
  assert.throws(() => dataUrlBytes('data:audio/wav;base64,***'));
});

test('captions need a WEBVTT header and a cue timing', () => {
  const cue = '00:01.000 --> 00:02.000\nHello';
  const table = [
    [`WEBVTT\n\n${cue}`, true],
    [`\uFEFFWEBVTT - captions\r\n\r\n${cue}`, true],
    [`WEBVTT\n\n01:00:01.000 --> 01:00:02.500 align:start\nHi`, true],
    [`WEBVTT\n\n  123:00:01.000\t-->\t123:00:02.000`, true],
    ['WEBVTT', false],
    ['WEBVTT\n\nno timing here', false],
    [`WEBVTTX\n\n${cue}`, false],
    [`webvtt\n\n${cue}`, false],
    [`WEBVTT\n\n00:01.00 --> 00:02.000`, false],
    [`WEBVTT\n\n0:01.000 --> 00:02.000`, false],
    [`WEBVTT\n\n00:01.000 --> 00:02.000x`, false],
    [`WEBVTT\n\n00:01.000-->00:02.000`, false],
    [`NOTE\nWEBVTT\n\n${cue}`, false],
  ];
  for (const [text, valid] of table) assert.equal(captionText(text) !== null, valid, JSON.stringify(text));
  assert.equal(captionText(`\uFEFFWEBVTT\n\n${cue}`), `WEBVTT\n\n${cue}`);

  const track = captionTrack({ captionsVtt: `WEBVTT\n\n${cue} & more`, captionsLanguage: '  de ', captionsLabel: '' }, 'sl');
  assert.deepEqual(track, {
    kind: 'captions', srclang: 'de', label: 'Captions', default: true,
    src: `data:text/vtt;charset=utf-8,${encodeURIComponent(`WEBVTT\n\n${cue} & more`)}`,
  });
  assert.equal(decodeURIComponent(track.src.slice(track.src.indexOf(',') + 1)), `WEBVTT\n\n${cue} & more`);
  const other = captionTrack({ captionsVtt: `WEBVTT\n\n${cue}`, captionsLanguage: ' ', captionsLabel: 'Slovensko', captionsDefault: false }, 'sl');
  assert.deepEqual([other.srclang, other.label, other.default], ['sl', 'Slovensko', false]);
  assert.equal(captionTrack({ captionsVtt: `WEBVTT\n\n${cue}` }, '').srclang, 'en');
  assert.equal(captionTrack({ captionsVtt: 'WEBVTT\n\nnothing' }, 'en'), null);
});
