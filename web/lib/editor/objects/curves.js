// Converting a text frame to curves. The glyph outlines come from the host's `convertTextToCurves`
// member; the desktop host of this program offers none, so the command reports that the text could
// not be converted. A host that offers it answers { layers: [{ subpaths, fill }], geometry: { x, y,
// width, height, flipX, flipY } } with subpaths in the path model's percent coordinates.
import { normalizePathSubpath } from '../../core/path.js';
import { deepCopy, makeId } from '../../model/util.js';
import { bridge, errorText, logError } from '../host.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import { normalizeZ } from '../arrange/stacking.js';
import { defaultObject } from './defaults.js';
import {
  activeObjects, commitAndRender, finishInPlaceEdits, num, record, selectedObjects, setSelection,
} from './scope.js';
import { txt } from './texts.js';

const FAILURE_LOG = '[Veska Orvane] Convert text to curves failed:';

const isLinked = (object) => Boolean(record(object.content).prevFrameId || record(object.content).nextFrameId);

// The document as the host converts it (a plain copy).
const exportClone = () => deepCopy(state.project);

// The path objects of the host's answer, one per layer, in place of the text.
export function curvesFromAnswer(text, answer) {
  const layers = (Array.isArray(record(answer).layers) ? answer.layers : []).filter((layer) => Array.isArray(record(layer).subpaths));
  if (!layers.length) throw new Error('The text has no outlines.');
  const geometry = record(answer.geometry);
  const style = record(text.style);
  const groupId = text.groupId || (layers.length > 1 ? makeId('group') : '');
  return layers.map((layer, index) => {
    const path = defaultObject('path');
    Object.assign(path, {
      name: layers.length === 1 ? `${text.name} — Curves` : `${text.name} — ${index + 1}`,
      x: num(geometry.x, num(text.x)),
      y: num(geometry.y, num(text.y)),
      width: num(geometry.width, num(text.width)),
      height: num(geometry.height, num(text.height)),
      rotation: num(text.rotation),
      z: num(text.z) + 0.001 * (index + 1),
      groupId,
    });
    path.content = {
      pathType: 'compound', closed: true, nodes: [], booleanOperation: '',
      subpaths: layer.subpaths.map((part) => normalizePathSubpath({ ...record(part), closed: true })),
    };
    Object.assign(path.style, {
      fillType: 'color',
      fill: typeof layer.fill === 'string' && layer.fill ? layer.fill : (style.color || '#17202a'),
      borderWidth: 0,
      lineCap: 'round',
      lineJoin: 'round',
      blendMode: style.blendMode || 'normal',
      effectShadow: style.effectShadow || 'none',
      blur: num(style.blur),
      flipX: geometry.flipX === true,
      flipY: geometry.flipY === true,
    });
    return path;
  });
}

export async function convertSelectedTextToCurves() {
  const objects = activeObjects();
  const selected = selectedObjects(objects);
  const text = selected.length === 1 ? selected[0] : null;
  if (!text || text.type !== 'text' || text.locked) return false;
  if (isLinked(text)) {
    showToast(txt('unlinkTextBeforeCurves'), 'error');
    return false;
  }
  finishInPlaceEdits();
  try {
    const host = bridge();
    if (!host || typeof host.convertTextToCurves !== 'function') throw new Error('Text to curves is not available.');
    const answer = await host.convertTextToCurves({
      project: exportClone(), slideId: state.currentSlideId, scope: state.activeScope, objectId: text.id,
    });
    const paths = curvesFromAnswer(text, answer);
    objects.splice(objects.indexOf(text), 1, ...paths);
    normalizeZ(objects);
    setSelection(paths.map((path) => path.id), paths[0].id);
    commitAndRender();
    showToast(txt('textConvertedToCurves'));
    return true;
  } catch (error) {
    logError(FAILURE_LOG, error);
    const linked = /linked text frame/i.test(errorText(error));
    showToast(txt(linked ? 'unlinkTextBeforeCurves' : 'textToCurvesFailed'), 'error');
    return false;
  }
}
