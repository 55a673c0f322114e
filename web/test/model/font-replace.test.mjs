import test from 'node:test';
import assert from 'node:assert/strict';
import { replaceFontFamilyInProject } from '../../lib/model/font-replace.js';

const FAMILIES = ['Inter', 'Lora', 'Roboto'];

function sample() {
  const text = (id, fontFamily, html) => ({ id, type: 'text', style: { fontFamily }, content: { html } });
  return {
    master: { objects: [text('m1', 'Lora', '')], topObjects: [text('m2', 'Inter', '')] },
    masterPages: [{ objects: [], topObjects: [text('p1', '"Lora", serif', '')] }],
    slides: [{
      objects: [
        text('t1', 'Inter', '<p><span style="font-family: &quot;Lora&quot;, Inter; color: #ff0000">a</span> '
          + '<span style="font-family: Roboto">b</span> <font face="lora">c</font></p>'),
        { id: 's1', type: 'shape', style: { fontFamily: 'lora' } },
        { id: 'x', type: 'shape' },
      ],
    }],
    paragraphStyles: [{ id: 'normal', style: { fontFamily: 'Lora' } }, { id: 'title', style: { fontFamily: 'Inter' } }],
    characterStyles: [{ id: 'c', style: { fontFamily: 'Lora Bold' } }],
    settings: { typographyDefaults: { fontFamily: 'Lora' } },
  };
}

test('a family is replaced in object styles, rich text, text styles and the typography defaults', () => {
  const doc = sample();
  const count = replaceFontFamilyInProject(doc, 'Lora', 'Roboto', FAMILIES);
  assert.deepEqual(
    [doc.master.objects[0], doc.master.topObjects[0], doc.masterPages[0].topObjects[0], doc.slides[0].objects[1]]
      .map((object) => object.style.fontFamily),
    ['Roboto', 'Inter', 'Roboto', 'Roboto'],
  );
  const html = doc.slides[0].objects[0].content.html;
  assert.equal(html, '<p><span style="font-family:&quot;Roboto&quot;, &quot;Inter&quot;;color:#ff0000">a</span> '
    + '<span style="font-family:Roboto">b</span> <font face="Roboto">c</font></p>');
  assert.equal(doc.slides[0].objects[0].style.fontFamily, 'Inter');
  assert.deepEqual(doc.paragraphStyles.map((s) => s.style.fontFamily), ['Roboto', 'Inter']);
  assert.equal(doc.characterStyles[0].style.fontFamily, 'Roboto');
  assert.equal(doc.settings.typographyDefaults.fontFamily, 'Roboto');
  assert.equal(count, 7);
});

test('the same family twice, or an unused one, changes nothing', () => {
  for (const [from, to] of [['Lora', 'lora'], ['Roboto Slab', 'Inter']]) {
    const doc = sample();
    const before = JSON.stringify(doc);
    assert.equal(replaceFontFamilyInProject(doc, from, to, FAMILIES), 0);
    assert.equal(JSON.stringify(doc), before);
  }
});
