// The editor's presenter command: where a host offers a presenter view, it gets a copy from the
// current slide without automatic full screen, and the presentation's title; a refusal is shown.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPresenterView } from '../../lib/editor/wiring/commands.js';
import { editorEnv, loadBlankDocument, state } from '../editor/editor-env.mjs';

test('presenter view: copy from the current slide, full screen off, the title; a refusal is reported', async () => {
  const { toasts } = editorEnv();
  const project = loadBlankDocument();
  project.metadata.title = '';
  project.slides.push({ ...structuredClone(project.slides[0]), id: 'second' });
  project.settings.startup = { ...project.settings.startup, autoFullscreen: true, showStartScreen: true, restartBehavior: 'resume' };
  project.settings.startSlideId = project.slides[0].id;
  state.currentSlideId = 'second';
  const calls = [];
  let answer = true;
  const host = { openPresenterView: async (...args) => { calls.push(args); return answer; } };

  assert.equal(await openPresenterView(host), true);
  const [copy, title] = calls[0];
  assert.equal(title, 'Veska Orvane', 'an untitled presentation');
  assert.equal(copy.settings.startSlideId, 'second');
  assert.deepEqual(
    [copy.settings.startup.autoFullscreen, copy.settings.startup.showStartScreen, copy.settings.startup.showLoading, copy.settings.startup.restartBehavior],
    [false, false, false, 'resume']);
  assert.notEqual(copy, project);
  assert.equal(project.settings.startup.autoFullscreen, true, 'the document is not changed');
  assert.deepEqual(toasts(), []);

  project.metadata.title = '  Plan  ';
  state.currentSlideId = '';
  answer = false;
  assert.equal(await openPresenterView(host), false);
  assert.equal(calls[1][1], 'Plan');
  assert.equal(calls[1][0].settings.startSlideId, project.slides[0].id, 'without a current slide the stored start slide stays');
  assert.deepEqual(toasts(), [['Presenter View could not be opened.', 'error']]);

  assert.equal(await openPresenterView({}), false, 'a host without a presenter view');
});
