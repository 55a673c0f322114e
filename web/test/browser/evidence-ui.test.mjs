// The evidence and package scripts in Chromium: the name dialog, the evidence dialog, the
// journal's view of real input, and a web-mode package round trip whose signing key lives in
// IndexedDB.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { bundleServed, REPO_ROOT, startServer } from '../support/server.mjs';

const DIR = '/editor/assets/js/veska-hestral/';
const SCRIPTS = ['veska-package-core.js', 'veska-student-owner.js', 'veska-student-owner-ui.js', 'veska-pembrix-package-browser.js',
  'veska-authorship-journal.js', 'veska-pembrix-evidence-ui.js'].map((name) => DIR + name);

const PAGE = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>evidence</title></head><body>
<main class="app-shell">
  <div class="ribbon-group" data-veska-ribbon-group="authorship">
    <button type="button" data-veska-pembrix-evidence-open><span class="icon"></span><span>Evidence</span></button>
    <span class="group-label">Group</span>
  </div>
  <input id="typing">
  <dialog id="other"><input id="inDialog"></dialog>
</main>
${SCRIPTS.map((src) => `<script src="${src}"></script>`).join('\n')}
</body></html>`;

let browser;
let server;
let page;

before(async () => {
  server = await startServer({
    files: {
      '/test/evidence.html': PAGE,
      '/test/deflated.vorxe': readFileSync(`${REPO_ROOT}/tests/fixtures/zip/deflated.vorxe`),
      ...await bundleServed(SCRIPTS),
    },
  });
  browser = await launchBrowser();
  page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(server.url('/test/evidence.html'));
  assert.deepEqual(errors, []);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe('name dialog', () => {
  test('one dialog for concurrent callers, validation in place, cleaned names on success', async () => {
    await page.evaluate(() => {
      window.asked = Promise.all([VeskaStudentOwnerUI.prompt(), VeskaStudentOwnerUI.prompt()]);
    });
    assert.equal(await page.locator('.veska-owner-backdrop').count(), 1);
    assert.equal(await page.locator('#veskaOwnerStyle').count(), 1);
    assert.equal(await page.evaluate(() => document.activeElement.name), 'firstName');
    await page.click('.veska-owner-primary');
    assert.equal(await page.textContent('.veska-owner-error'), 'Enter both names and confirm the declaration.');
    await page.fill('input[name=firstName]', 'A');
    await page.fill('input[name=lastName]', 'Novak');
    await page.check('.veska-owner-confirm input');
    await page.click('.veska-owner-primary');
    assert.equal(await page.textContent('.veska-owner-error'), 'Enter a valid first name and family name (2–80 characters each).');
    await page.fill('input[name=firstName]', '  Ana   Marija ');
    await page.click('.veska-owner-primary');
    const both = await page.evaluate(() => window.asked);
    assert.deepEqual(both, [{ firstName: 'Ana Marija', lastName: 'Novak' }, { firstName: 'Ana Marija', lastName: 'Novak' }]);
    assert.equal(await page.locator('.veska-owner-backdrop').count(), 0);
  });

  test('Escape cancels with null, in the page language', async () => {
    await page.evaluate(() => {
      document.documentElement.lang = 'sl-SI';
      window.asked = VeskaStudentOwnerUI.prompt();
    });
    assert.equal(await page.textContent('#veskaOwnerTitle'), 'Podpis predstavitve');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.asked), null);
    assert.equal(await page.locator('.veska-owner-backdrop').count(), 0);
    await page.evaluate(() => { document.documentElement.lang = 'en'; });
  });
});

describe('evidence dialog', () => {
  test('ribbon labels, status lines and the viewed event', async () => {
    assert.equal(await page.textContent('[data-veska-pembrix-evidence-open] span:last-child'), 'Evidence of Authorship');
    assert.equal(await page.textContent('.group-label'), 'Authorship');
    // No bridge: an unsaved project.
    await page.click('[data-veska-pembrix-evidence-open]');
    await page.waitForFunction(() => document.querySelectorAll('.veska-pembrix-evidence-body p').length === 2);
    assert.deepEqual(await page.locator('.veska-pembrix-evidence-body p').allTextContents(),
      ['File signature: unavailable', 'Authorship evidence: saved automatically']);
    await page.evaluate(() => VeskaPembrixEvidenceUI.close());

    await page.evaluate(() => {
      window.viewed = [];
      document.addEventListener('veska:authorship-evidence-viewed', (e) => window.viewed.push(e.detail));
      window.veskaDesktop = {
        summary: { available: false, reason: 'unsaved', app: 'Veska Orvane' },
        getCurrentEvidence() { return Promise.resolve(this.summary); },
      };
    });
    const lines = async () => {
      await page.evaluate(() => VeskaPembrixEvidenceUI.open());
      return page.locator('.veska-pembrix-evidence-body p').allTextContents();
    };
    assert.deepEqual(await lines(), ['File signature: unsigned', 'Authorship evidence: saved automatically']);
    await page.evaluate(() => {
      window.veskaDesktop.summary = {
        available: true, app: 'Veska Orvane', path: '/x/deck.vorxe', dirty: true,
        manifest: { projectId: 'p1', contentSha256: 'c1' },
        authorship: { studentOwner: { fullName: 'Ana Novak' } },
        verification: { status: 'verified', signerId: 's' },
      };
    });
    assert.deepEqual(await lines(), ['File signature: verified', 'Signed by: Ana Novak', 'Authorship evidence: saved automatically']);
    assert.deepEqual(await page.evaluate(() => window.viewed), [{ projectId: 'p1', contentSha256: 'c1', signed: true, dirty: true }]);
    await page.evaluate(() => { window.veskaDesktop.summary.verification.status = 'modified'; });
    assert.deepEqual(await lines(), ['File signature: verification failed', 'Authorship evidence: storage or verification failed']);
    // A click on the backdrop, outside the dialog's box, closes it.
    await page.mouse.click(3, 3);
    assert.equal(await page.evaluate(() => document.getElementById('veskaPembrixEvidenceDialog').open), false);
    assert.equal(await page.locator('#veskaPembrixEvidenceDialog').count(), 1, 'the dialog element is reused');
  });
});

describe('journal and packages in the page', () => {
  test('real key presses count as active work, except inside a dialog', async () => {
    await page.evaluate(() => VeskaAuthorshipJournal.reset({ discardPrevious: true }));
    // Active time is measured on the page's monotonic clock: each check waits until that clock has
    // moved on from the last key press, so that counted presses cannot add up to 0 ms.
    await page.evaluate(() => addEventListener('keydown', () => { window.lastKeyAt = performance.now(); }, true));
    const clockMovedOn = () => page.waitForFunction(() => performance.now() - window.lastKeyAt >= 2);
    await page.evaluate(() => document.getElementById('other').showModal());
    await page.keyboard.type('ignored');
    await clockMovedOn();
    await page.evaluate(() => {
      document.getElementById('other').close();
      VeskaAuthorshipJournal.checkpointActivity();
    });
    assert.deepEqual(await page.evaluate(() => VeskaAuthorshipJournal.pending()), []);
    await page.click('#typing');
    await page.keyboard.type('counted');
    await clockMovedOn();
    const events = await page.evaluate(() => {
      VeskaAuthorshipJournal.checkpointActivity();
      return VeskaAuthorshipJournal.pending();
    });
    assert.equal(events.length, 1);
    assert.equal(events[0].type, 'active-work');
    assert.ok(events[0].details.activeMs > 0);
    assert.equal(await page.evaluate(() => localStorage.getItem(`veska:authorship-draft:${VeskaAuthorshipJournal.draftId()}`) !== null), true);
  });

  test('web-mode build and inspect; the signing key survives a reload in IndexedDB', async () => {
    const OPTIONS = { schema: 'veska.orvane', version: 1, mime: 'application/vnd.veska.orvane+zip', app: 'Veska Orvane', kind: 'presentation', contentPath: 'presentation.json' };
    const first = await page.evaluate(async (options) => {
      const built = await VeskaPembrixPackageBrowser.build({ slides: [] }, { ...options, studentOwnerMode: 'required', studentOwner: { firstName: 'Ana', lastName: 'Novak' } });
      sessionStorage.setItem('package', built.buffer.toBase64 ? built.buffer.toBase64() : btoa(String.fromCharCode(...built.buffer)));
      const deflated = new Uint8Array(await (await fetch('/test/deflated.vorxe')).arrayBuffer());
      const opened = await VeskaPembrixPackageBrowser.inspect(deflated, options);
      return { status: built.verification.status, signer: built.authorship.integrity.signerId, stored: localStorage.getItem('veska-pembrix-evidence-web-identity-v1'), deflated: opened.content.metadata.title };
    }, OPTIONS);
    assert.equal(first.status, 'verified');
    assert.equal(first.deflated, 'Fixture deck', 'DEFLATE entries are inflated by the browser stream');
    assert.equal(JSON.parse(first.stored).signerId, first.signer);
    assert.equal(JSON.parse(first.stored).privateJwk, undefined);

    await page.reload();
    const second = await page.evaluate(async (options) => {
      const text = sessionStorage.getItem('package');
      const previousBytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
      const built = await VeskaPembrixPackageBrowser.build({ slides: [1] }, { ...options, previousBytes });
      return { status: built.verification.status, signer: built.authorship.integrity.signerId, types: built.authorship.events.map((e) => e.type) };
    }, OPTIONS);
    assert.deepEqual(second, { status: 'verified', signer: first.signer, types: ['student-owner-locked', 'create-and-save', 'content-modified', 'save'] });
  });
});
