// Inserting a new object of a type with its per-type options: tables of a size, flowchart kinds,
// shape types, picked media, connectors between the selected objects. Every insert adds the object
// to the active scope, selects it alone, returns to the select tool and makes one history entry.
import { intRange } from '../../model/util.js';
import { TABLE_MAX_COLUMNS, TABLE_MAX_ROWS } from '../../model/tables.js';
import { syncConnectorGeometry } from '../canvas/connectors.js';
import { applyImageIntrinsicGeometry } from '../canvas/image-geometry.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import {
  applyFlowchartKind, centreOnPage, defaultObject, flowchartKind, isShapeType, OBJECT_TYPES, SQUARE_SHAPE_TYPES,
  tableContent,
} from './defaults.js';
import { openFormulaEditor } from './formula-editor.js';
import { loadFormulaRenderer } from '../../formula/render.js';
import {
  activeObjects, commitAndRender, finishInPlaceEdits, nextFrame, objectById, record, selectedIds, setSelection,
} from './scope.js';
import { objectServices } from './services.js';
import { txt } from './texts.js';
import { shapeToolController, updateToolUi } from './tool-state.js';

export const MEDIA_TYPES = Object.freeze(['image', 'video', 'audio']);

const FLOWCHART_SIZES = Object.freeze({
  decision: [220, 220],
  terminator: [300, 130],
  database: [240, 220],
});

// The default record with the options of its type applied (no media, no connector ends).
export function objectWithOptions(type, options = {}) {
  const object = defaultObject(type);
  if (!object) return null;
  const o = record(options);
  if (type === 'table' && (o.rows !== undefined || o.columns !== undefined)) {
    const rows = intRange(o.rows, 1, TABLE_MAX_ROWS, 4);
    const columns = intRange(o.columns, 1, TABLE_MAX_COLUMNS, 4);
    object.content = tableContent(rows, columns);
  } else if (type === 'flowchart' && o.flowType !== undefined) {
    const kind = flowchartKind(o.flowType);
    applyFlowchartKind(object, kind);
    [object.width, object.height] = FLOWCHART_SIZES[kind] || [300, 160];
    centreOnPage(object);
  } else if (type === 'shape' && o.shapeType !== undefined) {
    const kind = isShapeType(o.shapeType) ? o.shapeType : 'rectangle';
    object.content.shapeType = kind;
    if (SQUARE_SHAPE_TYPES.includes(kind)) {
      object.width = 240;
      object.height = 240;
      centreOnPage(object);
    }
  }
  return object;
}

// The first two selected objects that are not connectors become the connector's ends.
function connectSelection(connector, objects) {
  const ends = [...selectedIds()].map((id) => objectById(id, objects)).filter((object) => object && object.type !== 'connector');
  if (ends.length < 2) {
    showToast(txt('chooseStartEnd'));
    return false;
  }
  connector.content.fromId = ends[0].id;
  connector.content.toId = ends[1].id;
  syncConnectorGeometry(connector, [...objects, connector]);
  return true;
}

// Ends a creation: the object (already in the scope) selected alone, the select tool, one
// history entry and a full redraw.
export function finishCreation(object) {
  setSelection([object.id], object.id);
  state.activeTool = 'select';
  shapeToolController.cancel();
  updateToolUi();
  commitAndRender();
  return object;
}

// Adds an object to the active scope and ends the creation.
export function addCreatedObject(object) {
  activeObjects().push(object);
  return finishCreation(object);
}

// Creates an object of a type (options: rows, columns, flowType, shapeType); unknown types and a
// cancelled media pick create nothing and answer null.
export async function createObject(type, options = {}) {
  if (!OBJECT_TYPES.includes(type)) return null;
  // A new formula is rendered at once: its library is loaded first, the first time.
  if (type === 'formula') await loadFormulaRenderer().catch(() => null);
  finishInPlaceEdits();
  const object = objectWithOptions(type, options);
  if (MEDIA_TYPES.includes(type)) {
    const picked = await objectServices.pickMedia(type);
    if (!picked || !picked.dataUrl) return null;
    object.content.src = picked.dataUrl;
    object.content.fileName = picked.name || '';
    if (type === 'image') {
      const intrinsic = await objectServices.readImageIntrinsicSize(picked.dataUrl);
      if (intrinsic) applyImageIntrinsicGeometry(object, intrinsic, {}, state.project);
    }
  }
  if (type === 'connector') connectSelection(object, activeObjects());
  if (type === 'formula') objectServices.fitFormula(object);
  addCreatedObject(object);
  if (MEDIA_TYPES.includes(type)) {
    objectServices.recordJournal('content-import', { kind: type, slideId: state.currentSlideId, objectId: object.id });
  }
  if (type === 'chart') objectServices.openChartEditor(object);
  if (type === 'formula') nextFrame(() => openFormulaEditor(object));
  return object;
}
