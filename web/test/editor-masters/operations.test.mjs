// The editor operations of masters, layers and layouts on the editor's state, without a page:
// the dialogs and the media picker are replaced through the object services.
import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';
import { createBlankProject, normalizeProject } from '../../lib/model/index.js';
import { resetHistory } from '../../lib/editor/history.js';
import { resetObjectServices, setObjectServices } from '../../lib/editor/objects/services.js';
import { resetEditorState, state } from '../../lib/editor/state.js';
import {
  addPageNumberToMaster, assignRibbonPresentationLayout, createMasterPage, createObjectFromLayoutPlaceholder,
  deleteMasterPage, selectObjectFromLayers, setLayoutCanvasEditMode,
} from '../../lib/editor/masters/index.js';

function start() {
  resetEditorState();
  resetObjectServices();
  state.project = normalizeProject(createBlankProject());
  state.currentSlideId = state.project.slides[0].id;
  state.selectedSlideIds = new Set([state.currentSlideId]);
  resetHistory();
}

const slide = () => state.project.slides[0];
const shape = (id, extra = {}) => ({ id, type: 'shape', name: id, x: 0, y: 0, width: 10, height: 10, z: 1, content: {}, style: {}, ...extra });

beforeEach(start);

describe('master pages', () => {
  test('a cancelled or blank name creates nothing; a name appends the master and edits it', async () => {
    const answers = [null, '   ', 'Handout'];
    const asked = [];
    setObjectServices({ openTextInputDialog: async (options) => { asked.push(options); return answers.shift(); } });
    assert.equal(await createMasterPage(), false);
    assert.equal(await createMasterPage(), false);
    assert.equal(state.project.masterPages.length, 0);
    assert.equal(state.historyIndex, 0);
    assert.equal(await createMasterPage(), true);
    assert.equal(asked[0].value, 'B-Master', 'the default master is A-Master');
    assert.equal(asked[0].title, 'Master slide name');
    const [page] = state.project.masterPages;
    assert.equal(page.name, 'Handout');
    assert.match(page.id, /^master-page-/);
    assert.deepEqual([page.objects, page.topObjects], [[], []]);
    assert.equal(state.activeScope, 'master');
    assert.equal(state.activeMasterPageId, page.id);
    assert.equal(state.historyIndex, 1);
  });

  test('the default master cannot be deleted', () => {
    state.activeMasterPageId = state.project.master.id;
    assert.equal(deleteMasterPage(), false);
    assert.ok(state.project.master);
  });

  test('the slide-number field sits centred above the bottom margin of the top layer, selected', () => {
    state.project.settings.margins.bottom = 30;
    const field = addPageNumberToMaster();
    const top = state.project.master.topObjects;
    assert.equal(top.at(-1), field);
    assert.equal(field.content.pageNumberField, true);
    assert.equal(field.content.html, '<p>1</p>');
    assert.equal(field.name, 'Slide #');
    assert.equal(field.width, Math.min(160, Math.max(80, 0.18 * 1280)));
    assert.equal(field.x, (1280 - field.width) / 2);
    assert.equal(field.y, 720 - 30 - 40);
    assert.deepEqual([field.style.fontSize, field.style.textAlign, field.style.verticalAlign], [16, 'center', 'middle']);
    assert.equal(state.activeScope, 'masterTop');
    assert.equal(state.selectedObjectId, field.id);
  });
});

describe('layers', () => {
  test('row clicks select the group; Shift on a fully selected group deselects it; Alt takes the single object', () => {
    slide().objects.push(shape('g1', { groupId: 'g', z: 1 }), shape('g2', { groupId: 'g', z: 2 }), shape('solo', { z: 3 }));
    selectObjectFromLayers('g1');
    assert.deepEqual([...state.selectedObjectIds].sort(), ['g1', 'g2']);
    selectObjectFromLayers('solo', true);
    assert.deepEqual([...state.selectedObjectIds].sort(), ['g1', 'g2', 'solo']);
    selectObjectFromLayers('g2', true);
    assert.deepEqual([...state.selectedObjectIds], ['solo']);
    selectObjectFromLayers('g2', false, true);
    assert.deepEqual([...state.selectedObjectIds], ['g2']);
  });
});

describe('layouts', () => {
  test('the empty layout unbinds every object of the selected slides; an unknown name changes nothing', () => {
    slide().objects.push(shape('t', { type: 'text', presentation: { class: 'title', layoutName: 'title-slide', placeholderIndex: 0 } }));
    assert.equal(assignRibbonPresentationLayout('no-such-layout'), false);
    assert.equal(slide().layoutName, 'title-slide');
    assert.equal(assignRibbonPresentationLayout(''), true);
    assert.equal(slide().layoutName, '');
    assert.deepEqual(slide().objects[0].presentation, { class: 'title', layoutName: '', placeholderIndex: -1 });
    assert.equal(assignRibbonPresentationLayout('title-content'), true);
    assert.deepEqual(slide().objects[0].presentation, { class: 'title', layoutName: 'title-content', placeholderIndex: 0 });
  });

  test('layout editing stays off on a slide without a layout', () => {
    slide().layoutName = '';
    assert.equal(setLayoutCanvasEditMode(true), false);
    assert.equal(Boolean(state.layoutCanvasEditMode), false);
    slide().layoutName = 'title-slide';
    assert.equal(setLayoutCanvasEditMode(), true);
    assert.equal(state.layoutCanvasEditMode, true);
  });

  test('cancelling the picture of an image placeholder creates nothing and records no undo step', async () => {
    slide().layoutName = 'picture-caption';
    setObjectServices({ pickMedia: async () => null });
    assert.equal(await createObjectFromLayoutPlaceholder(0), false);
    assert.deepEqual(slide().objects, []);
    assert.equal(state.historyIndex, 0);

    // A subtitle placeholder gives a text frame bound to it, sized from its frame's height.
    slide().layoutName = 'title-slide';
    assert.equal(await createObjectFromLayoutPlaceholder(1), true);
    const [text] = slide().objects;
    assert.equal(text.type, 'text');
    assert.deepEqual(text.presentation, { class: 'subtitle', layoutName: 'title-slide', placeholderIndex: 1 });
    assert.ok(text.style.fontSize >= 20 && text.style.fontSize <= 40);
    assert.equal(Math.round(text.height), Math.round(0.13 * 720));
    assert.equal(state.historyIndex, 1);
  });
});
