import assert from 'node:assert/strict';
import { test } from 'node:test';
import { slugify } from '../../lib/editor/file-names.js';
import {
  NEW_PROJECT_PRESETS, currentProjectSizePresetValue, draftWithPreset, formatNewProjectMeasurement,
  newProjectAspectText, newProjectDraftFrom, presetOutline, presetPixelSize, projectSettingsPresetEntries,
  projectSettingsPresetFromValue, readNewProjectPrefs, typedPageSize,
} from '../../lib/editor/new-project-presets.js';
import { memoryStorage } from '../support/fake-global.mjs';

test('slugify: the file-name form of a title', () => {
  const cases = [
    ['Čudežna žoga in Ščuke', 'cudezna-zoga-in-scuke'],
    ['  Q3: plan/final  ', 'q3-plan-final'],
    ['Économie   de l’été', 'economie-de-l-ete'],
    ['!!! ... ???', 'presentation'],
    ['', 'presentation'],
    [null, 'presentation'],
    ['Đurđevdan 2024', 'ur-evdan-2024'], // letters without a decomposition are separators
    ['a'.repeat(80), 'a'.repeat(70)],
    // Cut at the limit right after a separator: no name ending in a hyphen ("…-.vorxe").
    [`${'a'.repeat(69)} b`, 'a'.repeat(69)],
  ];
  for (const [input, expected] of cases) assert.equal(slugify(input), expected, String(input));
});

test('presets: sizes in pixels, the outline and the aspect text', () => {
  const px = (category, id) => presetPixelSize(NEW_PROJECT_PRESETS[category].find((entry) => entry.id === id));
  const a4 = px('print', 'a4');
  assert.ok(Math.abs(a4.width - 793.7) < 0.01 && Math.abs(a4.height - 1122.52) < 0.01);
  assert.deepEqual(px('print', 'letter'), { width: 816, height: 1056 });
  assert.deepEqual(px('screen', 'full-hd'), { width: 1920, height: 1080 });
  assert.equal(NEW_PROJECT_PRESETS.screen.length + NEW_PROJECT_PRESETS.print.length, 20);

  const words = { landscapeOrientation: 'Landscape', portraitOrientation: 'Portrait', squareOrientation: 'Square' };
  const aspect = (w, h) => newProjectAspectText(w, h, (key) => words[key]);
  assert.equal(aspect(1920, 1080), '16:9 · Landscape');
  assert.equal(aspect(1080, 1080), '1:1 · Square');
  assert.equal(aspect(794, 1123), '0.71:1 · Portrait');

  assert.deepEqual(presetOutline(1920, 1080), { width: 31, height: 17 });
  assert.deepEqual(presetOutline(1080, 1920), { width: 12, height: 22 });
  assert.deepEqual(presetOutline(100000, 1), { width: 31, height: 7 });
  assert.equal(formatNewProjectMeasurement(793.7007874, 'mm'), '210');
  assert.equal(formatNewProjectMeasurement(100, 'inch'), '1.042');
  assert.equal(formatNewProjectMeasurement(1280.5), '1280.5');
});

test('the draft from stored preferences: clamped, defaults for what is missing or unreadable', () => {
  const storage = memoryStorage({ a: '[1,2]', b: '{broken', c: JSON.stringify({ width: 20, height: 99999, pages: 1500.4,
    margins: { left: 12, right: 8 }, layout: { columns: 40, gutter: -3 }, workspace: 'full' }) });
  assert.deepEqual(readNewProjectPrefs(storage, 'a'), {});
  assert.deepEqual(readNewProjectPrefs(storage, 'b'), {});
  assert.deepEqual(readNewProjectPrefs(storage, 'missing'), {});
  const draft = newProjectDraftFrom(readNewProjectPrefs(storage, 'c'));
  assert.equal(draft.width, 72);
  assert.equal(draft.height, 7680);
  assert.equal(draft.pages, 999);
  assert.deepEqual(draft.margins, { top: 0, right: 8, bottom: 0, left: 12, inside: 12, outside: 8 });
  assert.deepEqual(draft.layout, { columns: 12, gutter: 0 });
  assert.equal(draft.workspace, 'full');
  assert.deepEqual(newProjectDraftFrom({}), {
    width: 1280, height: 720, pages: 1, pageLayout: { facingPages: false, firstPageSide: 'right' },
    margins: { top: 0, right: 0, bottom: 0, left: 0, inside: 0, outside: 0 },
    bleed: { top: 0, right: 0, bottom: 0, left: 0 }, layout: { columns: 1, gutter: 24 }, workspace: 'present',
  });

  const chosen = draftWithPreset(draft, NEW_PROJECT_PRESETS.screen[2]);
  assert.equal(chosen.width, 1024);
  assert.equal(chosen.height, 768);
  assert.equal(chosen.margins.left, 0);
  assert.deepEqual(chosen.layout, { columns: 1, gutter: 24 });
  assert.equal(chosen.pages, 999, 'the page count is kept');

  assert.equal(typedPageSize('800'), 800);
  assert.equal(typedPageSize('10'), 72);
  assert.equal(typedPageSize('0'), null);
  assert.equal(typedPageSize('-5'), null);
  assert.equal(typedPageSize('abc'), null);
});

test('size-preset values of the project dialogs', () => {
  const entries = projectSettingsPresetEntries();
  assert.equal(entries.length, 20);
  assert.equal(currentProjectSizePresetValue(1280, 720), 'preset:screen:hd');
  assert.equal(currentProjectSizePresetValue(793.75, 1122.5), 'preset:print:a4');
  assert.equal(currentProjectSizePresetValue(1280, 721), 'custom');
  assert.equal(projectSettingsPresetFromValue('preset:print:legal').preset.label, 'Legal');
  assert.equal(projectSettingsPresetFromValue('preset:print:nope'), null);
  assert.equal(projectSettingsPresetFromValue('custom'), null);
});
