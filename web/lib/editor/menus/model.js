// What the object quick toolbar and the object context menu show for a selection (no DOM).
export const CONTEXT_MENU_GROUPS = Object.freeze([
  [['cut', 'Cut'], ['copy', 'Copy'], ['paste', 'Paste'], ['pasteInPlace', 'Paste in Place'], ['duplicate', 'Duplicate'],
    ['duplicateInPlace', 'Duplicate in Place'], ['rename', 'Rename'], ['selectSameType', 'Select Same Type'], ['selectBehind', 'Select behind…'], ['isolate', 'Isolate']],
  [['copyStyle', 'Copy Style'], ['pasteStyle', 'Paste Style'], ['resetTransform', 'Reset Transform'], ['releaseMasterOverride', 'Release Master Override'],
    ['convertTextToCurves', 'Convert to Curves'], ['cropImage', 'Crop Image'], ['imageAdjustments', 'Image Adjustments'], ['replaceMedia', 'Replace Media'],
    ['editShapeText', 'Edit text'], ['editPathNodes', 'Edit nodes'], ['deleteTable', 'Delete Table']],
  [['pathBooleanUnion', 'Union'], ['pathBooleanSubtract', 'Subtract'], ['pathBooleanIntersect', 'Intersect'], ['pathBooleanExclude', 'Exclude']],
  [['front', 'Bring to front'], ['forward', 'Bring Forward'], ['backward', 'Send Backward'], ['back', 'Send to back']],
  [['group', 'Group'], ['ungroup', 'Ungroup']],
  [['delete', 'Delete']],
  [['lock', 'Lock object'], ['visibility', 'Hide object']],
]);
export const BOOLEAN_GROUP = 2;
export const CONTEXT_ACTION_KEYS = Object.freeze({
  cut: 'cut', copy: 'copy', paste: 'paste', pasteInPlace: 'pasteInPlace', duplicate: 'duplicate', duplicateInPlace: 'duplicateInPlace',
  rename: 'rename', selectSameType: 'selectSameType', selectBehind: 'selectBehind', isolate: 'isolate', copyStyle: 'copyStyle', pasteStyle: 'pasteStyle',
  resetTransform: 'resetTransform', releaseMasterOverride: 'releaseMasterOverride', convertTextToCurves: 'convertTextToCurves', cropImage: 'cropImage',
  imageAdjustments: 'imageAdjustments', replaceMedia: 'replaceMedia', editShapeText: 'editText', editPathNodes: 'editPathNodes', deleteTable: 'deleteTable',
  pathBooleanUnion: 'union', pathBooleanSubtract: 'subtract', pathBooleanIntersect: 'intersect', pathBooleanExclude: 'exclude',
  front: 'bringToFront', forward: 'bringForward', backward: 'sendBackward', back: 'sendToBack', group: 'group', ungroup: 'ungroup', delete: 'delete',
});

const isPicture = (o) => o.type === 'image';
const isGenerated = (o, kind) => Boolean(o.content && (o.content.generatedCode?.kind === kind || o.content.codeType === kind || o.content.generator === kind
  || (kind === 'qr' && o.content.qr) || (kind === 'barcode' && o.content.barcode)));

// Item states of the object menu: {action: {hidden, disabled}}, and the two labels.
// `context`: {underPointer, canIsolate, commandState, stacking, booleanAllowed, styleCopied, clipboardEmpty};
// `stacking` ({front, back}) disables the moves that would leave the stacking order as it is;
// `canSelectSameType` and `canResetTransform` false disable those items.
export function contextMenuState(selected, context = {}) {
  const list = (Array.isArray(selected) ? selected : []).filter(Boolean);
  const single = list.length === 1 ? list[0] : null;
  const items = {};
  for (const group of CONTEXT_MENU_GROUPS) for (const [action] of group) items[action] = { hidden: false, disabled: false };
  const hide = (action, condition) => { items[action].hidden = Boolean(condition); };
  hide('isolate', !context.canIsolate);
  hide('selectBehind', !(Number(context.underPointer) >= 2));
  const commands = context.commandState?.commands || {};
  for (const action of ['group', 'ungroup', 'front', 'forward', 'backward', 'back']) {
    const name = { front: 'bringToFront', forward: 'bringForward', backward: 'sendBackward', back: 'sendToBack' }[action] || action;
    const entry = commands[name] || commands[action];
    if (entry) {
      items[action].disabled = Boolean(entry.disabled);
      items[action].hidden = Boolean(entry.hidden);
    }
  }
  if (context.stacking) {
    for (const action of ['front', 'forward']) items[action].disabled ||= !context.stacking.front;
    for (const action of ['back', 'backward']) items[action].disabled ||= !context.stacking.back;
  }
  items.selectSameType.disabled = context.canSelectSameType === false;
  items.resetTransform.disabled = context.canResetTransform === false;
  hide('rename', !single);
  hide('copyStyle', !single);
  hide('deleteTable', !(single && single.type === 'table'));
  hide('convertTextToCurves', !(single && single.type === 'text' && !single.locked));
  hide('releaseMasterOverride', !(single && single.masterOverrideOf));
  for (const action of ['pathBooleanUnion', 'pathBooleanSubtract', 'pathBooleanIntersect', 'pathBooleanExclude']) hide(action, !context.booleanAllowed);
  items.pasteStyle.disabled = !context.styleCopied;
  items.paste.disabled = Boolean(context.clipboardEmpty);
  items.pasteInPlace.disabled = Boolean(context.clipboardEmpty);
  hide('cropImage', !(single && isPicture(single)));
  hide('imageAdjustments', !(single && isPicture(single) && !single.locked));
  hide('replaceMedia', !(single && ['image', 'video', 'audio'].includes(single.type)));
  hide('editShapeText', !(single && single.type === 'shape' && !single.locked));
  hide('editPathNodes', !(single && ['shape', 'path'].includes(single.type) && !single.locked));
  const allLocked = list.length > 0 && list.every((o) => o.locked === true);
  const allHidden = list.length > 0 && list.every((o) => o.visible === false);
  return {
    items,
    booleanGroupHidden: !context.booleanAllowed,
    lockLabel: allLocked ? 'Unlock object' : 'Lock object',
    lockKey: allLocked ? 'unlockObject' : 'lockObject',
    visibilityLabel: allHidden ? 'Show object' : 'Hide object',
    visibilityKey: allHidden ? 'showObject' : 'hideObject',
  };
}

// The quick toolbar's actions for one object, in order.
export function quickToolbarActions(object, { isQr = isGenerated(object, 'qr'), isBarcode = isGenerated(object, 'barcode') } = {}) {
  if (!object) return [];
  const unlocked = !object.locked;
  const out = [];
  const add = (id, icon, titleKey, fallback) => out.push({ id, icon, titleKey, fallback });
  if (unlocked) {
    if (object.type === 'text') add('editText', 'square-dashed-text', 'editText', 'Edit text');
    else if (object.type === 'path') add('editPath', 'pencil-ruler', 'editPathNodes', 'Edit nodes');
    else if (object.type === 'image' && isQr) add('editQr', 'qr-code', 'editQrCode', 'Edit QR code');
    else if (object.type === 'image' && isBarcode) add('editBarcode', 'scan-barcode', 'editBarcode', 'Edit barcode');
    else if (object.type === 'image') {
      add('crop', 'crop', 'cropImage', 'Crop Image');
      add('imageAdjustments', 'sliders-horizontal', 'imageAdjustments', 'Image Adjustments');
    } else if (object.type === 'formula') add('editFormula', 'sigma', 'editFormula', 'Edit formula');
    else if (object.type === 'chart') add('editChart', 'chart-column', 'editChart', 'Edit chart');
    else if (object.type === 'comment') add('editComment', 'message-square', 'editComment', 'Edit comment');
    else if (object.type === 'web') add('editWeb', 'globe', 'webPage', 'URL');
  }
  add('duplicate', 'copy', 'duplicate', 'Duplicate');
  add('styles', 'paint-roller', 'stylePresets', 'Style presets');
  if (object.locked) add('lock', 'lock', 'unlockObject', 'Unlock object');
  else add('lock', 'lock-open', 'lockObject', 'Lock object');
  add('more', 'ellipsis', 'more', 'More...');
  return out;
}

// Where the toolbar sits, in slide units. `object`: {left, top, width, height}; `slide`: {width, height}.
export function quickToolbarGeometry({ count, zoom, box, slide, rotationHandleOnTop = false }) {
  const inv = 1 / Math.max(0.01, Number(zoom) || 1);
  const width = Math.max(44, 34 * count + 10) * inv;
  const height = 34 * inv;
  const edge = 4 * inv;
  const gap = 8 * inv;
  const left = Math.min(Math.max(box.left + box.width / 2 - width / 2, 4 * inv), Math.max(4 * inv, slide.width - width));
  const bottom = box.top + box.height;
  const above = bottom + gap + height > slide.height - edge;
  const clearance = above && rotationHandleOnTop ? 40 * inv : 0;
  const top = above ? Math.max(edge, box.top - gap - height - clearance) : Math.max(edge, bottom + gap);
  return { left, top, width, height, above, scale: inv };
}

// Tidies separators: one shows only between visible items, never at an end or next to another.
export function tidySeparators(entries) {
  const visible = entries.map((e) => !e.separator && !e.hidden);
  return entries.map((entry, i) => {
    if (!entry.separator) return entry;
    if (entry.forceHidden) return { ...entry, hidden: true };
    const before = visible.slice(0, i).some(Boolean);
    const after = visible.slice(i + 1).some(Boolean);
    // Only the last separator of a run of separators stays.
    let next = i + 1;
    while (next < entries.length && entries[next].hidden && !entries[next].separator) next += 1;
    const followedBySeparator = next < entries.length && entries[next].separator && !entries[next].forceHidden;
    return { ...entry, hidden: !(before && after) || followedBySeparator };
  });
}
