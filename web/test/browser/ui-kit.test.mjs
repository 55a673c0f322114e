// The UI kit, settings dialog and About dialog in Chromium, on the demo page served with the product CSP.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { startServer, REPO_ROOT } from '../support/server.mjs';
import { uiKitFiles } from '../fixtures/ui-kit-files.mjs';
import { launchBrowser } from '../support/browser.mjs';

let server;
let browser;
before(async () => {
  server = await startServer({ root: path.join(REPO_ROOT, 'web', 'app'), files: await uiKitFiles() });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage({ width = 1400, height = 900, lang = 'en' } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.setViewportSize({ width, height });
  await page.goto(server.url('/test/ui-kit.html'));
  await page.evaluate(() => window.fixture.ready);
  if (lang !== 'en') await page.evaluate((l) => document.documentElement.setAttribute('lang', l), lang);
  page.errors = errors;
  return page;
}

const focusedText = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return a ? (a.id || a.getAttribute('data-veska-dialog-action') || a.textContent.trim()) : '';
});

test('a kit dialog traps the focus, answers once and gives the focus back', async () => {
  const page = await openPage();
  await page.focus('#openDialogButton');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.veska-ui-dialog-card');
  await page.waitForFunction(() => document.activeElement?.dataset.veskaDialogAction === 'apply');
  for (let i = 0; i < 6; i += 1) {
    await page.keyboard.press('Tab');
    assert.ok(await page.evaluate(() => document.querySelector('.veska-ui-dialog-card').contains(document.activeElement)), `tab ${i} stays inside`);
  }
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.veska-ui-dialog-layer').count(), 0);
  assert.equal(await focusedText(page), 'openDialogButton');
  await page.click('#openDialogButton');
  await page.fill('.veska-ui-dialog-body input', 'Summary');
  await page.click('[data-veska-dialog-action="apply"]');
  await page.click('#openDialogButton');
  await page.click('.veska-ui-dialog-layer', { position: { x: 5, y: 5 } });
  assert.deepEqual(await page.evaluate(() => window.fixture.answers), ['cancel', 'apply:Summary', 'cancel']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a dialog whose apply callback refuses or fails stays open with Apply enabled', async () => {
  const page = await openPage();
  const result = await page.evaluate(async () => {
    let calls = 0;
    const d = window.VeskaUI.createDialog({ title: 'T', onApply: async () => { calls += 1; if (calls === 1) return false; throw new Error('boom'); } });
    await d.apply();
    const afterRefusal = [d.overlay.isConnected, d.applyButton.disabled];
    const failed = await d.apply().then(() => 'resolved', (e) => e.message);
    return { afterRefusal, failed, open: d.overlay.isConnected, disabled: d.applyButton.disabled };
  });
  assert.deepEqual(result, { afterRefusal: [true, false], failed: 'boom', open: true, disabled: false });
  await page.close();
});

test('the properties dialog returns typed values, including hidden fonts', async () => {
  const page = await openPage();
  await page.click('#openPropertiesButton');
  await page.waitForFunction(() => document.activeElement?.getAttribute('data-veska-property-key') === 'title');
  await page.fill('[data-veska-property-key="slides"]', '');
  await page.check('[data-veska-property-key="protect"]');
  await page.uncheck('[data-font-family="Lora"]');
  assert.ok(await page.locator('[data-font-family="Inter"]').isDisabled(), 'a required font cannot be hidden');
  await page.fill('.veska-ui-fonts-field input[type="search"]', 'fira');
  assert.equal(await page.locator('.veska-ui-fonts-count').textContent(), '1 / 3');
  await page.click('.veska-properties-dialog [data-veska-dialog-action="apply"]');
  const [values] = await page.evaluate(() => window.fixture.answers);
  assert.deepEqual(values, { title: 'Cell biology', slides: '', unit: 'mm', protect: true, hidden: ['Lora', 'Fira Code'] });
  await page.close();
});

test('settings dialog: one instance, clamped numbers, initials, catalogue spellings, runtime applied', async () => {
  const page = await openPage();
  await page.click('#settingsButton');
  await page.waitForSelector('#veskaHestralSettingsDialog:not([hidden])');
  await page.click('[data-settings-tab="files"]');
  await page.fill('[data-setting="recent.limit"]', '250');
  await page.fill('[data-setting="files.autosaveIntervalSeconds"]', '10');
  await page.click('[data-settings-tab="user"]');
  await page.fill('[data-setting="user.name"]', 'Ana Kos Novak Zver');
  await page.click('[data-settings-tab="fonts"]');
  assert.equal(await page.locator('.veska-settings-font-row:has([data-font-family="DejaVu Sans"]) .veska-settings-font-tag').textContent(), 'System fonts');
  await page.uncheck('[data-font-family="Inter"]');
  assert.equal(await page.locator('[data-font-group="sans-serif"]').evaluate((b) => b.indeterminate), true);
  await page.fill('.veska-settings-font-search', 'mono');
  await page.click('[data-font-all="0"]');
  await page.click('[data-settings-tab="general"]');
  await page.selectOption('[data-setting="ui.scale"]', '150');
  await page.selectOption('[data-setting="ui.appearance"]', 'dark');
  await page.evaluate(() => {
    window.appliedDetail = null;
    window.addEventListener('veska:hestral-settings-applied', (e) => { window.appliedDetail = e.detail; }, { once: true });
  });
  await page.click('[data-settings-save]');
  const detail = await (await page.waitForFunction(() => window.appliedDetail)).jsonValue();
  const stored = await page.evaluate(() => window.fixture.stored());
  assert.equal(stored.recent.limit, 100);
  assert.equal(stored.files.autosaveIntervalSeconds, 15);
  assert.equal(stored.user.initials, 'AKN');
  const disabled = stored.fonts.disabled;
  assert.ok(disabled.includes('Inter'));
  assert.ok(disabled.includes('JetBrains Mono') && !disabled.includes('Fira Code'), 'Select none only touches rows shown by the search');
  assert.equal(detail.ui.scale, 150);
  const writes = await page.evaluate(() => window.fixture.writes().map(([k]) => k));
  assert.equal(writes.length, 11);
  assert.deepEqual(await page.evaluate(() => [document.documentElement.dataset.theme, document.documentElement.dataset.interfaceScale,
    document.documentElement.style.getPropertyValue('--veska-interface-scale')]), ['dark', '150', '1.5']);
  assert.ok(await page.locator('#veskaHestralSettingsDialog').isHidden());
  // At 150 % the ribbon overflows here, so the dialog is reopened through the module.
  await page.focus('#themeToggleButton');
  await page.evaluate(() => window.VeskaSettings.open());
  await page.waitForSelector('#veskaHestralSettingsDialog:not([hidden])');
  assert.equal(await page.locator('#veskaHestralSettingsDialog').count(), 1);
  assert.equal(await page.inputValue('[data-setting="recent.limit"]'), '100');
  await page.keyboard.press('Escape');
  assert.ok(await page.locator('#veskaHestralSettingsDialog').isHidden());
  assert.equal(await focusedText(page), 'themeToggleButton');
  await page.close();
});

test('a failing settings write keeps the dialog open and sends no event', async () => {
  const page = await openPage();
  await page.evaluate(() => { window.fixture.failAt('fonts.disabled'); window.heard = 0; window.addEventListener('veska:hestral-settings-applied', () => { window.heard += 1; }); });
  await page.click('#settingsButton');
  await page.click('[data-settings-save]');
  await page.waitForFunction(() => !document.querySelector('[data-settings-save]').disabled);
  assert.ok(await page.locator('#veskaHestralSettingsDialog').isVisible());
  assert.deepEqual(await page.evaluate(() => [window.heard, window.fixture.writes().length]), [0, 7]);
  await page.close();
});

test('stored scale and theme are applied at install; Ctrl+wheel does not zoom', async () => {
  const page = await openPage();
  const result = await page.evaluate(async () => {
    window.fixture.seed({ ui: { scale: 130, appearance: 'light', language: 'sl' } });
    const s = await window.VeskaSettings.load();
    const r = window.VeskaSettings.applyRuntime();
    const wheel = new WheelEvent('wheel', { ctrlKey: true, cancelable: true, bubbles: true, deltaY: -10 });
    document.body.dispatchEvent(wheel);
    return { scale: s.ui.scale, r, lang: document.documentElement.lang, prevented: wheel.defaultPrevented };
  });
  assert.deepEqual(result, { scale: 130, r: { language: 'sl', appearance: 'light', scale: 100 }, lang: 'sl', prevented: true });
  await page.close();
});

test('the unsaved-changes question focuses Save and answers cancel on Escape', async () => {
  const page = await openPage({ lang: 'hr' });
  await page.evaluate(() => window.fixture.seed({ ui: { language: 'hr' } }));
  await page.evaluate(() => window.VeskaSettings.load());
  await page.click('#confirmButton');
  await page.waitForSelector('.veska-confirm-dialog');
  assert.equal(await focusedText(page), 'Spremi');
  assert.deepEqual(await page.locator('.veska-confirm-actions button').allTextContents(), ['Nemoj spremiti', 'Odustani', 'Spremi']);
  await page.keyboard.press('Escape');
  await page.click('#confirmButton');
  await page.click('.veska-confirm-discard');
  assert.deepEqual(await page.evaluate(() => window.fixture.answers), ['cancel', 'discard']);
  assert.equal(await page.locator('.veska-confirm-backdrop').count(), 0);
  await page.close();
});

test('About speaks the page language, keeps Escape to itself and returns the focus', async () => {
  const page = await openPage({ lang: 'hr' });
  await page.evaluate(() => { window.escapes = 0; document.addEventListener('keydown', (e) => { if (e.key === 'Escape') window.escapes += 1; }); });
  await page.focus('#aboutButton');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.veska-about-overlay:not([hidden])');
  assert.equal(await page.locator('.veska-about-version').textContent(), 'Verzija 0.9.11');
  assert.equal(await page.getAttribute('.veska-about-close', 'aria-label'), 'Zatvori');
  assert.equal(await focusedText(page), 'OK');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focusedText(page), 'OK', 'Tab cycles among the shown buttons (close and OK)');
  await page.keyboard.press('Escape');
  assert.ok(await page.locator('.veska-about-overlay').isHidden());
  assert.equal(await page.evaluate(() => window.escapes), 0);
  assert.equal(await focusedText(page), 'aboutButton');
  await page.evaluate(() => { document.documentElement.lang = 'de'; document.dispatchEvent(new Event('veska:about')); });
  assert.equal(await page.locator('.veska-about-version').textContent(), 'Version 0.9.11');
  // No maker's web site is published: its button is not shown.
  assert.ok(await page.locator('.veska-about-website').isHidden());
  assert.equal(await page.locator('.veska-about-overlay').count(), 1);
  await page.close();
});

test('the feedback button sits before the preview button and follows the language and ribbon rebuilds', async () => {
  const page = await openPage();
  const next = () => page.evaluate(() => document.querySelector('[data-veska-feedback-button]').nextElementSibling?.className);
  assert.equal(await next(), 'preview-split');
  assert.equal(await page.locator('.veska-feedback-label').textContent(), 'Report a bug');
  await page.evaluate(() => {
    document.documentElement.lang = 'sl';
    const tabs = document.querySelector('.slides-ribbon-tabs');
    const copy = tabs.cloneNode(true);
    copy.querySelector('[data-veska-feedback-button]')?.remove();
    tabs.replaceWith(copy);
    window.dispatchEvent(new CustomEvent('veska:locale-changed', { detail: { locale: 'sl' } }));
  });
  await page.waitForFunction(() => document.querySelector('.slides-ribbon-tabs [data-veska-feedback-button]'));
  assert.equal(await page.locator('.veska-feedback-label').textContent(), 'Prijavi napako');
  assert.equal(await page.locator('[data-veska-feedback-button]').count(), 1);
  // No feedback page is published: the button is kept in place but not shown, and opens nothing.
  assert.ok(await page.locator('[data-veska-feedback-button]').isHidden());
  assert.equal(await page.evaluate(() => window.VeskaFeedback.open()), false);
  assert.deepEqual(await page.evaluate(() => window.fixture.opened()), []);
  await page.close();
});

test('ribbon: canonical markup, tab keys, and overflow of a narrow panel', async () => {
  const page = await openPage({ width: 760 });
  const state = await page.evaluate(() => ({
    cut: document.querySelector('[data-veska-command="cut"]').className,
    group: document.querySelector('.ribbon-group').dataset.veskaRibbonGroup,
    tab: document.querySelector('.slides-ribbon-tab').getAttribute('role'),
    runtime: document.documentElement.dataset.veskaUiRuntime,
  }));
  assert.match(state.cut, /veska-ui-command-cut/);
  assert.deepEqual([state.group, state.tab, state.runtime], ['clipboard', 'tab', '1.49.0']);
  await page.waitForFunction(() => !document.querySelector('.veska-ribbon-overflow-button').hidden);
  const groups = await page.evaluate(() => Array.from(document.querySelectorAll('.slides-ribbon-panel.active .ribbon-group'),
    (g) => g.classList.contains('veska-ribbon-overflow-hidden')));
  assert.equal(groups[0], false, 'the first group stays');
  assert.ok(groups.some(Boolean), 'at least one group goes into the menu');
  await page.click('.veska-ribbon-overflow-button');
  assert.equal(await page.locator('.veska-ribbon-overflow-menu:not([hidden])').count(), 1);
  await page.click('.veska-ribbon-overflow-menu:not([hidden]) .veska-ribbon-overflow-item >> text=Bring to Front');
  assert.equal(await page.locator('.veska-ribbon-overflow-menu:not([hidden])').count(), 0);
  await page.focus('.slides-ribbon-tab.active');
  await page.keyboard.press('ArrowRight');
  assert.deepEqual(await page.evaluate(() => [document.activeElement.dataset.ribbonTab, document.activeElement.getAttribute('aria-selected')]), ['insert', 'false']);
  await page.close();
});

test('pickers: table size, symbols and the context menu answer and give the focus back', async () => {
  const page = await openPage();
  await page.click('#tableButton');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.locator('.veska-table-size-status').textContent(), '3 × 2');
  await page.keyboard.press('Enter');
  await page.click('#symbolButton');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await page.click('#menuAnchor');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focusedText(page), 'Delete', 'disabled items are skipped');
  // Listen before pressing Escape, so a slow page cannot miss the event.
  await page.evaluate(() => {
    window.menuDismissed = false;
    document.addEventListener('veska-ui-menu-dismiss', () => { window.menuDismissed = true; }, { once: true });
  });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.menuDismissed === true);
  assert.deepEqual(await page.evaluate(() => window.fixture.answers), [{ rows: 2, columns: 3 }, '®']);
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'menuAnchor');
  await page.close();
});

test('ribbon controls added later are upgraded; added content without kit controls is left alone', async () => {
  const page = await openPage();
  const result = await page.evaluate(async () => {
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    const records = [];
    const watch = new MutationObserver((list) => records.push(...list));
    const host = document.createElement('div');
    document.body.append(host);
    await settle();
    watch.observe(document.documentElement, { attributes: true, subtree: true });
    // Content like a slide object: nested elements, none of them a kit control.
    const object = document.createElement('div');
    object.className = 'canvas-object';
    object.innerHTML = '<div class="object-content"><p>Text <b>bold</b></p><svg><path d="M0 0L1 1"/></svg></div>';
    host.append(object);
    await settle();
    const untouched = records.length;
    // A ribbon group with a button, added later.
    const group = document.createElement('div');
    group.className = 'ribbon-group';
    group.innerHTML = '<button class="ribbon-button">Go</button><span class="group-label">Tools</span>';
    host.append(group);
    await settle();
    watch.disconnect();
    const button = group.querySelector('button');
    return {
      untouched,
      group: group.classList.contains('veska-ui-ribbon-group'),
      label: group.getAttribute('aria-label'),
      button: [button.classList.contains('veska-ui-ribbon-command'), button.type],
    };
  });
  assert.deepEqual(result, { untouched: 0, group: true, label: 'Tools', button: [true, 'button'] });
  assert.deepEqual(page.errors, []);
  await page.close();
});
