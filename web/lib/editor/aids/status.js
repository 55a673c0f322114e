// The project status badge of the status bar and the project status dialog, with the repair of
// missing media.
import { humanBytes, missingMediaContexts, missingMediaCount as countMissingMedia } from '../../accessibility/index.js';
import { readableKey } from '../../i18n/text.js';
import { defaultMasterPage, masterPageById } from '../../model/scene.js';
import { commitHistory } from '../history.js';
import { t, tf } from '../i18n.js';
import { pickMedia } from '../media/pick.js';
import { renderAll } from '../render.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { projectValidationReport } from './preflight.js';
import { setNodeText } from '../canvas/dom.js';

const ICONS = { image: 'image', video: 'video', audio: 'audio-lines' };

const missingMedia = () => missingMediaContexts(state.project, t);

// The count of missing media, read again only when the document or its history entry changed:
// media come and go only through edits that are recorded in the history.
let counted = { project: null, entry: null, missing: 0 };

function missingMediaCount() {
  const entry = state.history[state.historyIndex] ?? null;
  if (counted.project !== state.project || counted.entry !== entry || entry === null) {
    counted = { project: state.project, entry, missing: countMissingMedia(state.project) };
  }
  return counted.missing;
}

export function renderProjectStatusBadge() {
  const label = els.projectStatusLabel;
  const button = els.projectStatusButton;
  if (!state.project) return;
  const slides = Array.isArray(state.project.slides) ? state.project.slides.length : 0;
  const missing = missingMediaCount();
  if (label) {
    if (label.hasAttribute('data-i18n')) label.removeAttribute('data-i18n');
    setNodeText(label, missing ? tf('projectStatusBadgeMissing', { slides, missing }) : tf('projectStatusBadge', { slides }));
  }
  if (button) {
    if (button.classList.contains('has-warning') !== missing > 0) button.classList.toggle('has-warning', missing > 0);
    if (button.hidden !== (missing === 0)) button.hidden = missing === 0;
    if (button.classList.contains('hidden') !== (missing === 0)) button.classList.toggle('hidden', missing === 0);
  }
}

function figure(doc, labelText, value, mark = '') {
  const item = doc.createElement('div');
  item.className = `project-status-figure${mark ? ` ${mark}` : ''}`;
  const strong = doc.createElement('strong');
  strong.textContent = String(value);
  const span = doc.createElement('span');
  span.textContent = labelText;
  item.append(strong, span);
  return item;
}

function renderProjectStatusDialog() {
  const doc = els.projectStatusDialog?.ownerDocument;
  if (!doc) return;
  const report = projectValidationReport();
  const summary = els.projectStatusSummary;
  if (summary) {
    summary.className = 'project-status-summary';
    summary.replaceChildren(
      figure(doc, t('slides'), report.stats.slides),
      figure(doc, t('objects'), report.stats.objects),
      figure(doc, t('embeddedAssets'), report.stats.embeddedMediaCount),
      figure(doc, t('embeddedAssetSize'), humanBytes(report.stats.embeddedMediaBytes)),
      figure(doc, t('validationErrors'), report.errors, report.errors ? 'error' : ''),
      figure(doc, t('validationWarnings'), report.warnings, report.warnings ? 'warning' : ''),
    );
  }
  const contexts = missingMedia();
  const refs = contexts.map((context) => ({
    scope: context.scope,
    masterPageId: context.masterPageId,
    slideId: context.slideId,
    objectId: String(context.object.id ?? ''),
    type: String(context.object.type ?? ''),
  }));
  els.projectStatusDialog.dataset.missingAssets = JSON.stringify(refs);
  const list = els.missingAssetsList;
  if (list) {
    list.className = 'missing-assets-list';
    list.replaceChildren(...contexts.map((context, index) => {
      const row = doc.createElement('div');
      row.className = 'missing-asset-row';
      const icon = doc.createElement('span');
      icon.className = 'missing-asset-icon';
      icon.setAttribute('data-lucide', ICONS[context.object.type] || 'file');
      const text = doc.createElement('div');
      text.className = 'missing-asset-text';
      const name = doc.createElement('strong');
      name.textContent = String(context.object.name || readableKey(context.object.type || ''));
      const place = doc.createElement('small');
      place.textContent = `${context.placeName || t('master')} · ${readableKey(String(context.object.type || ''))}`;
      text.append(name, place);
      const button = doc.createElement('button');
      button.type = 'button';
      button.className = 'btn';
      button.dataset.repairAsset = String(index);
      button.textContent = t('locateFile');
      row.append(icon, text, button);
      return row;
    }));
    list.hidden = contexts.length === 0;
  }
  if (els.missingAssetsEmpty) {
    els.missingAssetsEmpty.textContent = t('noMissingAssets');
    els.missingAssetsEmpty.hidden = contexts.length > 0;
  }
  doc.defaultView?.VeskaIcons?.hydrate?.(list);
}

export function openProjectStatusDialog() {
  const dialog = els.projectStatusDialog;
  if (!dialog || !state.project) return false;
  renderProjectStatusDialog();
  dialog.hidden = false;
  dialog.classList.remove('hidden');
  els.doneProjectStatusButton?.focus?.();
  return true;
}

export function closeProjectStatusDialog() {
  const dialog = els.projectStatusDialog;
  if (!dialog) return;
  dialog.hidden = true;
  dialog.classList.add('hidden');
}

function resolveReference(ref) {
  const project = state.project;
  if (!project || !ref) return null;
  let list = [];
  if (ref.scope === 'slide') {
    list = project.slides?.find((slide) => slide.id === ref.slideId)?.objects || [];
  } else {
    const master = ref.masterPageId ? masterPageById(ref.masterPageId, project) : defaultMasterPage(project);
    list = (ref.scope === 'masterTop' ? master?.topObjects : master?.objects) || [];
  }
  return list.find((object) => object?.id === ref.objectId && object.type === ref.type) || null;
}

// Picks a file for the missing medium of row `index` and stores it in the object.
export async function repairMissingAsset(index) {
  let refs = [];
  try { refs = JSON.parse(els.projectStatusDialog?.dataset.missingAssets || '[]'); } catch { refs = []; }
  const object = resolveReference(refs[Number(index)]);
  if (!object) return false;
  const media = await pickMedia(object.type);
  if (!media?.dataUrl) return false;
  // The document may have changed while the file was chosen.
  const target = resolveReference(refs[Number(index)]);
  if (!target) return false;
  target.content = target.content && typeof target.content === 'object' ? target.content : {};
  target.content.src = media.dataUrl;
  target.content.fileName = String(media.name || '');
  if (target.type === 'video') {
    target.content.videoUrl = '';
    target.content.embedUrl = '';
  }
  commitHistory();
  renderAll();
  renderProjectStatusDialog();
  showToast(t('assetRepaired'));
  return true;
}

let bound = false;
export function bindProjectStatus() {
  if (bound) return;
  bound = true;
  els.projectStatusButton?.addEventListener('click', () => openProjectStatusDialog());
  els.closeProjectStatusDialogButton?.addEventListener('click', closeProjectStatusDialog);
  els.doneProjectStatusButton?.addEventListener('click', closeProjectStatusDialog);
  els.projectStatusDialog?.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeProjectStatusDialog();
    }
  });
  els.projectStatusDialog?.addEventListener('click', (event) => {
    const button = event.target.closest?.('[data-repair-asset]');
    if (button) repairMissingAsset(button.dataset.repairAsset);
  });
}
