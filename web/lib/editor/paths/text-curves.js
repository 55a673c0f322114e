// Text to curves: the glyph outlines come from the host's `convertTextToCurves`; each answered
// layer becomes a closed compound path in place of the text frame.
import { absolutePosition } from '../../model/scene.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { defaultObject } from '../objects/defaults.js';
import { deepCopy, makeId } from '../../model/util.js';
import { activeObjects, setSelection } from '../interaction/selection.js';
import { commitHistory } from '../history.js';
import { bridge, logWarning } from '../host.js';
import { t } from '../i18n.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';

const LINKED = /linked text frame/i;
const num = (value, fallback = 0) => (Number.isFinite(Number(value)) ? Number(value) : fallback);

function linked(object) {
  const c = object.content || {};
  return Boolean(c.prevFrameId || c.nextFrameId || object.prevFrameId || object.nextFrameId);
}

function fail(error) {
  logWarning('[Veska Orvane] Convert text to curves failed:', error);
  showToast(t(LINKED.test(String(error?.message || '')) ? 'unlinkTextBeforeCurves' : 'textToCurvesFailed'), 'error');
  return false;
}

export async function convertSelectedTextToCurves(object) {
  if (!object || object.type !== 'text' || object.locked) return false;
  if (linked(object)) {
    showToast(t('unlinkTextBeforeCurves'), 'error');
    return false;
  }
  runCanvasHooks('edit:finish');
  const host = bridge();
  if (!host || typeof host.convertTextToCurves !== 'function') return fail(new Error('Text to curves is not available.'));
  let answer;
  try {
    const clone = deepCopy(state.project);
    answer = await host.convertTextToCurves(clone, state.currentSlideId, state.activeScope, object.id);
  } catch (error) {
    return fail(error);
  }
  const layers = Array.isArray(answer?.layers) ? answer.layers.filter((layer) => Array.isArray(layer?.subpaths) && layer.subpaths.length) : [];
  const geometry = answer?.geometry || {};
  if (!layers.length) return fail(new Error('No outlines.'));
  const objects = activeObjects();
  const index = objects.indexOf(object);
  if (index < 0) return false;
  const position = absolutePosition(object, objects);
  const groupId = layers.length > 1 ? (object.groupId || makeId('group')) : object.groupId || '';
  const style = object.style || {};
  const made = layers.map((layer, i) => {
    const path = defaultObject('path', { objects });
    Object.assign(path, {
      x: num(geometry.x, position.x) - (position.x - num(object.x)),
      y: num(geometry.y, position.y) - (position.y - num(object.y)),
      width: Math.max(1, num(geometry.width, object.width)),
      height: Math.max(1, num(geometry.height, object.height)),
      rotation: num(geometry.rotation, object.rotation),
      z: num(object.z) + 0.001 * i,
      groupId,
      parentId: object.parentId || '',
      name: layers.length > 1 ? `${object.name} — ${i + 1}` : `${object.name} — Curves`,
    });
    path.content = { pathType: 'compound', closed: true, nodes: [], booleanOperation: '', subpaths: layer.subpaths };
    path.style = {
      ...path.style, fillType: 'color', fill: layer.fill || style.color || '#17202a', borderWidth: 0,
      lineCap: 'round', lineJoin: 'round', blendMode: style.blendMode || 'normal',
      effectShadow: style.effectShadow, blur: style.blur, flipX: geometry.flipX === true, flipY: geometry.flipY === true,
    };
    return path;
  });
  objects.splice(index, 1, ...made);
  objects.slice().sort((a, b) => num(a.z) - num(b.z)).forEach((o, i) => { o.z = i + 1; });
  setSelection(made.map((o) => o.id), made[0].id);
  commitHistory('');
  renderAll();
  showToast(t('textConvertedToCurves'));
  return true;
}
