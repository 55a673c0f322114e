// The program's own questions over the page: unsaved changes (Don't Save, Cancel or Save), the
// recovery copy found at start (Discard or Restore) and a launch project that was refused (OK).
import { TEXT } from './texts.js';
import { isTabKey } from '../ui/dom.js';

// The program's own question over the page: a title, a sentence and buttons (`{ label, answer,
// className }`, the last one focused). Escape answers `escapeAnswer` (null: Escape leaves the question
// open); a click beside the card answers `escapeAnswer` too unless `backdropAnswers` is false.
// Answers the chosen button's `answer`.
function askQuestion({ title, detail, buttons, escapeAnswer = 'cancel', backdropAnswers = true, className = '' }) {
  return new Promise((resolve) => {
    const previous = document.activeElement;
    const backdrop = document.createElement('div');
    backdrop.className = 'veska-settings-backdrop veska-confirm-backdrop';
    const card = document.createElement('div');
    card.className = `veska-confirm-dialog ${className}`.trim();
    card.setAttribute('role', 'alertdialog');
    card.setAttribute('aria-modal', 'true');
    card.setAttribute('aria-labelledby', 'veskaConfirmTitle');
    card.setAttribute('aria-describedby', 'veskaConfirmDetail');
    const heading = document.createElement('h2');
    heading.id = 'veskaConfirmTitle';
    heading.className = 'veska-confirm-title';
    heading.textContent = title;
    const text = document.createElement('p');
    text.id = 'veskaConfirmDetail';
    text.className = 'veska-confirm-detail';
    text.textContent = detail;
    const footer = document.createElement('div');
    footer.className = 'veska-confirm-actions';
    const made = buttons.map(({ label, answer, className: cls }) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = cls;
      b.textContent = label;
      b.dataset.answer = answer;
      b.addEventListener('click', () => done(answer));
      footer.append(b);
      return b;
    });
    card.append(heading, text, footer);
    backdrop.append(card);
    let settled = false;
    function done(answer) {
      if (settled) return;
      settled = true;
      backdrop.remove();
      if (previous && previous.isConnected && typeof previous.focus === 'function') previous.focus({ preventScroll: true });
      resolve(answer);
    }
    backdrop.addEventListener('click', (event) => { if (backdropAnswers && event.target === backdrop) done(escapeAnswer); });
    backdrop.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        if (escapeAnswer !== null) done(escapeAnswer);
        return;
      }
      if (!isTabKey(event)) return;
      const items = Array.from(footer.querySelectorAll('button'));
      const i = items.indexOf(document.activeElement);
      event.preventDefault();
      items[(i + (event.shiftKey ? -1 : 1) + items.length) % items.length].focus();
    });
    document.body.append(backdrop);
    made[made.length - 1].focus();
  });
}

const pickText = (T) => (value, key) => (String(value ?? '').trim() ? String(value) : T[key] || TEXT.en[key]);

export function confirmUnsavedChanges(options = {}, lang = 'en') {
  if (typeof document === 'undefined' || !document.body) return Promise.resolve('cancel');
  const pick = pickText(TEXT[lang] || TEXT.en);
  return askQuestion({
    title: pick(options.title, 'unsavedChanges'),
    detail: pick(options.detail ?? options.message, 'saveBeforeContinuing'),
    buttons: [
      { label: pick(options.discardLabel ?? options.dontSaveLabel, 'dontSave'), answer: 'discard', className: 'veska-settings-button veska-confirm-discard' },
      { label: pick(options.cancelLabel, 'cancel'), answer: 'cancel', className: 'veska-settings-button' },
      { label: pick(options.saveLabel, 'save'), answer: 'save', className: 'veska-settings-button primary' },
    ],
  });
}

// The question of a start that finds a recovery copy of an earlier session: Restore (focused) or
// Discard; answers true for Restore. Neither a stray click beside the card nor Escape answers it:
// Discard deletes the copy, the unsaved work of the session that ended, for good (Escape, pressed
// to put the question away, discarded it as the browser's Cancel did).
export function confirmRecovery(options = {}, lang = 'en') {
  if (typeof document === 'undefined' || !document.body) return Promise.resolve(false);
  const pick = pickText(TEXT[lang] || TEXT.en);
  return askQuestion({
    title: pick(options.title, 'recoveryTitle'),
    detail: pick(options.detail, 'recoveryAvailable'),
    buttons: [
      { label: pick(options.discardLabel, 'discardRecovery'), answer: 'discard', className: 'veska-settings-button' },
      { label: pick(options.restoreLabel, 'restoreRecovery'), answer: 'restore', className: 'veska-settings-button primary' },
    ],
    escapeAnswer: null,
    backdropAnswers: false,
    className: 'veska-confirm-recovery',
  }).then((answer) => answer === 'restore');
}

// A project that was asked for and refused (the file named at launch): the refusal stays over the
// editor until the student dismisses it with OK (or Escape) and says that an empty presentation is
// shown in its place. `name` is the file's name where known; `reason` the refusal's sentence.
// Answers once it is dismissed.
export function showProjectNotOpened({ name = '', reason = '' } = {}, lang = 'en') {
  if (typeof document === 'undefined' || !document.body) return Promise.resolve();
  const T = TEXT[lang] || TEXT.en;
  const pick = (key) => T[key] || TEXT.en[key];
  const fill = (text) => text.replace('{name}', () => String(name)).replace('{reason}', () => String(reason || '').trim()).replace(/\s+/g, ' ').trim();
  return askQuestion({
    title: pick('notOpenedTitle'),
    detail: fill(pick(String(name).trim() ? 'notOpenedDetail' : 'notOpenedUnnamed')),
    buttons: [{ label: pick('ok'), answer: 'ok', className: 'veska-settings-button primary' }],
    escapeAnswer: 'ok',
    backdropAnswers: false,
    className: 'veska-confirm-not-opened',
  }).then(() => undefined);
}
