// Suite open requests: only an open for this application opens, its hand-off payload when it carries
// one, else its path.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { handleSuiteIntent, intentOpenTarget } from '../../lib/editor/wiring/intents.js';

const intent = (fields) => ({ schema: 'veska-pembrix-intent', version: 1, id: 'intent-1', action: 'open', targetApp: 'veska-orvane', ...fields });

test('open requests: path, other app, other action, hand-off payload', () => {
  const cases = [
    [intent({ resource: { path: ' /home/ana/talk.vorxe ' } }), { path: '/home/ana/talk.vorxe' }],
    [intent({ targetApp: 'veska-other', resource: { path: '/x.vorxe' } }), null],
    [intent({ action: 'edit', resource: { path: '/x.vorxe' } }), null],
    [intent({ resource: { path: '/x.vorxe', webPayloadKey: 'pembrix-recent-payload:x' } }), { payloadKey: 'pembrix-recent-payload:x', persistent: false }],
    [intent({ resource: { webPayloadKey: 'k', webPayloadPersistent: true } }), { payloadKey: 'k', persistent: true }],
    [intent({ resource: { webPayloadKey: ' ', path: '/y.vorxe' } }), { path: '/y.vorxe' }],
    [intent({ resource: null }), null],
    [null, null],
  ];
  for (const [value, expected] of cases) assert.deepEqual(intentOpenTarget(value), expected, JSON.stringify(value));
  const opened = [];
  const flows = { open: (path) => opened.push(['path', path]), openPayload: (key, persistent) => opened.push(['payload', key, persistent]) };
  assert.equal(handleSuiteIntent(cases[0][0], flows), true);
  assert.equal(handleSuiteIntent(cases[1][0], flows), false);
  assert.equal(handleSuiteIntent(cases[3][0], flows), true);
  assert.equal(handleSuiteIntent(cases[4][0], flows), true);
  assert.deepEqual(opened, [['path', '/home/ana/talk.vorxe'], ['payload', 'pembrix-recent-payload:x', false], ['payload', 'k', true]]);
});
