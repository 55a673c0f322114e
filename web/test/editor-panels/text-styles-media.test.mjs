// The Text Styles dialog's document changes (inheritance, new, duplicate, delete with its
// references, reset, field updates) and the panel's media buttons' document changes (image fill,
// poster, WebVTT captions), plus the style-preset pop-over's cards and placement.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createBlankProject, normalizeProject } from '../../lib/model/index.js';
import { textStyleById } from '../../lib/model/text-styles.js';
import {
  basedOnCandidates, copyStyleLists, createTextStyle, deleteTextStyle, duplicateTextStyle, resetTextStyle, textStyleDependsOn,
  textStyleSeed, textStyleSummary, updateTextStyleField, useParentFormatting,
} from '../../lib/editor/panels/text-styles-logic.js';
import { clearFillImage, setFillImage, setPoster, storeCaptions } from '../../lib/editor/panels/media-actions.js';
import { placeStylePresetPopover, stylePresetCardsHtml } from '../../lib/editor/panels/preset-popover.js';

const blank = () => normalizeProject(createBlankProject());

describe('text styles', () => {
  test('Based On refuses cycles; candidates leave out styles that depend on the edited one', () => {
    const doc = blank();
    const a = createTextStyle(doc, 'paragraph', textStyleSeed(doc, 'paragraph'), 'A');
    const b = createTextStyle(doc, 'paragraph', textStyleSeed(doc, 'paragraph'), 'B');
    assert.equal(updateTextStyleField(doc, 'paragraph', b.id, 'basedOn', a.id), 'changed');
    assert.equal(textStyleDependsOn(doc, 'paragraph', b.id, a.id), true);
    assert.equal(updateTextStyleField(doc, 'paragraph', a.id, 'basedOn', b.id), 'refused');
    assert.equal(updateTextStyleField(doc, 'paragraph', a.id, 'basedOn', a.id), 'refused');
    assert.equal(textStyleById('paragraph', a.id, doc).basedOn, '');
    assert.ok(!basedOnCandidates(doc, 'paragraph', a.id).some((s) => s.id === b.id || s.id === a.id));
    // A loop already in a stored document does not hang the walk.
    textStyleById('paragraph', a.id, doc).basedOn = b.id;
    assert.equal(textStyleDependsOn(doc, 'paragraph', a.id, 'normal'), false);
  });

  test('fields: empty numbers and blank names are ignored, values are clamped and become explicit', () => {
    const doc = blank();
    assert.equal(updateTextStyleField(doc, 'paragraph', 'heading1', 'fontSize', ''), 'ignored');
    assert.equal(updateTextStyleField(doc, 'paragraph', 'heading1', 'name', '  '), 'ignored');
    assert.equal(updateTextStyleField(doc, 'paragraph', 'heading1', 'fontSize', '999'), 'changed');
    assert.equal(updateTextStyleField(doc, 'paragraph', 'heading1', 'name', 'x'.repeat(100)), 'changed');
    const style = textStyleById('paragraph', 'heading1', doc);
    assert.equal(style.style.fontSize, 240);
    assert.equal(style.name.length, 80);
    assert.ok(style._explicit.includes('fontSize'));
    assert.equal(textStyleSummary(doc, 'paragraph', style), 'Inter · 240px · 1.12×');
    assert.equal(resetTextStyle(doc, 'paragraph', 'heading1'), true);
    assert.equal(textStyleById('paragraph', 'heading1', doc).style.fontSize, 32);
  });

  test('new, duplicate and delete; deleting removes the references from the text', () => {
    const doc = blank();
    const seed = textStyleSeed(doc, 'character', { color: '#ff0000', fontSize: 30 });
    assert.deepEqual([seed.color, seed.fontSize, seed.spaceBefore], ['#ff0000', 30, undefined]);
    assert.equal(textStyleSeed(doc, 'paragraph').spaceAfter, 0);
    const style = createTextStyle(doc, 'character', seed, 'Red');
    assert.match(style.id, /^character-style-[0-9a-f-]{36}$/);
    const copy = duplicateTextStyle(doc, 'character', style.id);
    assert.deepEqual([copy.name, copy.builtin, copy.id !== style.id], ['Copy of Red', false, true]);
    doc.slides[0].objects.push({ id: 'object-t', type: 'text', content: { html: `<p>a <span data-veska-character-style="${style.id}" style="color:#ff0000">b</span></p>`, text: 'a b' } });
    assert.equal(deleteTextStyle(doc, 'character', style.id), copy.id, 'the neighbour is selected next');
    assert.ok(!doc.slides[0].objects.at(-1).content.html.includes('data-veska-character-style'));
    assert.equal(deleteTextStyle(doc, 'paragraph', 'normal'), null, 'built-in styles stay');
  });

  test('Use Parent Formatting copies the resolved parent and clears the explicit keys', () => {
    const doc = blank();
    const child = createTextStyle(doc, 'paragraph', textStyleSeed(doc, 'paragraph'), 'Child');
    updateTextStyleField(doc, 'paragraph', child.id, 'basedOn', 'title');
    assert.equal(useParentFormatting(doc, 'paragraph', child.id), true);
    const after = textStyleById('paragraph', child.id, doc);
    assert.deepEqual([after.style.fontSize, after._explicit], [38, []]);
    const copies = copyStyleLists(doc);
    copies.paragraph[0].name = 'changed';
    assert.notEqual(doc.paragraphStyles[0].name, 'changed', 'the copies are deep');
  });
});

describe('media buttons', () => {
  test('image fill set and clear only on unlocked shapes and paths', () => {
    const shape = { type: 'shape', style: { fillType: 'color', fillImageFit: 'contain' } };
    assert.equal(setFillImage(shape, { dataUrl: 'data:image/png;base64,AA==', name: 'a.png' }), true);
    assert.deepEqual(shape.style, { fillType: 'image', fillImageFit: 'contain', fillImageSrc: 'data:image/png;base64,AA==', fillImageFileName: 'a.png' });
    assert.equal(clearFillImage(shape), true);
    assert.deepEqual([shape.style.fillType, shape.style.fillImageSrc, shape.style.fillImageFileName], ['color', '', '']);
    assert.equal(setFillImage({ type: 'text', style: {} }, { dataUrl: 'data:x' }), false);
    assert.equal(setFillImage({ type: 'shape', locked: true, style: {} }, { dataUrl: 'data:x' }), false);
    const path = { type: 'path' };
    setFillImage(path, { dataUrl: 'data:x', name: 'p.png' });
    assert.equal(path.style.fillImageFit, 'cover');
  });

  test('poster and captions of a video', () => {
    const video = { type: 'video', content: {}, accessibility: { captionsVtt: 'WEBVTT\n\n00:00.000 --> 00:01.000\nOld', captionsLabel: '', captionsDefault: false } };
    assert.equal(setPoster(video, { dataUrl: 'data:image/png;base64,AA==', name: 'poster.png' }), true);
    assert.deepEqual([video.content.posterSrc, video.content.posterFileName], ['data:image/png;base64,AA==', 'poster.png']);
    setPoster(video, null);
    assert.deepEqual([video.content.posterSrc, video.content.posterFileName], ['', '']);
    assert.equal(storeCaptions(video, { text: 'not captions', name: 'x.vtt' }, {}), 'invalid');
    assert.match(video.accessibility.captionsVtt, /Old/);
    const vtt = '\ufeffWEBVTT\n\n00:00:01.000 --> 00:00:02.500\nHello\n';
    assert.equal(storeCaptions(video, { text: vtt, name: 'talk.vtt' }, { settings: { accessibility: { language: 'sl' } } }), 'stored');
    assert.deepEqual(
      [video.accessibility.captionsFileName, video.accessibility.captionsLanguage, video.accessibility.captionsLabel, video.accessibility.captionsDefault],
      ['talk.vtt', 'sl', 'Captions', false],
    );
    assert.equal(storeCaptions({ type: 'audio' }, { text: vtt }), 'refused');
  });
});

describe('style-preset pop-over', () => {
  test('cards list compatible presets with escaped names; placement stays inside the window', () => {
    const project = {
      stylePresets: [
        { id: 'style-preset-1', name: '<b>Bold</b>', sourceType: 'shape', family: 'vector', style: { fill: '#ff0000', borderColor: '#00ff00' }, opacity: 1 },
        { id: 'style-preset-2', name: 'Text look', sourceType: 'text', family: 'text', style: { color: '#000000' }, opacity: 1 },
      ],
    };
    const html = stylePresetCardsHtml(project, { type: 'shape', style: {} }, 'style-preset-1');
    assert.ok(html.includes('&lt;b&gt;Bold&lt;/b&gt;') && !html.includes('<b>'));
    assert.ok(html.includes('data-style-preset-card="style-preset-1"') && !html.includes('style-preset-2'));
    assert.ok(html.includes('background:#ff0000') && html.includes('aria-pressed="true"'));
    assert.ok(stylePresetCardsHtml(project, { type: 'table' }).includes('style-preset-empty'));
    const popover = { offsetWidth: 280, offsetHeight: 300 };
    assert.deepEqual(placeStylePresetPopover(popover, { x: 1000, y: 700 }, { width: 1024, height: 768 }), { left: 736, top: 460 });
    assert.deepEqual(placeStylePresetPopover(popover, undefined, { width: 1024, height: 768 }), { left: 372, top: 80 });
  });
});
