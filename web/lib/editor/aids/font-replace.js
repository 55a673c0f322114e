// The Replace Fonts dialog: one family swapped for another throughout the presentation, as one
// undo step.
import { replaceFontFamilyInProject } from '../../model/font-replace.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { t } from '../i18n.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';

const label = (key, fallback) => {
  const value = t(key);
  return value && value !== key ? value : fallback;
};

// The editor's font families, in the reader's alphabetical order.
export function editorFontFamilies() {
  const catalog = Array.isArray(state.fontCatalog) ? state.fontCatalog : [];
  const names = catalog.map((entry) => (typeof entry === 'string' ? entry : entry?.family)).filter(Boolean);
  return [...new Set(names)].sort((a, b) => a.localeCompare(b));
}

function select(doc, attribute, families, value) {
  const node = doc.createElement('select');
  node.className = 'input';
  node.setAttribute(attribute, '');
  for (const family of families) {
    const option = doc.createElement('option');
    option.value = family;
    option.textContent = family;
    node.append(option);
  }
  node.value = value;
  return node;
}

function field(doc, caption, control) {
  const row = doc.createElement('label');
  row.className = 'field';
  const span = doc.createElement('span');
  span.textContent = caption;
  row.append(span, control);
  return row;
}

// Answers false without two families to choose from; else a promise of whether anything changed.
export function replaceFontsInPresentation() {
  const global = editorGlobal();
  const kit = global.VeskaUI;
  const families = editorFontFamilies();
  if (families.length < 2 || !state.project || typeof kit?.createDialog !== 'function') return false;
  const doc = global.document;
  const from = select(doc, 'data-font-replace-from', families, families[0]);
  const to = select(doc, 'data-font-replace-to', families, families[1]);
  return new Promise((resolve) => {
    const dialog = kit.createDialog({
      title: label('replaceFonts', 'Replace Fonts'),
      cardClass: 'font-replace-dialog',
      applyLabel: label('replace', 'Replace'),
      cancelLabel: label('cancel', 'Cancel'),
      initialFocus: from,
      onApply: () => {
        const changed = replaceFontFamilyInProject(state.project, from.value, to.value, families) > 0;
        if (changed) commitHistory();
        renderAll();
        if (from.value !== to.value) showToast(`${from.value} → ${to.value}`);
        resolve(changed);
        return true;
      },
      onCancel: () => resolve(false),
    });
    dialog.body.append(field(doc, label('replace', 'Replace'), from), field(doc, label('with', 'With'), to));
  });
}
