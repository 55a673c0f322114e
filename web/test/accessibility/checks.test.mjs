// The accessibility module's checks and the editor's preflight reports on small documents.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  accessibilityPreflightReport, accessibleName, auditObject, contrastRatio, humanBytes, normalizeObjectMetadata,
  parseColor, projectValidationReport, validWebVtt, validationSummaryText,
} from '../../lib/accessibility/index.js';

const EN = JSON.parse(readFileSync(new URL('../../app/assets/i18n/en.json', import.meta.url), 'utf8'));
const translate = (key) => (typeof EN[key] === 'string' ? EN[key] : key);

function doc({ objects = [], slide = {}, settings = {}, extra = {} } = {}) {
  return {
    settings: {
      width: 960, height: 540, startSlideId: 's1', bleed: { top: 0, right: 0, bottom: 0, left: 0 },
      accessibility: { language: 'en' }, typographyDefaults: { fontFamily: 'Inter', color: '#000000', fontSize: 14, fontWeight: 400 },
      ...settings,
    },
    master: { id: 'm1', name: 'A-Master', objects: [], topObjects: [] },
    masterPages: [],
    slides: [{ id: 's1', name: 'One', background: { color: '#ffffff' }, objects, ...slide }],
    ...extra,
  };
}
const image = (over = {}) => ({ id: 'img', type: 'image', name: 'Photo', x: 10, y: 10, width: 640, height: 480, content: { src: 'data:image/png;base64,AAAA', alt: '', ...over.content }, ...over, content: { src: 'data:image/png;base64,AAAA', alt: '', ...(over.content || {}) } });
const messages = (report) => report.issues.map((issue) => issue.message);

test('contrast, colours, WebVTT and sizes', () => {
  assert.deepEqual(parseColor('#f80'), { r: 255, g: 136, b: 0, a: 1 });
  assert.equal(parseColor('#00000080').a, 128 / 255);
  assert.deepEqual(parseColor('rgba(10, 20, 30, 0.5)'), { r: 10, g: 20, b: 30, a: 0.5 });
  for (const bad of ['', 'transparent', 'red', '#12345', 'hsl(0,0%,0%)']) assert.equal(parseColor(bad), null, bad);
  assert.equal(contrastRatio('#000000', '#ffffff').toFixed(2), '21.00');
  assert.equal(contrastRatio('#ffffff', '#ffffff'), 1);
  // Half-transparent black over white is mid-grey.
  assert.ok(Math.abs(contrastRatio('rgba(0,0,0,0.5)', '#ffffff') - contrastRatio('#808080', '#ffffff')) < 0.05);
  const cases = [
    ['WEBVTT\n\n00:01.000 --> 00:02.000\nHi', true],
    ['\uFEFFWEBVTT - title\n\n01:00:01.000 --> 01:00:02.500\nHi', true],
    ['WEBVTT', false],
    ['WEBVTTX\n\n00:01.000 --> 00:02.000', false],
    ['00:01.000 --> 00:02.000', false],
  ];
  for (const [text, valid] of cases) assert.equal(validWebVtt(text), valid, text);
  assert.deepEqual([512, 1536, 1.5 * 1024 * 1024, 12 * 1024 * 1024].map(humanBytes), ['512 B', '1.5 KB', '1.5 MB', '12 MB']);
});

test('metadata fallbacks and the module audit', () => {
  assert.equal(normalizeObjectMetadata({ name: 'N', accessibility: { label: '' } }).label, '');
  assert.equal(normalizeObjectMetadata({ name: 'N', accessibility: {} }).label, 'N');
  assert.equal(normalizeObjectMetadata({ content: { alt: ' A ' } }).description, 'A');
  assert.equal(normalizeObjectMetadata({ name: 'N', accessibility: { decorative: true, label: 'x' } }).label, '');
  assert.equal(accessibleName({ type: 'shape', content: { text: 'Go' } }), 'Go');
  const codes = (object, options) => auditObject(object, options).map((issue) => issue.code);
  assert.deepEqual(codes({ type: 'image', content: {} }), ['missing-description']);
  assert.deepEqual(codes({ type: 'image', accessibility: { decorative: true } }, { interactive: true }), ['decorative-interactive']);
  assert.deepEqual(codes({ type: 'video', name: 'V', content: { src: 'x.mp4' }, accessibility: { transcript: 't' } }), ['video-captions-missing']);
  assert.deepEqual(codes({ type: 'video', content: { src: 'x.mp4', muted: true }, accessibility: { transcript: 't' } }), []);
  assert.deepEqual(codes({ type: 'video', content: { src: 'x' }, accessibility: { transcript: 't', captionsVtt: 'WEBVTT' } }), ['video-captions-invalid']);
  const low = auditObject({ type: 'text', name: 'T' }, { foreground: '#777777', background: '#ffffff', fontSize: 14 });
  assert.deepEqual(low[0].vars, { name: 'T', ratio: '4.48', required: '4.5' });
});

test('project validation: structure, media and print checks', () => {
  const plain = projectValidationReport(doc({ objects: [image()] }), {}, { translate });
  assert.deepEqual(messages(plain), ['Image “Photo” has no alternative text.']);
  // A decorative image still lacks alternative text in the validation.
  const decorative = projectValidationReport(doc({ objects: [image({ accessibility: { decorative: true } })] }), {}, { translate });
  assert.equal(decorative.warnings, 1);

  const structural = projectValidationReport(doc({
    objects: [
      { id: 's1', type: 'shape', name: 'Dup', x: 0, y: 0, width: 10, height: 10 },
      { id: 'f', type: 'formula', name: 'F', x: 0, y: 0, width: 10, height: 10, content: { latex: '', mathml: '' } },
      { id: 'o', type: 'shape', name: 'Far', x: 2000, y: 0, width: 10, height: 10 },
      { id: 'a', type: 'audio', name: 'Clip', x: 0, y: 0, width: 10, height: 10, content: { src: 'file:///tmp/a.mp3', startTime: 5, endTime: 3 } },
    ],
    settings: { startSlideId: 'gone' },
  }), {}, { translate });
  assert.deepEqual(messages(structural).sort(), [
    'Duplicate ID: s1',
    'Formula “F” contains invalid LaTeX.',
    'The configured start slide does not exist.',
    '“Clip” has an end time that is not greater than its start time.',
    '“Clip” uses a non-embedded local asset reference and may not be portable.',
    '“Far” is completely outside the canvas.',
  ].sort());
  assert.equal(structural.errors, 3);
  assert.ok(messages(projectValidationReport({ ...doc(), slides: [] }, {}, { translate })).includes('The project has no slides.'));

  // 1000 px shown 640 px wide: 150 PPI.
  const photo = image({ content: { alt: 'A', naturalWidth: 1000, naturalHeight: 750 } });
  const at300 = projectValidationReport(doc({ objects: [photo], settings: { bleed: { top: 3, right: 3, bottom: 3, left: 3 } } }), { print: true, minImagePpi: 300 }, { translate, fontFamilies: ['Inter'] });
  assert.deepEqual(messages(at300), ['Image “Photo” is approximately 150 PPI at its placed size (target: 300 PPI).']);
  const at150 = projectValidationReport(doc({ objects: [photo], settings: { bleed: { top: 3, right: 3, bottom: 3, left: 3 } } }), { print: true, minImagePpi: 150 }, { translate, fontFamilies: ['Inter'] });
  assert.equal(at150.issues.length, 0);

  const bleed = { top: 3, right: 3, bottom: 3, left: 3 };
  const shape = (x, width) => ({ id: 'sh', type: 'shape', name: 'Band', x, y: 100, width, height: 50 });
  const short = projectValidationReport(doc({ objects: [shape(0, 960)], settings: { bleed } }), { print: true }, { translate, fontFamilies: ['Inter'] });
  assert.deepEqual(messages(short), ['Object “Band” touches the trim edge but does not reach the full bleed on: Left, Right.']);
  const extended = projectValidationReport(doc({ objects: [shape(-3, 963)], settings: { bleed } }), { print: true }, { translate, fontFamilies: ['Inter'] });
  assert.deepEqual(messages(extended), ['Object “Band” touches the trim edge but does not reach the full bleed on: Right.']);

  const cmyk = projectValidationReport(doc({ objects: [{ id: 't', type: 'text', name: 'T', x: 0, y: 0, width: 10, height: 10, style: { fontFamily: 'Comic Papyrus' } }] }),
    { print: true, colorMode: 'cmyk', pdfStandard: 'pdfx4', iccProfilePath: '/icc/Coated.icc', colorEngineAvailable: false },
    { translate, fontFamilies: [{ family: 'inter' }], isOverset: () => true });
  assert.deepEqual(messages(cmyk), [
    'Text frame “T” contains overset text that will not appear in the exported document.',
    'CMYK output requires Ghostscript, which is not available on this computer.',
    'CMYK output profile: Coated.icc.',
    'PDF/X-4 requires Ghostscript 10.06 or newer; installed version is unknown. Use Standard PDF for CMYK output or update Ghostscript.',
    'Print document has no bleed defined.',
    'Font “Comic Papyrus” is not available in the bundled Slides font set and may be substituted during print export.',
  ]);
});

test('project size warning starts above 50 MiB and summaries read as counts', () => {
  const base = doc();
  const baseBytes = Buffer.byteLength(JSON.stringify({ ...base, pad: '' }));
  const exact = { ...base, pad: 'x'.repeat(50 * 1024 * 1024 - baseBytes) };
  assert.equal(projectValidationReport(exact, {}, { translate }).stats.projectBytes, 50 * 1024 * 1024);
  assert.equal(projectValidationReport(exact, {}, { translate }).warnings, 0);
  const over = { ...base, pad: `${exact.pad}x` };
  assert.deepEqual(messages(projectValidationReport(over, {}, { translate })), ['The project file is large (50 MB); saving and recovery may be slower.']);
  assert.equal(validationSummaryText({ errors: 2, warnings: 1 }, translate), '2 Errors · 1 Warnings');
  assert.equal(validationSummaryText({ errors: 0, warnings: 3 }, translate), '3 Warnings');
  assert.equal(validationSummaryText({ errors: 0, warnings: 0 }, translate), 'No blocking errors were found.');
});

test('accessibility check of a document', () => {
  const grey = (ratio) => {
    // The grey whose contrast with black is the given ratio: L = ratio·0.05 − 0.05.
    const target = ratio * 0.05 - 0.05;
    const channel = target <= 0.0031308 ? target * 12.92 : 1.055 * target ** (1 / 2.4) - 0.055;
    const hex = Math.round(channel * 255).toString(16).padStart(2, '0');
    return `#${hex}${hex}${hex}`;
  };
  const background = grey(4.49);
  const ratio = contrastRatio('#000000', background);
  assert.ok(ratio < 4.5 && ratio >= 3, String(ratio));
  const text = (id, size) => ({ id, type: 'text', name: id, x: 0, y: 0, width: 10, height: 10, style: { color: '#000000', fontSize: size }, content: { html: '<p>Hi</p>' } });
  const report = accessibilityPreflightReport(doc({ objects: [text('small', 14), text('large', 24)], slide: { background: { color: background } } }), { translate });
  assert.deepEqual(messages(report), [`small: text contrast is ${ratio.toFixed(2)}:1; at least 4.5:1 is recommended.`]);

  const withImage = accessibilityPreflightReport(doc({ objects: [text('t', 14)], slide: { background: { color: '#fff', image: 'data:image/png;base64,AA' } } }), { translate });
  assert.deepEqual(messages(withImage), ['t: text contrast could not be determined because the background is not a single solid color.']);

  const focus = (id, order, focusable = true) => ({ id, type: 'shape', name: id, x: 0, y: 0, width: 1, height: 1, focusable, tabOrder: order });
  const tabs = accessibilityPreflightReport(doc({ objects: [focus('a', 3), focus('b', 3), focus('c', 0, false), focus('d', 0, false)] }), { translate });
  assert.deepEqual(messages(tabs), ['Tab order 3 is used more than once on this slide.', 'Tab order 3 is used more than once on this slide.']);

  const media = accessibilityPreflightReport(doc({
    objects: [
      image({ accessibility: { decorative: true } }),
      image({ id: 'i2', name: 'Chart pic' }),
      { id: 'v1', type: 'video', name: 'Talk', x: 0, y: 0, width: 1, height: 1, content: { src: 'data:video/mp4;base64,AA' }, accessibility: { transcript: 'T' } },
      { id: 'v2', type: 'video', name: 'Muted', x: 0, y: 0, width: 1, height: 1, content: { src: 'x', muted: true }, accessibility: { transcript: 'T' } },
      { id: 'v3', type: 'video', name: 'Web', x: 0, y: 0, width: 1, height: 1, content: { src: 'x', embedUrl: 'https://video.example/e/1' }, accessibility: { transcript: 'T' } },
      { id: 'v4', type: 'video', name: 'Bad', x: 0, y: 0, width: 1, height: 1, content: { src: 'x' }, accessibility: { transcript: 'T', captionsVtt: 'WEBVTT' } },
      { id: 'h', type: 'text', name: 'Head', x: 0, y: 0, width: 1, height: 1, accessibility: { role: 'heading2' }, content: { html: '<h2> </h2>' } },
    ],
    settings: { accessibility: { language: 'en_US' } },
  }), { translate });
  assert.deepEqual(messages(media), [
    'Document language “en_US” is not a valid language tag.',
    'Image “Chart pic” needs alternative text or must be marked decorative.',
    'Talk: video with audio has no captions.',
    'Bad: WebVTT captions are invalid.',
    'Heading “Head” has no readable text.',
  ]);
  assert.equal(media.errors, 1);
  assert.equal(accessibilityPreflightReport(doc({ settings: { accessibility: { language: '' } } }), { translate }).issues[0].message, 'Document language is missing.');
});
