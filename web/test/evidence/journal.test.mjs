import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createAuthorshipJournal, DRAFT_PREFIX } from '../../lib/evidence/journal.js';
import { memoryStorage } from '../package/helpers.mjs';

// A monotonic clock with interval timers that fire as time is moved on.
function fakeTime() {
  let now = 0;
  let nextId = 1;
  const timers = new Map();
  return {
    clock: () => now,
    timers: {
      setInterval: (fn, ms) => {
        timers.set(nextId, { fn, ms, due: now + ms });
        return nextId++;
      },
      clearInterval: (id) => timers.delete(id),
    },
    advanceTo(t) {
      for (;;) {
        const due = [...timers.entries()].sort((a, b) => a[1].due - b[1].due)[0];
        if (!due || due[1].due > t) break;
        now = due[1].due;
        due[1].due += due[1].ms;
        due[1].fn();
      }
      now = t;
    },
    running: () => timers.size,
  };
}

// Enough of a page for the listeners: a document, a window, and elements that know which
// of the selectors they sit inside.
function fakePage() {
  const listeners = new Map();
  const target = (name) => ({
    addEventListener: (type, fn) => listeners.set(`${name}:${type}`, fn),
    removeEventListener: (type) => listeners.delete(`${name}:${type}`),
  });
  const doc = { ...target('doc'), visibilityState: 'visible', focused: true, hasFocus() { return this.focused; } };
  const win = target('win');
  const element = (...inside) => ({
    nodeType: 1,
    closest: (selector) => (selector.split(',').some((s) => inside.includes(s.trim())) ? {} : null),
  });
  const fire = (name, type, event = {}) => listeners.get(`${name}:${type}`)?.(event);
  return { doc, win, element, fire };
}

function journalFixture(options = {}) {
  const time = fakeTime();
  const storage = memoryStorage();
  const changes = [];
  const warnings = [];
  let ids = 0;
  const journal = createAuthorshipJournal({
    storage,
    clock: time.clock,
    timers: time.timers,
    wallClock: () => new Date(Date.UTC(2025, 0, 1) + time.clock()),
    uuid: () => `00000000-0000-4000-8000-${String(++ids).padStart(12, '0')}`,
    events: { dispatchEvent: (event) => changes.push(event.type) },
    logger: { warn: (...args) => warnings.push(args.join(' ')) },
    ...options,
  });
  journal.reset();
  return { journal, time, storage, changes, warnings };
}

const activeMs = (journal) => journal.pending().filter((e) => e.type === 'active-work').map((e) => e.details.activeMs);

describe('active time', () => {
  test('40 s of typing and a pause count 100 s, in 15 s slices and a last one of 10 s', () => {
    const { journal, time } = journalFixture();
    for (let t = 0; t <= 40000; t += 1000) {
      time.advanceTo(t);
      journal.noteInput();
    }
    time.advanceTo(104999);
    assert.deepEqual(activeMs(journal), [15000, 15000, 15000, 15000, 15000, 15000]);
    time.advanceTo(300000);
    assert.deepEqual(activeMs(journal), [15000, 15000, 15000, 15000, 15000, 15000, 10000]);
    assert.equal(time.running(), 0, 'the timer stops with the activity');
    assert.deepEqual(journal.pending()[0].details, { schemaVersion: 1, activeMs: 15000, idleThresholdMs: 60000 });
  });

  test('only trusted input in the work area of a visible, focused page counts', () => {
    const { journal, time } = journalFixture();
    const page = fakePage();
    journal.attach(page.doc, page.win);
    const press = (target, extra = {}) => page.fire('doc', 'keydown', { isTrusted: true, target, ...extra });
    press(page.element('main'), { isTrusted: false });
    press(page.element('body'));
    press(page.element('main', 'dialog'));
    press(page.element('.hestral-ribbon', '[aria-modal="true"]'));
    page.doc.focused = false;
    press(page.element('main'));
    page.doc.focused = true;
    page.doc.visibilityState = 'hidden';
    press(page.element('main'));
    time.advanceTo(200000);
    assert.deepEqual(activeMs(journal), []);

    page.doc.visibilityState = 'visible';
    press(page.element('.ribbon-panel'));
    time.advanceTo(220000);
    page.fire('win', 'blur');
    assert.deepEqual(activeMs(journal), [15000, 5000], 'losing focus writes out the running slice');
    assert.equal(time.running(), 0);
  });

  test('a save checkpoint writes the slice so far; input after a long pause starts a new slice', () => {
    const { journal, time } = journalFixture();
    journal.noteInput();
    time.advanceTo(7500);
    journal.checkpointActivity();
    time.advanceTo(10000);
    journal.checkpointActivity();
    assert.deepEqual(activeMs(journal), [7500, 2500]);
    journal.reset({ discardPrevious: true });
    time.advanceTo(400000);
    assert.deepEqual(activeMs(journal), [], 'a reset stops activity without writing it out');
  });
});

describe('pending events and storage', () => {
  test('text pastes are counted in words and code points', () => {
    const { journal } = journalFixture();
    const word = 'ab ';
    const cases = [
      ['', null],
      [null, null],
      [word.repeat(49).trim() + 'x'.repeat(299 - word.repeat(49).trim().length), { words: 49, characters: 299, large: false }],
      [word.repeat(50).trim(), { words: 50, characters: 149, large: true }],
      ['x'.repeat(300), { words: 1, characters: 300, large: true }],
      ["well-known don't it’s 3.5 😀", { words: 5, characters: 27, large: false }],
    ];
    for (const [text, expected] of cases) {
      const before = journal.pending().length;
      const recorded = journal.paste(text, { slideId: 's1', objectId: 'o1' });
      if (!expected) {
        assert.equal(recorded, false);
        assert.equal(journal.pending().length, before);
        continue;
      }
      assert.equal(recorded, true);
      const event = journal.pending().at(-1);
      assert.equal(event.type, 'text-paste');
      assert.deepEqual(event.details, { schemaVersion: 1, slideId: 's1', objectId: 'o1', ...expected });
    }
  });

  test('a failed save leaves every event pending; a successful one only the later events', () => {
    const { journal, storage } = journalFixture();
    journal.record('content-import', { kind: 'image', slideId: 's', objectId: 'o', schemaVersion: 2 });
    assert.equal(journal.pending()[0].details.schemaVersion, 2, 'a detail of the same name wins');
    journal.record('object-paste', { count: 1 });
    const snapshot = journal.pending();
    const draft = journal.draftId();
    journal.record('object-paste', { count: 2 });
    // The save failed: nothing is acknowledged, and the next save gets all three.
    assert.equal(journal.pending().length, 3);
    journal.acknowledge(snapshot, 'another-draft-id-0000');
    assert.equal(journal.pending().length, 3);
    journal.acknowledge(snapshot, draft);
    assert.deepEqual(journal.pending().map((e) => e.details.count), [2]);
    assert.deepEqual(JSON.parse(storage.getItem(DRAFT_PREFIX + draft)), journal.pending());
    journal.acknowledge(journal.pending(), draft);
    assert.equal(storage.getItem(DRAFT_PREFIX + draft), null, 'an empty list removes the key');
  });

  test('full storage marks the journal and keeps the events for the next save', () => {
    let full = true;
    const storage = memoryStorage();
    const setItem = storage.setItem;
    storage.setItem = (k, v) => {
      if (full) throw new Error('QuotaExceededError');
      setItem(k, v);
    };
    const { journal, changes, warnings } = journalFixture({ storage });
    const before = changes.length;
    journal.record('content-import', { kind: 'video' });
    assert.equal(journal.status(), 'error');
    assert.equal(journal.pending().length, 1);
    assert.ok(warnings[0].startsWith('[Veska authorship]'));
    assert.equal(changes.length, before + 1);
    full = false;
    journal.record('content-import', { kind: 'audio' });
    assert.equal(journal.status(), 'ok');
    assert.equal(JSON.parse(storage.getItem(DRAFT_PREFIX + journal.draftId())).length, 2);
  });

  test('drafts are restored by a valid id only, and malformed drafts are ignored', () => {
    const { journal, storage } = journalFixture();
    const stored = [{ id: 'x', type: 'text-paste', time: 't', details: { schemaVersion: 1 } }];
    const valid = 'Restored-Draft-0001';
    storage.setItem(DRAFT_PREFIX + valid, JSON.stringify(stored));
    journal.record('object-paste', {});
    const old = journal.draftId();
    journal.reset({ restoreId: valid, discardPrevious: true });
    assert.equal(storage.getItem(DRAFT_PREFIX + old), null, 'the previous draft is discarded');
    assert.deepEqual([journal.draftId(), journal.pending()], [valid, stored]);

    for (const bad of ['Restored-Draft-', 'Restored_Draft_0001']) {
      storage.setItem(DRAFT_PREFIX + bad, JSON.stringify(stored));
      journal.reset({ restoreId: bad });
      assert.notEqual(journal.draftId(), bad);
      assert.deepEqual(journal.pending(), []);
    }

    const broken = 'Broken-Draft-00001';
    storage.setItem(DRAFT_PREFIX + broken, '{"not":"a list"}');
    journal.reset({ restoreId: broken });
    assert.deepEqual([journal.draftId(), journal.pending(), journal.status()], [broken, [], 'error']);
    assert.equal(storage.getItem(DRAFT_PREFIX + broken), '{"not":"a list"}', 'nothing is written over it');

    journal.discard(valid);
    assert.equal(storage.getItem(DRAFT_PREFIX + valid), null);
  });
});
