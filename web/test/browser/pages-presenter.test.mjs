// The presenter page in Chromium under the product's CSP with a fake clock and a stand-in host:
// previews of the current and next slide in their final state, notes and counter, navigation sent to
// the host and slides shown only when the host reports them, keys, the slide menu and the timer.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fakeDesktop, newTab, openPages, pageTurn } from './pages-harness.mjs';

const slide = (id, name, notes, extra = {}) => ({
  id, name, notesText: notes, transition: { type: 'zoom', duration: 1 }, autoAdvance: 2,
  objects: [{ id: `${id}-t`, type: 'text', x: 40, y: 40, width: 700, height: 90, content: { text: `Slide ${id}` },
    animation: { enter: { type: 'fade', duration: 2 }, motionPath: { points: '100, 0' } } }],
  animationSequence: [{ objectId: `${id}-t`, phase: 'enter', trigger: 'on-click' }],
  ...extra,
});

const PROJECT = {
  metadata: { title: 'Talk' },
  settings: { width: 1280, height: 720, startSlideId: 'b' },
  master: { objects: [{ id: 'logo', type: 'shape', x: 1100, y: 20, width: 100, height: 60, animation: { enter: { type: 'zoom' } } }] },
  slides: [slide('a', 'Intro', 'First\nnotes'), slide('b', '', 'Second'), slide('c', 'End', '')],
};

let h;

before(async () => {
  h = await openPages();
});

after(async () => {
  await h?.close();
});

async function openPresenter(t, data, extra = {}) {
  const setup = {
    answers: { getPresenterData: { result: data }, presenterNavigate: { result: true }, openPreviewWindow: { result: true }, focusPresenter: { result: true }, ...extra },
    listeners: ['onPresenterSlideChanged'],
  };
  const tab = await newTab(h, { init: fakeDesktop, initArg: setup, clock: true });
  t.after(() => tab.page.close());
  await tab.page.clock.pauseAt(new Date('2025-01-01T09:00:00Z'));
  await tab.page.goto(h.server.url('/presenter/index.html'));
  await tab.page.waitForFunction(() => window.desktopLog.some(([name]) => name === 'focusPresenter' || name === 'openPreviewWindow'));
  await pageTurn(tab.page);
  return tab;
}

const view = (page) => page.evaluate(() => {
  const text = (id) => document.getElementById(id).textContent;
  const shownIn = (id) => [...document.querySelectorAll(`#${id} .veska-runtime-object`)].map((el) => el.getAttribute('data-object-id'));
  return {
    title: text('presenterTitle'), counter: text('presenterCounter'), notes: text('presenterNotes'), select: document.getElementById('presenterSlideSelect').value,
    current: shownIn('presenterCurrentHost'), next: shownIn('presenterNextHost'),
    end: !document.getElementById('presenterEnd').classList.contains('hidden'),
    prev: document.getElementById('presenterPrevious').disabled, nextDisabled: document.getElementById('presenterNext').disabled,
  };
});
const sent = (page) => page.evaluate(() => window.desktopLog.filter(([name]) => name === 'presenterNavigate').map(([, ...args]) => args));

test('the console shows the start slide and the next one in their final state and opens the audience display', async (t) => {
  const { page, errors } = await openPresenter(t, { project: PROJECT, title: '' });
  assert.deepEqual(await view(page), {
    title: 'Talk', counter: '2 / 3', notes: 'Second', select: 'b', current: ['logo', 'b-t'], next: ['logo', 'c-t'], end: false, prev: false, nextDisabled: false,
  });
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#presenterSlideSelect option')].map((o) => [o.value, o.textContent])),
    [['a', '1. Intro'], ['b', '2. Slide 2'], ['c', '3. End']]);
  const log = await page.evaluate(() => window.desktopLog.map(([name, ...args]) => [name, args.length ? args[1] ?? null : null]));
  assert.deepEqual(log.map(([name]) => name), ['getPresenterData', 'onPresenterSlideChanged', 'openPreviewWindow', 'focusPresenter']);
  assert.equal(log[2][1], 'Talk');
  assert.equal(await page.title(), 'Presenter View — Veska Orvane');

  // final state: nothing hidden, no animation classes or element animations, no transition, no automatic move
  await page.clock.runFor(5000);
  const still = await page.evaluate(() => ({
    hidden: [...document.querySelectorAll('.veska-runtime-object')].filter((el) => getComputedStyle(el).visibility === 'hidden').length,
    classes: [...document.querySelectorAll('.runtime-object-visual')].flatMap((el) => [...el.classList]).filter((c) => c !== 'runtime-object-visual'),
    animations: document.getAnimations().filter((a) => !(a instanceof CSSTransition)).length,
    stage: [...document.querySelectorAll('.veska-runtime-stage')].map((el) => el.className),
    counters: document.getElementById('presenterCounter').textContent,
  }));
  assert.deepEqual(still, { hidden: 0, classes: [], animations: 0, stage: ['veska-runtime-stage', 'veska-runtime-stage'], counters: '2 / 3' });
  assert.deepEqual(errors, []);
});

test('page-number fields in the previews show the numbers of the slides they preview', async (t) => {
  const field = { id: 'num', type: 'text', x: 1100, y: 640, width: 120, height: 50, content: { text: '1', html: '<p>1</p>', pageNumberField: true } };
  const project = { ...PROJECT, settings: { ...PROJECT.settings, pageNumberOffset: 10 }, master: { objects: [field] } };
  const { page } = await openPresenter(t, { project, title: '' });
  const numbers = () => page.evaluate(() => ['presenterCurrentHost', 'presenterNextHost']
    .map((id) => document.querySelector(`#${id} [data-object-id="num"]`)?.textContent.trim()));
  assert.deepEqual(await numbers(), ['12', '13']);
  await page.evaluate(() => window.desktopListeners.onPresenterSlideChanged({ index: 0 }));
  await page.waitForFunction(() => document.getElementById('presenterCounter').textContent === '1 / 3');
  assert.deepEqual(await numbers(), ['11', '12']);
});

test('navigation goes to the host; only valid slide reports move the console', async (t) => {
  const { page } = await openPresenter(t, { project: PROJECT, title: 'Live talk' });
  assert.equal((await view(page)).title, 'Live talk');
  for (const id of ['presenterPrevious', 'presenterNext', 'presenterRestart', 'presenterBlack', 'presenterBlack']) await page.click(`#${id}`);
  assert.deepEqual(await sent(page), [['previous'], ['next'], ['restart'], ['blank', true], ['blank', false]]);
  assert.equal((await view(page)).counter, '2 / 3', 'the console does not move by itself');
  await page.click('#presenterBlack');
  assert.equal(await page.evaluate(() => document.getElementById('presenterBlack').classList.contains('active')), true);

  const report = (index) => page.evaluate((i) => window.desktopListeners.onPresenterSlideChanged({ index: i }), index);
  for (const bad of [-1, 2.5, 3, '1']) await report(bad);
  assert.equal((await view(page)).counter, '2 / 3');
  await report(2);
  assert.deepEqual(await view(page), {
    title: 'Live talk', counter: '3 / 3', notes: '', select: 'c', current: ['logo', 'c-t'], next: [], end: true, prev: false, nextDisabled: true,
  });
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('presenterNotes'), '::before').content), '"—"');
  await report(0);
  assert.deepEqual((await view(page)).prev, true);

  // keys on the page navigate; keys inside the slide select and with modifiers do not
  await page.evaluate(() => document.activeElement.blur());
  for (const key of ['ArrowRight', 'PageDown', 'Space', 'ArrowLeft', 'PageUp', 'Home', 'Control+ArrowRight', 'Enter']) await page.keyboard.press(key);
  assert.deepEqual((await sent(page)).slice(6), [['next'], ['next'], ['next'], ['previous'], ['previous'], ['restart']]);
  await page.focus('#presenterSlideSelect');
  await page.keyboard.press('Space');
  await page.waitForSelector('.presenter-slide-menu');
  assert.equal((await sent(page)).length, 12, 'Space in the select opens the menu instead');
  await page.click('.presenter-slide-menu [data-value="a"]');
  assert.deepEqual((await sent(page)).at(-1), ['goto', 'a']);
  assert.equal(await page.locator('.presenter-slide-menu').count(), 0);
  await page.click('#presenterSlideSelect');
  await page.waitForSelector('.presenter-slide-menu');
  await page.mouse.click(5, 300);
  assert.equal(await page.locator('.presenter-slide-menu').count(), 0, 'a press outside closes the menu');
});

test('the timer counts from the start, pauses, resumes behind and resets', async (t) => {
  const { page } = await openPresenter(t, { project: PROJECT });
  const timer = () => page.textContent('#presenterTimer');
  await page.clock.runFor(65_000);
  assert.equal(await timer(), '01:05');
  await page.click('#presenterTimerPause');
  assert.equal(await page.evaluate(() => document.getElementById('presenterTimerPause').classList.contains('active')), true);
  await page.clock.runFor(10_000);
  assert.equal(await timer(), '01:05');
  await page.click('#presenterTimerPause');
  await page.clock.runFor(5_000);
  assert.equal(await timer(), '01:10', 'ten seconds behind the wall clock');
  await page.click('#presenterTimerReset');
  assert.equal(await timer(), '00:00');
  await page.clock.runFor(3_000);
  assert.equal(await timer(), '00:03');
});

test('a start slide that names no slide starts at the first; without data the page stays empty', async (t) => {
  const other = { ...PROJECT, settings: { startSlideId: 'zzz' } };
  const { page, errors } = await openPresenter(t, { project: other }, { openPreviewWindow: { error: 'no host' } });
  assert.deepEqual((await view(page)).counter, '1 / 3');
  assert.equal((await view(page)).prev, true);
  assert.deepEqual(errors, ['Presenter preview could not be opened. no host']);

  const tab = await newTab(h, { init: fakeDesktop, initArg: { answers: { getPresenterData: { result: {} } } } });
  t.after(() => tab.page.close());
  await tab.page.goto(h.server.url('/presenter/index.html'));
  await tab.page.waitForFunction(() => window.desktopLog.length === 1);
  await pageTurn(tab.page);
  assert.deepEqual(await view(tab.page), {
    title: 'Veska Orvane', counter: '1 / 1', notes: '', select: '', current: [], next: [], end: false, prev: false, nextDisabled: false,
  });
});
