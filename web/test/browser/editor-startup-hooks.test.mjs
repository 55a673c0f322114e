// The editor page's start-up order and its public hooks: the property groups' memory is in place
// before the later start-up steps can fail, the ribbon is built once and is there when the editor
// is first shown, `insertObject` answers once the object is there, and
// the test hooks exist only on a page started for tests, running the editor's own operations.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('a remembered closed property group stays closed even when a later start-up step fails', async () => {
  const editor = await openEditor(browser, {
    init: () => {
      localStorage.setItem('veskaSlides.propertyGroups.v1', JSON.stringify({ 'slide.page': false }));
      // The language step (after the group memory) fails while it localises the page.
      let loader = null;
      Object.defineProperty(window, 'VeskaI18n', {
        configurable: true,
        get: () => (loader ? { ...loader, localizeDocument() { throw new Error('language broken'); } } : loader),
        set: (value) => { loader = value; },
      });
    },
  });
  const { page } = editor;
  try {
    await page.waitForSelector('.startup-fatal-error');
    assert.equal(await page.evaluate(() => document.querySelector('[data-property-group-key="slide.page"]').open), false);
    await page.evaluate(() => {
      const group = document.querySelector('[data-property-group-key="slide.project"]');
      group.open = false;
      group.dispatchEvent(new Event('toggle'));
    });
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('veskaSlides.propertyGroups.v1'))['slide.project'] === false);
  } finally {
    await editor.close();
  }
});

test('insertObject answers once the object is in the document', async () => {
  const editor = await openEditor(browser);
  try {
    const counts = await editor.page.evaluate(async () => {
      const charts = () => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'chart').length;
      const before = charts();
      const answer = await window.VeskaSlidesEditor.insertObject('chart');
      return { before, answer, after: charts() };
    });
    assert.deepEqual(counts, { before: 0, answer: true, after: 1 });
  } finally {
    await editor.close();
  }
});

test('insertObject answers with the rulers already marking the new object', async () => {
  const editor = await openEditor(browser);
  try {
    // Read in the task that receives the answer: no frame has come between.
    const seen = await editor.page.evaluate(async () => {
      const band = (id) => document.querySelector(`#${id} .ruler-selection-range`);
      const bands = () => [band('horizontalRuler'), band('verticalRuler')].map((b) => Boolean(b) && b.style.visibility !== 'hidden');
      const before = bands();
      await window.VeskaSlidesEditor.insertObject('chart');
      const chart = window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.type === 'chart');
      const [x, y] = [band('horizontalRuler'), band('verticalRuler')];
      return {
        before,
        shown: bands(),
        ratio: parseFloat(x.style.width) / parseFloat(y.style.height),
        want: chart.width / chart.height,
      };
    });
    assert.deepEqual([seen.before, seen.shown], [[false, false], [true, true]]);
    assert.ok(Math.abs(seen.ratio - seen.want) < 0.02, `band ${seen.ratio} for an object of ${seen.want}`);
  } finally {
    await editor.close();
  }
});

test('the editor works with the presentation core the page publishes', async () => {
  // The published core, wrapped as the page publishes it, counts the chart contents it is given.
  const editor = await openEditor(browser, {
    init: () => {
      window.__coreCharts = 0;
      let core = null;
      Object.defineProperty(window, 'VeskaPresentationCore', {
        configurable: true,
        get: () => core,
        set: (published) => {
          core = Object.freeze({
            ...published,
            normalizeChartContent(raw) { window.__coreCharts += 1; return published.normalizeChartContent(raw); },
          });
        },
      });
    },
  });
  try {
    const counted = await editor.page.evaluate(async () => {
      const before = window.__coreCharts;
      await window.VeskaSlidesEditor.insertObject('chart');
      return window.__coreCharts - before;
    });
    assert.ok(counted > 0, 'the chart inserted was normalised by the published core');
  } finally {
    await editor.close();
  }
});

test('the test hooks exist only on a page started for tests and run the editor\'s own operations', async () => {
  const plain = await openEditor(browser);
  try {
    assert.deepEqual(await plain.page.evaluate(() => [typeof window.VeskaSlidesClipboardTestApi, typeof window.VeskaOrvaneDeepAuditTestApi]),
      ['undefined', 'undefined']);
  } finally {
    await plain.close();
  }
  for (const query of ['?veska-e2e=1', '?smoke']) {
    const editor = await openEditor(browser, { query });
    const { page } = editor;
    try {
      const outcome = await page.evaluate(async () => {
        const clip = window.VeskaSlidesClipboardTestApi;
        const audit = window.VeskaOrvaneDeepAuditTestApi;
        const charts = (doc) => doc.slides[0].objects.filter((o) => o.type === 'chart').map((o) => o.id);
        const inserted = await clip.insert('chart');
        const first = charts(inserted.project)[0];
        clip.select([first]);
        await clip.copy();
        const pasted = await clip.paste();
        const cloned = await audit.clone();
        // The hooks hand out copies: changing one leaves the document alone.
        audit.project().slides[0].objects.length = 0;
        const afterCopies = charts(window.VeskaSlidesEditor.getProjectSnapshot()).length;
        clip.select([first]);
        const deleted = clip.deleteSelected();
        const doc = audit.project();
        doc.slides = [{ ...doc.slides[0], id: 's1', objects: [] }, { ...doc.slides[0], id: 's2', objects: undefined }];
        const normal = audit.normalize(doc);
        const loaded = audit.load(normal);
        return {
          frozen: Object.isFrozen(clip) && Object.isFrozen(audit),
          pasted: charts(pasted.project).length,
          cloned: charts(cloned.project).length,
          afterCopies,
          deleted,
          left: charts(clip.project()).includes(first),
          normalSlides: normal.slides.map((s) => Array.isArray(s.objects)),
          loaded: window.VeskaSlidesEditor.getProjectSnapshot().slides.map((s) => s.id),
          loadedAnswer: loaded.slides.length,
          selection: audit.selection().slideId,
        };
      });
      assert.deepEqual(outcome, {
        frozen: true,
        pasted: 2,
        cloned: 3,
        afterCopies: 3,
        deleted: true,
        left: false,
        normalSlides: [true, true],
        loaded: ['s1', 's2'],
        loadedAnswer: 2,
        selection: 's1',
      }, query);
    } finally {
      await editor.close();
    }
  }
});

test('the menu state record follows the selection, the history and the slides', async () => {
  const editor = await openEditor(browser);
  const { page } = editor;
  try {
    await page.evaluate(() => {
      window.__menuStates = [];
      window.veskaDesktop.updateMenuState = (record) => { window.__menuStates.push(record); return true; };
    });
    // The latest record once it shows the wanted flags.
    const latest = (want) => page.waitForFunction((flags) => {
      const record = window.__menuStates.at(-1);
      return record && Object.entries(flags).every(([key, value]) => record[key] === value) ? record : null;
    }, want).then((handle) => handle.jsonValue());
    await page.evaluate(async () => {
      await window.VeskaSlidesEditor.insertObject('chart');
      await window.VeskaSlidesEditor.insertObject('chart');
    });
    // The second chart is selected and on top: it can go back, not forward.
    const top = await latest({ transform: true, editUndo: true });
    assert.deepEqual(
      [top.editCopy, top.editCut, top.arrangeBack, top.arrangeBackward, top.arrangeForward, top.arrangeFront, top.group, top.distribute, top.image, top.pageDelete, top.editRedo],
      [true, true, true, true, false, false, false, false, false, false, false]);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('select-all'));
    const all = await latest({ group: true });
    assert.deepEqual([all.transform, all.arrangeBack, all.arrangeFront, all.align], [false, false, false, true]);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('page-add', {}));
    await latest({ pageDelete: true, editCopy: false });
    await page.evaluate(() => window.VeskaSlidesEditor.execute('undo', {}));
    await latest({ editRedo: true });
    // A change that leaves every flag as it was hands the host nothing new.
    const frames = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await page.evaluate(() => window.VeskaSlidesEditor.execute('toggle-rulers'));
    await latest({ editRedo: false });
    await frames();
    const count = await page.evaluate(() => window.__menuStates.length);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('toggle-rulers'));
    await frames();
    assert.equal(await page.evaluate(() => window.__menuStates.length), count);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('select-all'));
    await latest({ group: true });
  } finally {
    await editor.close();
  }
});

test('an editor ready before the page is parsed waits for it: it is first shown with the ribbon, built once in the loaded language, at the zoom it keeps', async () => {
  const editor = await openEditor(browser, {
    wait: false,
    init: () => {
      window.__ribbonStart = { builds: 0, shownWithRibbon: null, shownZoom: null };
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) {
            // The ribbon's place holder in the page's own markup is not a build.
            if (node.classList?.contains('veska-slides-ribbon') && document.readyState !== 'loading') window.__ribbonStart.builds += 1;
          }
          if (record.attributeName === 'data-veska-editor-shown' && window.__ribbonStart.shownWithRibbon === null) {
            window.__ribbonStart.shownWithRibbon = !!document.querySelector('.veska-slides-ribbon [data-ribbon-tab="home"]');
            window.__ribbonStart.shownZoom = document.getElementById('zoomLabel')?.textContent;
          }
        }
      }).observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ['data-veska-editor-shown'] });
    },
  });
  const { page } = editor;
  try {
    // The page's last script (and so the end of its parsing, where the ribbon is built) comes only
    // once the editor has its language and fonts: everything its first frame needs but the ribbon.
    await page.route('**/veska-feedback.js', async (route) => {
      await page.waitForFunction(() => performance.getEntriesByName('veska:fonts').length > 0);
      await route.continue();
    });
    await page.route('**/assets/i18n/en.json', async (route) => {
      const response = await route.fetch();
      const body = JSON.parse(await response.text());
      body.more = 'More (from the catalogue)';
      await route.fulfill({ response, body: JSON.stringify(body) });
    });
    await page.reload();
    await page.waitForFunction(() => document.documentElement.hasAttribute('data-veska-editor-shown'));
    // The blank page is fitted to the window once more a frame after the start has settled: fitted
    // before the ribbon was in place, the page would change its zoom there, on screen.
    await page.waitForFunction(() => performance.getEntriesByName('veska:launch-settled').length > 0);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const seen = await page.evaluate(() => ({
      ...window.__ribbonStart,
      more: document.querySelector('.veska-slides-ribbon .veska-ribbon-overflow-button')?.title,
      zoom: document.getElementById('zoomLabel')?.textContent,
    }));
    assert.equal(seen.zoom, seen.shownZoom);
    assert.deepEqual({ ...seen, shownZoom: undefined, zoom: undefined },
      { builds: 1, shownWithRibbon: true, more: 'More (from the catalogue)', shownZoom: undefined, zoom: undefined });
  } finally {
    await editor.close();
  }
});
