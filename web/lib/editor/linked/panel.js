// The "Text flow" section of the property panel for a selected text frame: its place in the chain,
// the overset notice, and linking to or unlinking from other frames.
import { t, tf } from '../i18n.js';
import { els, state } from '../state.js';
import { activeObjects, selectedObject } from '../interaction/selection.js';
import { record, linkedChain, dtpTextInfo } from './layout.js';
import { dtpFrameCandidates, dtpFrameLabel, linkTextFrames, unlinkNextFrame, unlinkPreviousFrame } from './frames.js';

const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const text = (key, fallback) => { const v = t(key); return v && v !== key ? v : fallback; };

export function dtpTextFlowPropertiesHtml(object) {
  if (!object || object.type !== 'text' || record(object.content).textPathTargetId) return '';
  const frames = linkedChain(object);
  const c = record(object.content);
  const parts = [`<h3 class="property-section-title">${esc(text('textFlow', 'Text flow'))}</h3>`];
  if (frames.length >= 2) {
    const index = frames.findIndex((e) => e.object.id === object.id) + 1;
    const position = tf('linkedTextFramePosition', { current: index, total: frames.length });
    parts.push(`<p class="property-readonly dtp-text-flow-position">${esc(position && position !== 'linkedTextFramePosition' ? position : `Linked frame ${index} of ${frames.length}`)}</p>`);
    const last = frames[frames.length - 1];
    if (dtpTextInfo(last.object) && dtpTextInfo(last.object).overset) parts.push(`<p class="property-hint dtp-text-flow-overset">${esc(text('oversetText', 'Overset text'))}</p>`);
  }
  const candidates = dtpFrameCandidates(object);
  const options = [`<option value="">${esc(text('selectTextFrame', 'Select a text frame…'))}</option>`]
    .concat(candidates.map((e) => `<option value="${esc(e.object.id)}">${esc(dtpFrameLabel(e))}</option>`));
  parts.push(`<label class="property-field"><span>${esc(text('nextTextFrame', 'Next text frame'))}</span><select data-dtp-link-target>${options.join('')}</select></label>`);
  parts.push(`<div class="property-row"><button type="button" class="property-button" data-dtp-link-frame${candidates.length ? '' : ' disabled'}>${esc(text('linkTextFrame', 'Link text frame'))}</button>`);
  if (c.nextFrameId) parts.push(`<button type="button" class="property-button" data-dtp-unlink-next>${esc(text('unlinkNextFrame', 'Unlink next frame'))}</button>`);
  if (c.prevFrameId) parts.push(`<button type="button" class="property-button" data-dtp-unlink-prev>${esc(text('unlinkPreviousFrame', 'Unlink previous frame'))}</button>`);
  parts.push('</div>');
  return parts.join('');
}

function onClick(event) {
  const object = selectedObject(activeObjects());
  const target = event.target;
  if (!object || !target || !target.closest) return;
  const section = target.closest('.dtp-text-flow-section');
  if (target.closest('[data-dtp-link-frame]')) {
    const select = section.querySelector('[data-dtp-link-target]');
    if (select && select.value) linkTextFrames(object.id, select.value);
  } else if (target.closest('[data-dtp-unlink-next]')) unlinkNextFrame(object);
  else if (target.closest('[data-dtp-unlink-prev]')) unlinkPreviousFrame(object);
}

export function renderTextFlowSection() {
  const host = els.dynamicObjectProperties;
  if (!host) return;
  for (const old of host.querySelectorAll('.dtp-text-flow-section')) old.remove();
  const ids = state.selectedObjectIds instanceof Set ? state.selectedObjectIds.size : (state.selectedObjectIds || []).length;
  if (ids !== 1) return;
  const object = selectedObject(activeObjects());
  const html = dtpTextFlowPropertiesHtml(object);
  if (!html) return;
  const section = host.ownerDocument.createElement('section');
  section.className = 'property-section dtp-text-flow-section';
  section.innerHTML = html;
  section.addEventListener('click', onClick);
  section.addEventListener('change', (event) => event.stopPropagation());
  section.addEventListener('input', (event) => event.stopPropagation());
  host.appendChild(section);
}
