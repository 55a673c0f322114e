// Suite open requests: only an open for this application with a path opens that path.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { handleSuiteIntent, intentOpenPath } from '../../lib/editor/wiring/intents.js';

const intent = (fields) => ({ schema: 'veska-pembrix-intent', version: 1, id: 'intent-1', action: 'open', targetApp: 'veska-orvane', ...fields });

test('open requests: path, other app, other action, hand-off payload', () => {
  const cases = [
    [intent({ resource: { path: ' /home/ana/talk.vorxe ' } }), '/home/ana/talk.vorxe'],
    [intent({ targetApp: 'veska-other', resource: { path: '/x.vorxe' } }), ''],
    [intent({ action: 'edit', resource: { path: '/x.vorxe' } }), ''],
    [intent({ resource: { path: '/x.vorxe', webPayloadKey: 'pembrix-recent-payload:x' } }), ''],
    [intent({ resource: null }), ''],
    [null, ''],
  ];
  for (const [value, expected] of cases) assert.equal(intentOpenPath(value), expected, JSON.stringify(value));
  const opened = [];
  assert.equal(handleSuiteIntent(cases[0][0], (path) => opened.push(path)), true);
  assert.equal(handleSuiteIntent(cases[1][0], (path) => opened.push(path)), false);
  assert.deepEqual(opened, ['/home/ana/talk.vorxe']);
});
