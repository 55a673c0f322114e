// What the inserts need from other parts of the page, behind one replaceable table: the one-line
// text dialog, the media picker, the natural size of a picture, the code generators, the chart
// editor and the formula fitting. The defaults use the page's own modules; the start-up (or a test)
// replaces any of them with `setObjectServices`.
import { createDialog, createFormField } from '../../ui/dialogs.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { fitFormulaObjectToContent } from '../canvas/formula.js';
import { bridge, editorGlobal, journal } from '../host.js';
import { state } from '../state.js';
import { txt } from './texts.js';
import { readImageSize } from '../media/image-size.js';
import { pickMedia } from '../media/pick.js';

// A one-line text dialog made with the UI kit: resolves to the trimmed text, or null when cancelled.
function kitTextDialog({ title = 'Name', label = 'Name', value = '', confirmLabel = 'Save' } = {}) {
  const doc = editorGlobal().document;
  if (!doc || !doc.body) return Promise.resolve(null);
  return new Promise((resolve) => {
    const field = createFormField({ label, type: 'text', value });
    const dialog = createDialog({
      title,
      applyLabel: confirmLabel,
      cancelLabel: txt('cancel'),
      closeLabel: txt('close'),
      showHeaderClose: true,
      initialFocus: field.control,
      onCancel: () => resolve(null),
      onApply: () => {
        const text = field.control.value.trim();
        if (!text) {
          field.control.focus();
          return false;
        }
        resolve(text);
        return true;
      },
    });
    dialog.body.append(field.field);
    field.control.select?.();
    field.control.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        dialog.apply();
      }
    });
  });
}

// The page's media picker (the editor's `pickMedia`: size limit, notices, recent library):
// { dataUrl, name } of the chosen file, or null.
async function facadeMediaPick(kind) {
  const answer = await pickMedia(kind);
  if (!answer || !answer.dataUrl) return null;
  return { dataUrl: answer.dataUrl, name: answer.fileName || answer.name || '', size: Number(answer.size) || 0 };
}

// The bridge's generator member, else the code generator script's; null when neither exists.
function codeGenerator(name) {
  const host = bridge();
  if (host && typeof host[name] === 'function') return (...args) => host[name](...args);
  const generator = editorGlobal().VeskaCodeGenerator;
  if (generator && typeof generator[name] === 'function') return (...args) => generator[name](...args);
  return null;
}

const defaults = {
  openTextInputDialog: (options) => {
    const provided = canvasHookValue('dialog:textInput', options);
    return provided !== undefined ? provided : kitTextDialog(options);
  },
  pickMedia: facadeMediaPick,
  readImageIntrinsicSize: readImageSize,
  qrGenerator: () => codeGenerator('generateQrCode'),
  barcodeGenerator: () => codeGenerator('generateBarcode'),
  recordJournal: (type, details) => journal()?.record?.(type, details),
  openChartEditor: (object) => runCanvasHooks('chart:openEditor', object),
  fitFormula: (object) => fitFormulaObjectToContent(object, { preserveCenter: true, project: state.project }),
  // The barcode dialog; null for the page's own (codes.js).
  barcodeDialog: null,
};

export const objectServices = { ...defaults };

export function setObjectServices(overrides = {}) {
  for (const [name, fn] of Object.entries(overrides || {})) {
    if (Object.hasOwn(defaults, name)) objectServices[name] = typeof fn === 'function' ? fn : defaults[name];
  }
}

export function resetObjectServices() {
  Object.assign(objectServices, defaults);
}
