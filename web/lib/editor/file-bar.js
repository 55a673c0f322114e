// A small command bar in place of the ribbon until the ribbon lands: New, Open, Save, Save As,
// Undo, Redo, History, Add slide, the common inserts, Preview and Properties, each sending its
// editor command like the ribbon's buttons (`data-slides-command`), then Settings and About.
// Remove this module once the ribbon is in the page.
import { execute } from './commands.js';
import { editorGlobal, logError } from './host.js';
import { refreshHistoryControls } from './history-controls.js';
import { t } from './i18n.js';
import { q } from './state.js';

const BUTTONS = Object.freeze([
  ['file-new', 'newProject'],
  ['file-open', 'openEllipsis'],
  ['file-save', 'save'],
  ['file-save-as', 'saveAsEllipsis'],
  ['history-undo', 'undo'],
  ['history-redo', 'redo'],
  ['history-show', 'history'],
  ['page-add', 'addPage'],
  ['insert:text', 'text'],
  ['insert:shape', 'shape'],
  ['insert:chart', 'chart'],
  ['insert:table', 'table'],
  ['insert:image', 'image'],
  ['insert:formula', 'formula'],
  ['qr-code', 'qrCode'],
  ['barcode', 'barcode'],
  ['preview', 'preview'],
  ['project-settings', 'projectSettings'],
]);

// "insert:<type>" buttons run the insert command with that object type.
function commandOf(name) {
  return name.startsWith('insert:') ? ['insert', { type: name.slice(7), options: {} }] : [name, null];
}

export function installFileBar() {
  const doc = editorGlobal().document;
  const workspace = q('.workspace', doc);
  if (!workspace || q('.veska-slides-ribbon, .veska-editor-filebar', doc)) return null;
  const bar = doc.createElement('section');
  bar.className = 'veska-editor-filebar';
  bar.setAttribute('aria-label', t('file'));
  Object.assign(bar.style, {
    display: 'flex',
    flexWrap: 'wrap',
    alignItems: 'center',
    alignContent: 'center',
    gap: '6px',
    padding: '6px 14px',
    borderBottom: '1px solid var(--line)',
    background: 'var(--panel)',
    minWidth: '0',
  });
  const brand = doc.createElement('div');
  brand.className = 'brand';
  brand.style.marginRight = '12px';
  brand.style.whiteSpace = 'nowrap';
  const icon = doc.createElement('img');
  icon.src = 'assets/images/veska-orvane-icon.png';
  icon.alt = '';
  const name = doc.createElement('span');
  name.textContent = 'Veska Orvane';
  brand.append(icon, name);
  bar.append(brand);
  for (const [command, key] of BUTTONS) {
    const button = doc.createElement('button');
    button.type = 'button';
    button.className = 'btn';
    button.style.whiteSpace = 'nowrap';
    button.dataset.slidesCommand = command;
    button.dataset.i18n = key;
    button.textContent = t(key);
    button.disabled = true;
    button.style.opacity = '.45';
    if (command === 'page-add' || command === 'history-undo' || command === 'preview') button.style.marginLeft = '10px';
    bar.append(button);
  }
  // Settings (opened by the settings module from its data attribute) and About.
  const settings = doc.createElement('button');
  settings.type = 'button';
  settings.className = 'btn';
  settings.style.whiteSpace = 'nowrap';
  settings.dataset.veskaHestralSettingsOpen = '';
  settings.dataset.i18n = 'settings';
  settings.textContent = t('settings');
  settings.style.marginLeft = 'auto';
  const about = doc.createElement('button');
  about.type = 'button';
  about.className = 'btn';
  about.style.whiteSpace = 'nowrap';
  about.id = 'aboutButton';
  about.dataset.i18n = 'about';
  about.textContent = t('about');
  // Evidence of Authorship (the evidence dialog opens on its data attribute).
  const evidence = doc.createElement('button');
  evidence.type = 'button';
  evidence.className = 'btn';
  evidence.style.whiteSpace = 'nowrap';
  evidence.setAttribute('data-veska-pembrix-evidence-open', '');
  evidence.dataset.i18n = 'evidenceOfAuthorship';
  evidence.textContent = t('evidenceOfAuthorship');
  evidence.style.marginLeft = 'auto';
  settings.style.marginLeft = '';
  bar.append(evidence, settings, about);
  bar.addEventListener('click', (event) => {
    const button = event.target.closest?.('[data-slides-command]');
    if (!button || button.disabled) return;
    const [command, payload] = commandOf(button.dataset.slidesCommand);
    Promise.resolve(execute(command, payload || { anchor: button }))
      .catch((error) => logError('[Veska Orvane] command failed:', error));
  });
  workspace.before(bar);
  return bar;
}

// Enables the buttons once the editor is ready (undo, redo and history follow the history).
export function enableFileBar() {
  const doc = editorGlobal().document;
  for (const button of doc.querySelectorAll('.veska-editor-filebar [data-slides-command]')) {
    if (/^history-/.test(button.dataset.slidesCommand)) continue;
    button.disabled = false;
    button.style.opacity = '';
  }
  refreshHistoryControls();
}
