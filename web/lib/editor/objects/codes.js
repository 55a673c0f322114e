// QR codes and barcodes: a dialog asks for the content, the code generator (the bridge's member, else
// the code generator script) draws it, and the picture becomes an image object that remembers what
// it encodes (`content.generatedCode`), so that it can be edited again.
import { createDialog, createFormField } from '../../ui/dialogs.js';
import { h } from '../../ui/dom.js';
import { editorGlobal, errorText } from '../host.js';
import { showToast } from '../toast.js';
import { addCreatedObject } from './create.js';
import { defaultObject } from './defaults.js';
import { commitAndRender, pageSize, record } from './scope.js';
import { objectServices } from './services.js';
import { txt } from './texts.js';

export const BARCODE_FORMAT_CHOICES = Object.freeze([
  { value: 'code128', label: 'Code 128' },
  { value: 'code39', label: 'Code 39' },
  { value: 'ean13', label: 'EAN-13' },
  { value: 'ean8', label: 'EAN-8' },
  { value: 'upca', label: 'UPC-A' },
  { value: 'itf14', label: 'ITF-14' },
]);

const QR_UNAVAILABLE = 'QR code generator is unavailable.';
const QR_NO_IMAGE = 'QR code generation returned no image.';
const BARCODE_UNAVAILABLE = 'Barcode generator is unavailable.';
const BARCODE_NO_IMAGE = 'Barcode generator returned no image.';

export const generatedCode = (object) => record(record(object && object.content).generatedCode);
export const isQrImage = (object) => Boolean(object) && object.type === 'image' && generatedCode(object).kind === 'qr';
export const isBarcodeImage = (object) => Boolean(object) && object.type === 'image' && generatedCode(object).kind === 'barcode';

// --- QR codes ----------------------------------------------------------------------------------

async function generateQr(text) {
  const generate = objectServices.qrGenerator();
  if (!generate) return { unavailable: true };
  const result = await generate(text);
  if (!result || !result.dataUrl) throw new Error(QR_NO_IMAGE);
  return { result };
}

function applyQr(object, text, result) {
  object.content.src = result.dataUrl;
  object.content.fileName = result.name || 'qr-code.png';
  object.content.alt = `QR code: ${text}`;
  object.content.generatedCode = { kind: 'qr', text };
}

function askQrText(value, confirmLabel) {
  return objectServices.openTextInputDialog({ title: 'QR Code', label: 'Content', value, confirmLabel });
}

export async function createQrCodeObject() {
  const text = String((await askQrText('https://', 'Insert')) ?? '').trim();
  if (!text) return null;
  try {
    const { unavailable, result } = await generateQr(text);
    if (unavailable) {
      showToast(QR_UNAVAILABLE, 'error');
      return null;
    }
    const object = defaultObject('image');
    Object.assign(object, { name: 'QR Code', width: 260, height: 260, lockAspectRatio: true });
    const page = pageSize();
    object.x = Math.round((page.width - 260) / 2);
    object.y = Math.round((page.height - 260) / 2);
    applyQr(object, text, result);
    object.style.objectFit = 'contain';
    addCreatedObject(object);
    showToast('QR code added.');
    return object;
  } catch (error) {
    showToast(errorText(error) || 'Could not generate QR code.', 'error');
    return null;
  }
}

export async function editQrCodeObject(object) {
  if (!isQrImage(object) || object.locked) return false;
  const text = String((await askQrText(generatedCode(object).text || '', txt('apply'))) ?? '').trim();
  if (!text) return false;
  try {
    const { unavailable, result } = await generateQr(text);
    if (unavailable) {
      showToast(QR_UNAVAILABLE, 'error');
      return false;
    }
    applyQr(object, text, result);
    commitAndRender();
    return true;
  } catch (error) {
    showToast(errorText(error) || 'Could not update QR code.', 'error');
    return false;
  }
}

// --- Barcodes ----------------------------------------------------------------------------------

// The generator's record for a text and format, or the message the dialog shows.
export async function generateBarcodeForDialog(text, format) {
  if (!String(text ?? '').trim()) return { error: `${txt('content')} required` };
  const generate = objectServices.barcodeGenerator();
  if (!generate) return { error: BARCODE_UNAVAILABLE };
  try {
    const result = await generate(text, format);
    if (!result || !result.dataUrl) return { error: BARCODE_NO_IMAGE };
    return { result };
  } catch (error) {
    return { error: errorText(error) || 'Barcode generation failed.' };
  }
}

// The barcode dialog: resolves to { result, text, format } once a barcode was generated, or null
// (Escape, Cancel, the close button). Errors stay in the dialog, which stays open.
export function openBarcodeDialog(options = {}) {
  const o = record(options);
  const doc = editorGlobal().document;
  if (!doc || !doc.body) return Promise.resolve(null);
  return new Promise((resolve) => {
    const textField = createFormField({ label: txt('content'), type: 'text', value: o.text ?? '1234567890' });
    const formatField = createFormField({
      label: 'Format', type: 'select', options: BARCODE_FORMAT_CHOICES, value: o.format || 'code128',
    });
    formatField.control.dataset.barcodeFormat = '1';
    const message = h('p', { class: 'veska-ui-field-error barcode-dialog-error', role: 'alert' });
    message.hidden = true;
    createDialog({
      title: o.title || txt('barcode'),
      applyLabel: o.button || txt('insert'),
      cancelLabel: txt('cancel'),
      closeLabel: txt('close'),
      showHeaderClose: true,
      cardClass: 'barcode-dialog',
      initialFocus: textField.control,
      onCancel: () => resolve(null),
      onApply: async (dialog) => {
        const text = textField.control.value;
        const format = formatField.control.value || 'code128';
        const answer = await generateBarcodeForDialog(text, format);
        if (answer.error) {
          message.textContent = answer.error;
          message.hidden = false;
          dialog.body.querySelector('input')?.focus?.();
          return false;
        }
        resolve({ result: answer.result, text, format });
        return true;
      },
    }).body.append(textField.field, formatField.field, message);
  });
}

function applyBarcode(object, answer) {
  object.content.src = answer.result.dataUrl;
  object.content.fileName = answer.result.name || 'barcode.png';
  object.content.alt = `Barcode: ${answer.text}`;
  object.content.generatedCode = { kind: 'barcode', text: answer.text, format: answer.result.format || answer.format };
}

const barcodeDialog = (options) => (objectServices.barcodeDialog || openBarcodeDialog)(options);

export async function createBarcodeObject() {
  const answer = await barcodeDialog({});
  if (!answer) return null;
  const object = defaultObject('image');
  const page = pageSize();
  Object.assign(object, { width: 420, height: 150, x: (page.width - 420) / 2, y: (page.height - 150) / 2 });
  applyBarcode(object, answer);
  return addCreatedObject(object);
}

export async function editBarcodeObject(object) {
  if (!isBarcodeImage(object) || object.locked) return false;
  const code = generatedCode(object);
  const answer = await barcodeDialog({ text: code.text || '', format: code.format || 'code128', button: txt('apply') });
  if (!answer) return false;
  applyBarcode(object, answer);
  commitAndRender();
  return true;
}
