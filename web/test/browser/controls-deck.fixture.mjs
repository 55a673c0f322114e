// A deck that enables every control of the editor: a text frame, a shape, a picture, a table, a
// chart, a group, an open and two closed paths, a linked chain of two frames and a master object
// overridden on the slide; a paragraph and a character style.
import { deck } from './interaction-harness.mjs';

// A 4 × 3 PNG picture.
export const PICTURE = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAEElEQVR4nGM4EaABRww4OQAsNg8BoqhHXQAAAABJRU5ErkJggg==';

const MASTER = 'master-page-00000000-0000-4000-8000-0000000000a1';
export const MASTER_SHAPE = 'object-00000000-0000-4000-8000-0000000000a2';
const LINK_A = 'object-00000000-0000-4000-8000-0000000000b1';
const LINK_B = 'object-00000000-0000-4000-8000-0000000000b2';
const GROUP = 'group-00000000-0000-4000-8000-0000000000c1';
const closedPath = (name, x, y) => ({
  type: 'path', name, x, y, width: 80, height: 60, style: { borderWidth: 1, fill: '#9ad0ec', fillType: 'color' },
  content: { pathType: 'bezier', closed: true, nodes: [{ x: 0, y: 60 }, { x: 40, y: 0 }, { x: 80, y: 60 }] },
});

export function walkDeck() {
  const base = deck([
    { type: 'text', name: 'Words', x: 20, y: 20, width: 220, height: 70, content: { html: '<p><strong>Bold</strong> and plain words</p>' }, style: { fontSize: 20 } },
    { type: 'shape', name: 'Box', x: 260, y: 20, width: 120, height: 70, rotation: 20, content: { shapeType: 'rectangle' }, style: {} },
    { type: 'image', name: 'Photo', x: 400, y: 20, width: 120, height: 90, content: { src: PICTURE, naturalWidth: 4, naturalHeight: 3 }, style: {} },
    { type: 'table', name: 'Grid', x: 540, y: 20, width: 200, height: 80, content: { rows: 2, columns: 2, cells: [['A', 'B'], ['C', 'D']], cellStyles: [[{ color: '#aa0000' }, {}], [{}, {}]] } },
    { type: 'chart', name: 'Sales', x: 20, y: 120, width: 200, height: 120, content: { chartType: 'bar', title: 'Sales', categories: ['a', 'b'], series: [{ name: 'S', values: [3, 5] }] } },
    { type: 'shape', name: 'GroupA', groupId: GROUP, x: 240, y: 130, width: 50, height: 40, content: { shapeType: 'ellipse' }, style: {} },
    { type: 'shape', name: 'GroupB', groupId: GROUP, x: 300, y: 130, width: 50, height: 40, content: { shapeType: 'rectangle' }, style: {} },
    { type: 'path', name: 'Open', x: 380, y: 130, width: 100, height: 50, style: { borderWidth: 2, fill: 'transparent', fillType: 'none' },
      content: { pathType: 'bezier', closed: false, nodes: [{ x: 0, y: 50 }, { x: 50, y: 0 }, { x: 100, y: 50 }] } },
    closedPath('TriA', 500, 130),
    closedPath('TriB', 540, 150),
    { type: 'text', id: LINK_A, name: 'LinkA', x: 20, y: 280, width: 200, height: 60, content: { html: '<p>Linked words run on into the next frame of the chain.</p>', text: 'Linked words run on into the next frame of the chain.', storyRootId: LINK_A, prevFrameId: '', nextFrameId: LINK_B }, style: { fontSize: 18 } },
    { type: 'text', id: LINK_B, name: 'LinkB', x: 240, y: 280, width: 200, height: 60, content: { html: '', text: '', storyRootId: LINK_A, prevFrameId: LINK_A, nextFrameId: '' }, style: { fontSize: 18 } },
    { type: 'shape', name: 'Override', x: 620, y: 300, width: 120, height: 80, content: { shapeType: 'rectangle' }, style: { fill: '#ff8800' },
      masterOverrideOf: MASTER_SHAPE, masterOverrideMasterPageId: MASTER, masterOverrideScope: 'master' },
  ]);
  base.slides[0].masterPageId = MASTER;
  base.paragraphStyles = [{ id: 'lead', name: 'Lead', style: { fontSize: 24 } }];
  base.characterStyles = [{ id: 'accent', name: 'Accent', style: { color: '#cc0000' } }];
  base.slides.push({ id: 'slide-00000000-0000-4000-8000-0000000000d1', name: 'Two', objects: [] });
  base.masterPages = [{ id: MASTER, name: 'A-Master', objects: [
    { id: MASTER_SHAPE, type: 'shape', name: 'Mastered', x: 620, y: 300, width: 120, height: 80, z: 1, rotation: 0, content: { shapeType: 'rectangle' }, style: { fill: '#3366ff' } },
  ], topObjects: [] }];
  return base;
}
