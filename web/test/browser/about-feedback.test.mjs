// About and feedback on the editor page: without published addresses the web-site entry and the
// "Report a bug" button are not shown; the report form sends a report to the feedback endpoint,
// and a report that cannot be sent is copied to the clipboard and stays in the form.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { openEditor, shellCalls } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('About and the feedback button show no entry that would open an unpublished address', async () => {
  const editor = await openEditor(browser, { shell: { 'opener.openUrl': { result: null } } });
  const { page } = editor;
  try {
    await page.waitForSelector('.slides-ribbon-tabs [data-veska-feedback-button]', { state: 'attached' });
    assert.ok(await page.locator('[data-veska-feedback-button]').isHidden());
    await page.evaluate(() => window.VeskaSlidesEditor.execute('file-about', {}));
    await page.waitForSelector('.veska-about-overlay:not([hidden])');
    assert.ok(await page.locator('.veska-about-website').isHidden());
    assert.ok(await page.locator('.veska-about-ok').isVisible());
    assert.equal(await page.evaluate(() => window.VeskaFeedback.open()), false);
    assert.deepEqual(await shellCalls(page, 'opener.openUrl'), []);
  } finally {
    await editor.close();
  }
});

test('the report form sends, keeps a refused report on the clipboard, and queues one the server cannot take now', async () => {
  const editor = await openEditor(browser, { shell: { 'clipboard.writeText': { result: null } } });
  const { page } = editor;
  const posted = [];
  let answer = { status: 200, body: { ok: true } };
  await page.route('**/test/pembrix/api/feedback', async (route) => {
    posted.push(JSON.parse(route.request().postData()));
    await route.fulfill({ status: answer.status, contentType: 'application/json', body: JSON.stringify(answer.body) });
  });
  const send = async (type, text) => {
    await page.evaluate(() => window.VeskaFeedback.openForm());
    await page.waitForSelector('.veska-feedback-overlay:not([hidden])');
    await page.selectOption('.veska-feedback-overlay select[name=type]', type);
    await page.fill('.veska-feedback-overlay textarea', text);
    await page.click('.veska-feedback-send');
    await page.waitForFunction(() => document.querySelector('.veska-feedback-status').textContent);
    return page.locator('.veska-feedback-status').textContent();
  };
  try {
    // An empty description is not sent.
    await page.evaluate(() => window.VeskaFeedback.openForm());
    await page.click('.veska-feedback-send');
    assert.equal(await page.locator('.veska-feedback-status').textContent(), 'Describe what happened.');
    assert.equal(posted.length, 0);
    await page.click('.veska-feedback-cancel');

    assert.equal(await send('suggestion', 'Add a timer to the preview.'), 'Thank you. The report was sent.');
    assert.equal(posted.length, 1);
    assert.equal(posted[0].type, 'suggestion');
    assert.equal(posted[0].description, 'Add a timer to the preview.');
    assert.equal(posted[0].version, '0.9.11');
    assert.ok(posted[0].clientReportId && posted[0].submittedAt && posted[0].technicalInfo.userAgent);
    assert.equal(await page.inputValue('.veska-feedback-overlay textarea'), '');
    await page.keyboard.press('Escape');
    assert.ok(await page.locator('.veska-feedback-overlay').isHidden());

    answer = { status: 404, body: { ok: false, error: 'not here' } };
    const refused = await send('bug', 'The chart legend overlaps the title.');
    assert.equal(refused, 'The report could not be sent. It was copied to the clipboard: paste it into an e-mail or a message to your teacher.');
    assert.equal(await page.inputValue('.veska-feedback-overlay textarea'), 'The chart legend overlaps the title.', 'the text stays in the form');
    const copied = await shellCalls(page, 'clipboard.writeText');
    assert.equal(copied.length, 1);
    assert.match(copied[0][0], /^veska-orvane 0\.9\.11\nType: bug\n\nThe chart legend overlaps the title\.\n/);
    await pageShot(page, 'feedback-form-refused');

    answer = { status: 503, body: { ok: false } };
    await page.click('.veska-feedback-send');
    await page.waitForFunction(() => document.querySelector('.veska-feedback-status').textContent.includes('kept'));
    const queued = await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('veska-pembrix-feedback', 2);
      request.onsuccess = () => {
        const get = request.result.transaction('reports').objectStore('reports').getAll();
        get.onsuccess = () => { resolve(get.result.map((r) => [r.type, r.description, Boolean(r.pending)])); request.result.close(); };
        get.onerror = () => reject(get.error);
      };
      request.onerror = () => reject(request.error);
    }));
    assert.deepEqual(queued, [['bug', 'The chart legend overlaps the title.', true]]);
  } finally {
    await editor.close();
  }
});
