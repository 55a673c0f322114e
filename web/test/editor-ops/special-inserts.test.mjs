// QR codes, barcodes, web frames and comments inserted through their dialogs (the dialogs answered by
// stand-ins) with the page's own code generator.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { createCodeGenerator } from '../../lib/codegen/index.js';
import {
  createBarcodeObject, createQrCodeObject, editBarcodeObject, editQrCodeObject, generateBarcodeForDialog,
} from '../../lib/editor/objects/codes.js';
import { setObjectServices } from '../../lib/editor/objects/services.js';
import { createComment, createWebObject, editWebObject } from '../../lib/editor/objects/web-comment.js';
import { historyLength, objects, opsEnv, state } from './ops-env.mjs';

let env;
let asked;

// The text dialog answers the given texts in turn and remembers what it was asked.
function answers(...texts) {
  asked = [];
  setObjectServices({
    openTextInputDialog: async (options) => {
      asked.push(options);
      return texts.shift() ?? null;
    },
  });
}

beforeEach(() => {
  env = opsEnv();
  env.global.VeskaCodeGenerator = createCodeGenerator();
});

test('QR code: an image object that remembers its text; edited again with Apply', async () => {
  answers('  https://example.org/a  ');
  const object = await createQrCodeObject();
  assert.deepEqual(asked[0], { title: 'QR Code', label: 'Content', value: 'https://', confirmLabel: 'Insert' });
  assert.deepEqual([object.type, object.name, object.width, object.height, object.x, object.y, object.lockAspectRatio],
    ['image', 'QR Code', 260, 260, 510, 230, true]);
  assert.ok(object.content.src.startsWith('data:image/svg+xml;base64,'));
  assert.deepEqual([object.content.fileName, object.content.alt, object.content.generatedCode, object.style.objectFit],
    ['qr-code.svg', 'QR code: https://example.org/a', { kind: 'qr', text: 'https://example.org/a' }, 'contain']);
  assert.deepEqual(env.toasts().at(-1), ['QR code added.', '']);
  assert.deepEqual([...state.selectedObjectIds], [object.id]);

  const before = historyLength();
  const oldSrc = object.content.src;
  answers('second');
  assert.equal(await editQrCodeObject(object), true);
  assert.equal(asked[0].value, 'https://example.org/a');
  assert.equal(asked[0].confirmLabel, 'Apply');
  assert.notEqual(object.content.src, oldSrc);
  assert.deepEqual([object.content.alt, object.content.generatedCode.text], ['QR code: second', 'second']);
  assert.equal(historyLength(), before + 1);
  object.locked = true;
  answers('third');
  assert.equal(await editQrCodeObject(object), false);
  assert.equal(asked.length, 0, 'a locked code is not edited');
});

test('QR code refusals: cancel and blank do nothing; generator missing or failing is reported', async () => {
  const before = historyLength();
  answers(null);
  assert.equal(await createQrCodeObject(), null);
  answers('   ');
  assert.equal(await createQrCodeObject(), null);
  answers('x'.repeat(2332));
  assert.equal(await createQrCodeObject(), null);
  assert.deepEqual(env.toasts().at(-1), ['code length overflow. (18676>18672)', 'error']);
  env.global.VeskaCodeGenerator = { generateQrCode: async () => ({ name: 'x.svg' }) };
  answers('hello');
  await createQrCodeObject();
  assert.deepEqual(env.toasts().at(-1), ['QR code generation returned no image.', 'error']);
  delete env.global.VeskaCodeGenerator;
  answers('hello');
  await createQrCodeObject();
  assert.deepEqual(env.toasts().at(-1), ['QR code generator is unavailable.', 'error']);
  assert.equal(objects().length, 0);
  assert.equal(historyLength(), before);
});

test('the host bridge generator is preferred over the page script', async () => {
  env.global.veskaDesktop = { generateQrCode: async (text) => ({ dataUrl: `data:image/png;base64,${btoa(text)}`, name: '' }) };
  answers('bridge');
  const object = await createQrCodeObject();
  assert.equal(object.content.src, `data:image/png;base64,${btoa('bridge')}`);
  assert.equal(object.content.fileName, 'qr-code.png', 'a nameless answer gets the default file name');
});

test('barcode dialog messages, and a barcode image 420 x 150 centred without rounding', async () => {
  assert.deepEqual(await generateBarcodeForDialog('  ', 'code128'), { error: 'Content required' });
  assert.deepEqual(await generateBarcodeForDialog('12', 'ean13'), { error: 'EAN-13 requires 12 or 13 digits.' });
  assert.deepEqual(await generateBarcodeForDialog('x', 'qr'), { error: 'Unsupported barcode format: qr' });
  env.global.VeskaCodeGenerator = { generateBarcode: async () => { throw new Error(''); } };
  assert.deepEqual(await generateBarcodeForDialog('x', 'code128'), { error: 'Barcode generation failed.' });
  env.global.VeskaCodeGenerator = { generateBarcode: async () => ({}) };
  assert.deepEqual(await generateBarcodeForDialog('x', 'code128'), { error: 'Barcode generator returned no image.' });
  delete env.global.VeskaCodeGenerator;
  assert.deepEqual(await generateBarcodeForDialog('x', 'code128'), { error: 'Barcode generator is unavailable.' });

  env.global.VeskaCodeGenerator = createCodeGenerator();
  state.project.settings.width = 1281;
  const dialogs = [];
  setObjectServices({
    barcodeDialog: async (options) => {
      dialogs.push(options);
      const { result } = await generateBarcodeForDialog('9638507', 'EAN8');
      return { result, text: '9638507', format: 'EAN8' };
    },
  });
  const object = await createBarcodeObject();
  assert.deepEqual([object.width, object.height, object.x, object.y], [420, 150, 430.5, 285]);
  assert.deepEqual(object.content.generatedCode, { kind: 'barcode', text: '9638507', format: 'ean8' });
  assert.deepEqual([object.content.alt, object.content.fileName], ['Barcode: 9638507', 'barcode-ean8.svg']);
  assert.equal(await editBarcodeObject(object), true);
  assert.deepEqual(dialogs[1], { text: '9638507', format: 'ean8', button: 'Apply' });
  setObjectServices({ barcodeDialog: async () => null });
  assert.equal(await createBarcodeObject(), null, 'Escape or the close button answer nothing');
});

test('web frames take http and https addresses only; comments sit near the top-right corner', async () => {
  answers('example.org/page');
  const web = await createWebObject();
  assert.equal(asked[0].title, 'URL');
  assert.equal(web.content.url, 'https://example.org/page');
  answers('ftp://example.org/file');
  assert.equal(await createWebObject(), null);
  assert.deepEqual(env.toasts().at(-1), ['Enter a valid http or https URL.', 'error']);
  answers('javascript:alert(1)');
  assert.equal(await createWebObject(), null);
  answers('http://example.com/');
  assert.equal(await editWebObject(web), true);
  assert.equal(web.content.url, 'http://example.com/');
  assert.equal(objects().length, 1);

  const comment = createComment();
  assert.deepEqual([comment.x, comment.y, comment.width, comment.name], [1216, 32, 32, 'Comment']);
  state.project.settings.width = 72;
  assert.equal(createComment().x, 16);
});
