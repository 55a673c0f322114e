import assert from 'node:assert/strict';
import { test } from 'node:test';
import { previewTitle } from '../../lib/editor/preview.js';

const translate = (key) => ({ preview: 'Preview' })[key] ?? key;
const format = (key, { n }) => (key === 'pageNumber' ? `Slide ${n}` : key);

test('the preview window title: the deck, and from the current slide its number and a name of its own', () => {
  const project = {
    metadata: { title: 'Volcanoes' },
    slides: [{ id: 'a', name: 'Slide 1' }, { id: 'b', name: 'Lava' }, { id: 'c', name: '' }, { id: 'd', name: 'Slide 2' }],
  };
  const cases = [
    [{ current: 'b', fromCurrent: false }, 'Volcanoes'],
    [{ current: 'a', fromCurrent: true }, 'Volcanoes — Slide 1'],
    [{ current: 'b', fromCurrent: true }, 'Volcanoes — Slide 2 · Lava'],
    [{ current: 'c', fromCurrent: true }, 'Volcanoes — Slide 3'],
    // a default name that no longer matches the slide's place after a reorder is still shown
    [{ current: 'd', fromCurrent: true }, 'Volcanoes — Slide 4 · Slide 2'],
  ];
  for (const [{ current, fromCurrent }, expected] of cases) {
    assert.equal(previewTitle(project, current, fromCurrent, translate, format), expected, `${current} ${fromCurrent}`);
  }
  assert.equal(previewTitle({ metadata: { title: ' ' }, slides: [] }, '', false, translate, format), 'Preview');
});
