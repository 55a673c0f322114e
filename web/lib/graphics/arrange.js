// Stacking order, groups and what a selection allows.
import { canonicalGraphicType, OBJECT_COMMANDS } from './vocab.js';

export function zValue(object, zKey = 'z') {
  if (!object) return 0;
  const key = zKey || 'z';
  const read = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : (typeof v === 'string' && v.trim() !== '' && Number.isFinite(Number(v)) ? Number(v) : null));
  const own = read(object[key]);
  if (own !== null) return own;
  const other = read(object[key === 'z' ? 'zIndex' : 'z']);
  return other !== null ? other : 0;
}

export function applyZ(object, value, zKey = 'z') {
  if (!object) return object;
  const key = zKey || 'z';
  object[key] = value;
  const other = key === 'z' ? 'zIndex' : 'z';
  if (other !== key && Object.prototype.hasOwnProperty.call(object, other)) object[other] = value;
  return object;
}

function idSet(selectedIds) {
  if (selectedIds instanceof Set) return selectedIds;
  return new Set(Array.isArray(selectedIds) ? selectedIds : []);
}

export function arrangeZ(items, selectedIds, command = 'forward', options = {}) {
  const zKey = (options && options.zKey) || 'z';
  const list = (Array.isArray(items) ? items : []).filter(Boolean)
    .map((item, index) => ({ item, index }))
    .sort((a, b) => (zValue(a.item, zKey) - zValue(b.item, zKey)) || (a.index - b.index))
    .map((e) => e.item);
  const selected = idSet(selectedIds);
  if (!selected.size) return list;
  const isSel = (item) => selected.has(item.id);
  let order = list;
  if (command === 'front') order = [...list.filter((i) => !isSel(i)), ...list.filter(isSel)];
  else if (command === 'back') order = [...list.filter(isSel), ...list.filter((i) => !isSel(i))];
  else if (command === 'forward') {
    order = list.slice();
    for (let i = order.length - 2; i >= 0; i -= 1) {
      if (isSel(order[i]) && !isSel(order[i + 1])) [order[i], order[i + 1]] = [order[i + 1], order[i]];
    }
  } else if (command === 'backward') {
    order = list.slice();
    for (let i = 1; i < order.length; i += 1) {
      if (isSel(order[i]) && !isSel(order[i - 1])) [order[i], order[i - 1]] = [order[i - 1], order[i]];
    }
  }
  order.forEach((item, i) => applyZ(item, i + 1, zKey));
  return order;
}

export function groupObjects(items, selectedIds, groupId) {
  const selected = idSet(selectedIds);
  if (selected.size < 2) return '';
  const id = typeof groupId === 'string' && groupId ? groupId : `group-${Date.now().toString(36)}`;
  for (const item of Array.isArray(items) ? items : []) {
    if (item && selected.has(item.id)) item.groupId = id;
  }
  return id;
}

export function ungroupObjects(items, selectedIds) {
  const selected = idSet(selectedIds);
  let count = 0;
  for (const item of Array.isArray(items) ? items : []) {
    if (item && selected.has(item.id) && item.groupId) { item.groupId = ''; count += 1; }
  }
  return count;
}

function hasGroup(object) {
  return Boolean(object && (object.groupId || (object.dataset && object.dataset.docGroupId)));
}

export function objectCommandState(objects) {
  const list = (Array.isArray(objects) ? objects : []).filter(Boolean);
  const count = list.length;
  const grouped = list.some(hasGroup);
  const commands = {};
  for (const name of OBJECT_COMMANDS) {
    let disabled = count === 0;
    if (name === 'group') disabled = count < 2;
    if (name === 'ungroup') disabled = !grouped;
    commands[name] = { disabled };
  }
  return { count, hasGroup: grouped, commands };
}

const FILL_TYPES = ['shape', 'text'];
const LINE_TYPES = ['shape', 'line', 'arrow', 'connector', 'image', 'text'];
const EFFECT_TYPES = [...LINE_TYPES, 'chart', 'table'];
const CORNER_TYPES = ['shape', 'image', 'chart', 'table'];

export function selectionCapabilities(objects) {
  const list = (Array.isArray(objects) ? objects : []).filter(Boolean);
  const typeOf = (o) => canonicalGraphicType(o.type) || String(o.type ?? '');
  const types = [...new Set(list.map(typeOf))];
  const count = list.length;
  const allUnlocked = count > 0 && list.every((o) => o.locked !== true);
  const allGraphics = count > 0 && list.every((o) => canonicalGraphicType(o.type) !== null);
  const noConnector = !types.includes('connector');
  const every = (allowed) => count > 0 && types.every((t) => allowed.includes(t));
  return {
    count,
    single: count === 1,
    mixed: types.length > 1,
    types,
    allUnlocked,
    allGraphics,
    canMove: allUnlocked,
    canResize: allUnlocked && allGraphics && noConnector,
    canRotate: allUnlocked && allGraphics && noConnector,
    canGroup: allUnlocked && count > 1,
    canUngroup: list.some((o) => Boolean(o.groupId)),
    canCrop: count === 1 && allUnlocked && types[0] === 'image',
    canFormatFill: allUnlocked && every(FILL_TYPES),
    canFormatLine: allUnlocked && every(LINE_TYPES),
    canFormatShadow: allUnlocked && every(EFFECT_TYPES),
    canFormatEffects: allUnlocked && every(EFFECT_TYPES),
    canFormatCorners: allUnlocked && every(CORNER_TYPES),
  };
}
