// The editor commands of object creation and tools, and the members of the public object that
// belong to them.
import { addCanvasHook } from '../canvas/hooks.js';
import { fitSimpleLineObjectToStroke } from '../canvas/outlines.js';
import { scheduleRulerRender } from '../canvas/ruler-view.js';
import { registerCommand } from '../commands.js';
import { setEditorApiMember } from '../public-api.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { createBarcodeObject, createQrCodeObject } from './codes.js';
import { createObject } from './create.js';
import { duplicateSelectedObject } from './duplicate.js';
import { activateInkTool, setInkColor } from './ink.js';
import { installLabelEditing } from './labels.js';
import { record } from './scope.js';
import {
  activatePathTool, activatePrimitiveDrawingTool, DRAWING_TOOLS, PATH_TOOLS, selectTool, workspaceAllowsTool,
} from './tool-state.js';
import { createComment, createWebObject, editWebObject } from './web-comment.js';

// `tool` and `insert`: select, arm a drawing or path tool, or insert an object of the type at once.
export async function runToolCommand(type, options, { checkWorkspace = true, allowSelect = true } = {}) {
  if (checkWorkspace && !workspaceAllowsTool(type)) return false;
  if (type === 'select' && allowSelect) selectTool();
  else if (DRAWING_TOOLS.includes(type)) activatePrimitiveDrawingTool(type, record(options));
  else if (PATH_TOOLS.includes(type)) activatePathTool(type);
  else {
    await createObject(type, record(options));
    scheduleRulerRender();
  }
  notifyRibbonState();
  return true;
}

let geometryHooked = false;

export function registerObjectCommands() {
  if (!geometryHooked) {
    geometryHooked = true;
    // A line's box follows a changed line width (panel and ribbon).
    addCanvasHook('object:refitGeometry', (object) => fitSimpleLineObjectToStroke(object));
    // The property panel's Edit button of a web object.
    addCanvasHook('web:edit', (object) => { editWebObject(object); });
  }
  registerCommand('ink-tool', ({ value }) => {
    const done = activateInkTool(value);
    notifyRibbonState();
    return done;
  });
  registerCommand('ink-color', ({ value }) => setInkColor(value));
  registerCommand('duplicate', () => {
    duplicateSelectedObject();
    return true;
  });
  registerCommand('qr-code', async () => Boolean(await createQrCodeObject()));
  registerCommand('barcode', async () => Boolean(await createBarcodeObject()));
  registerCommand('comment-add', () => Boolean(createComment()));
  registerCommand('web-page', async () => Boolean(await createWebObject()));
  registerCommand('tool', ({ type, options }) => runToolCommand(typeof type === 'string' && type ? type : 'select', options));
  registerCommand('insert', ({ type, options }) => {
    if (typeof type !== 'string' || !type) return false;
    return runToolCommand(type, options, { checkWorkspace: false, allowSelect: false });
  });
  setEditorApiMember('createQrCode', () => createQrCodeObject());
  setEditorApiMember('createBarcode', () => createBarcodeObject());
  setEditorApiMember('toolAllowed', (type) => workspaceAllowsTool(type));
  installLabelEditing();
}
