// Object fill and line from the ribbon, on the selected unlocked objects of the types that have them.
import { normalizeHexColor } from '../../model/colors.js';
import { isPlainObject } from '../../model/util.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { activeObjects, selectedObjects } from '../interaction/selection.js';
import { noteObjectsWritten } from '../written.js';
import { finish } from './finish.js';

const FILL_TYPES = new Set(['shape', 'path', 'flowchart']);
const BACKGROUND_TYPES = new Set(['table', 'chart']);
const LINE_OWNERS = new Set(['shape', 'path', 'flowchart', 'line', 'connector', 'image', 'table', 'chart']);
const LINES = new Set(['line', 'connector']);
const HEX = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i;

const editable = (types) => noteObjectsWritten(selectedObjects(activeObjects()).filter((object) => types.has(object.type) && !object.locked));
const styleOf = (object) => {
  object.style = isPlainObject(object.style) ? object.style : {};
  return object.style;
};


export function applyRibbonObjectColor(kind, value) {
  let changed = 0;
  if (kind === 'fill') {
    for (const object of editable(FILL_TYPES)) {
      const style = styleOf(object);
      if (value === 'transparent') {
        style.fillType = 'none';
        style.fill = 'transparent';
      } else {
        style.fillType = 'color';
        style.fill = HEX.test(String(value)) ? normalizeHexColor(value) : (style.fill && style.fill !== 'transparent' ? style.fill : '#e8eef2');
      }
      changed += 1;
    }
    for (const object of editable(BACKGROUND_TYPES)) {
      styleOf(object).background = normalizeHexColor(value, '#ffffff');
      changed += 1;
    }
  } else if (kind === 'line') {
    for (const object of editable(LINE_OWNERS)) {
      const key = LINES.has(object.type) ? 'color' : 'borderColor';
      styleOf(object)[key] = normalizeHexColor(value, '#667085');
      changed += 1;
    }
  }
  return finish(changed);
}

export function applyRibbonObjectLineProperty(kind, value) {
  let changed = 0;
  for (const object of editable(LINE_OWNERS)) {
    const style = styleOf(object);
    const line = LINES.has(object.type);
    if (kind === 'width') {
      const n = Number(value);
      const width = Math.min(40, Math.max(0, Number.isFinite(n) ? n : (line ? 3 : 1)));
      if (line) {
        style.lineWidth = Math.max(1, width);
        runCanvasHooks('object:refitGeometry', object);
      } else {
        style.borderWidth = width;
      }
    } else if (kind === 'style') {
      style.lineStyle = ['solid', 'dashed', 'dotted'].includes(value) ? value : 'solid';
    } else {
      continue;
    }
    changed += 1;
  }
  return finish(changed);
}

export function applyRibbonObjectTransparentFill() {
  return applyRibbonObjectColor('fill', 'transparent');
}
