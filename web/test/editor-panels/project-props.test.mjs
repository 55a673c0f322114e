// The project-level document changes without a page: page size limits, the typography preview,
// the palette rows, and the presentation protection with the real PBKDF2 hashing (including a
// document whose password was stored by an earlier version as plain SHA-256).
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { describe, test } from 'node:test';
import {
  PALETTE_MAX, addPaletteColor, applyPresentationValues, clampPageSide, colorRelativeLuminance, deletePaletteColor,
  typographyFromValues, typographyPreviewStyle, updatePaletteColor,
} from '../../lib/editor/project-props/logic.js';
import { protectionPasswordHash, verifyProtectionPassword } from '../../lib/ui/protection.js';

const crypto = { hash: protectionPasswordHash, verify: verifyProtectionPassword, now: () => new Date('2026-03-01T10:00:00Z') };
const project = (protection) => ({ metadata: { title: 'Deck', createdAt: '2026-01-01T00:00:00Z' }, settings: protection ? { protection } : {} });

describe('page size and typography', () => {
  test('page sides are rounded to 4 decimals and kept within 72..7680', () => {
    for (const [typed, stored] of [[50, 72], [10000, 7680], [1280, 1280], [793.7007874, 793.7008], ['x', null]]) {
      assert.equal(clampPageSide(typed), stored, String(typed));
    }
  });

  test('typography defaults are clamped and the preview background follows the text colour', () => {
    assert.deepEqual(typographyFromValues({ fontFamily: ' "Inter", sans-serif', color: '#ABC', fontSize: '500', fontWeight: 950, lineHeight: '0.1' }, {}),
      { fontFamily: 'Inter', color: '#aabbcc', fontSize: 240, fontWeight: 900, lineHeight: 0.7 });
    assert.deepEqual(typographyFromValues({ fontSize: '' }, { fontSize: 20 }).fontSize, 20, 'an empty field keeps the stored value');
    assert.equal(colorRelativeLuminance('#ffffff'), 1);
    assert.equal(colorRelativeLuminance('#000000'), 0);
    assert.ok(Math.abs(colorRelativeLuminance('#808080') - 0.2158605) < 1e-6);
    const light = typographyPreviewStyle({ color: '#ffffff', fontSize: 90, fontFamily: 'Inter' });
    assert.deepEqual([light.background, light.fontSize, light.fontFamily], ['#344054', '42px', '"Inter"']);
    assert.equal(typographyPreviewStyle({ color: '#17202a' }).background, '#ffffff');
  });
});

describe('project palette', () => {
  test('add, rename, recolour and delete rows; the primary entry drives the project colour', () => {
    const doc = { settings: { projectColor: '#f5840b', palette: [{ id: 'palette-primary', name: 'Primary', color: '#f5840b' }] } };
    assert.equal(addPaletteColor(doc, () => 'palette-x'), true);
    assert.deepEqual(doc.settings.palette[1], { id: 'palette-x', name: 'Color 2', color: '#f5840b' });
    assert.equal(updatePaletteColor(doc, 1, 'name', '   '), false, 'a blank name falls back to the same default');
    assert.equal(updatePaletteColor(doc, 1, 'name', ' Sea '), true);
    assert.equal(doc.settings.palette[1].name, 'Sea');
    assert.equal(updatePaletteColor(doc, 1, 'hex', 'zz1234'), false);
    assert.equal(doc.settings.palette[1].color, '#f5840b', 'an invalid hex leaves the colour');
    assert.equal(updatePaletteColor(doc, 1, 'hex', '0a0B0c'), true);
    assert.equal(doc.settings.palette[1].color, '#0a0b0c');
    assert.equal(doc.settings.projectColor, '#f5840b');
    updatePaletteColor(doc, 0, 'color', '#123456');
    assert.equal(doc.settings.projectColor, '#123456');
    assert.equal(deletePaletteColor(doc, 5), false);
    assert.equal(deletePaletteColor(doc, 1), true);
    assert.equal(doc.settings.palette.length, 1);
  });

  test('a full palette ignores Add', () => {
    const doc = { settings: { palette: Array.from({ length: PALETTE_MAX }, (_, i) => ({ id: `p${i}`, name: `C${i}`, color: '#000000' })) } };
    assert.equal(addPaletteColor(doc), false);
    assert.equal(doc.settings.palette.length, 24);
  });
});

describe('presentation protection', () => {
  test('refusals change nothing', async () => {
    const cases = [
      [project(), { protect: true }, 'passwordRequired'],
      [project(), { protect: true, newPassword: 'a', confirmPassword: 'b' }, 'passwordsDoNotMatch'],
    ];
    for (const [doc, values, error] of cases) {
      const before = JSON.stringify(doc.metadata);
      assert.deepEqual(await applyPresentationValues(doc, { title: 'Changed', ...values }, crypto), { ok: false, error });
      assert.equal(JSON.stringify(doc.metadata), before);
      assert.deepEqual(doc.settings.protection, { enabled: false, passwordHash: '' });
    }
  });

  test('protect with a new password, keep it without one, remove it only with the current password', async () => {
    const doc = project();
    assert.deepEqual(await applyPresentationValues(doc, { title: '  ', author: ' Ana ', protect: true, newPassword: 'pw-1', confirmPassword: 'pw-1' }, crypto), { ok: true });
    const stored = doc.settings.protection.passwordHash;
    assert.match(stored, /^pbkdf2-sha256:600000:[0-9a-f]{32}:[0-9a-f]{64}$/);
    assert.deepEqual([doc.metadata.title, doc.metadata.author, doc.metadata.updatedAt], ['New presentation', 'Ana', '2026-03-01T10:00:00.000Z']);

    assert.deepEqual(await applyPresentationValues(doc, { protect: false, currentPassword: 'nope' }, crypto), { ok: false, error: 'incorrectPassword' });
    assert.equal(doc.settings.protection.enabled, true);
    assert.deepEqual(await applyPresentationValues(doc, { title: 'Deck', protect: true, currentPassword: 'pw-1' }, crypto), { ok: true });
    assert.equal(doc.settings.protection.passwordHash, stored, 'without a new password the stored value stays');
    assert.deepEqual(await applyPresentationValues(doc, { protect: false, currentPassword: 'pw-1' }, crypto), { ok: true });
    assert.deepEqual(doc.settings.protection, { enabled: false, passwordHash: '' });
  });

  test('an earlier unsalted SHA-256 value unlocks with the right password and is replaced by the salted form', async () => {
    const legacy = createHash('sha256').update('old-secret', 'utf8').digest('hex');
    const doc = project({ enabled: true, passwordHash: legacy });
    assert.equal((await applyPresentationValues(doc, { protect: true, currentPassword: 'wrong' }, crypto)).error, 'incorrectPassword');
    assert.deepEqual(await applyPresentationValues(doc, { protect: true, currentPassword: 'old-secret', newPassword: 'new', confirmPassword: 'new' }, crypto), { ok: true });
    assert.match(doc.settings.protection.passwordHash, /^pbkdf2-sha256:/);
    assert.equal(await verifyProtectionPassword('new', doc.settings.protection.passwordHash), true);
  });
});
