// The export progress dialog: shown while an export runs, then complete or failed with the
// failure text as its detail; hidden at once for a cancelled or blocked export.

export const OUTCOMES = Object.freeze(['success', 'canceled', 'failed', 'blocked']);

const messageOf = (error) => (error && typeof error.message === 'string' && error.message)
  || (typeof error === 'string' && error) || 'Unknown export error';

// els: { dialog, status, detail, bar, button }; translate: catalogue lookup.
export function createExportProgress({ els, translate, log = () => {} }) {
  const view = { active: false, error: '' };

  const show = (element, flag) => {
    if (!element) return;
    element.hidden = !flag;
    element.classList.toggle('hidden', !flag);
  };

  function begin() {
    view.error = '';
    view.active = true;
    const { dialog, status, detail, bar, button } = els();
    dialog?.classList.remove('complete', 'failed');
    show(dialog, true);
    if (status) status.textContent = translate('exportInProgress');
    if (detail) detail.textContent = '';
    show(detail, false);
    if (bar) {
      bar.classList.add('indeterminate');
      bar.classList.remove('complete');
      bar.style.width = '34%';
      bar.removeAttribute('aria-valuenow');
      if ('value' in bar) bar.removeAttribute('value');
    }
    if (button) {
      button.disabled = true;
      button.textContent = translate('close');
    }
  }

  function end(outcome) {
    view.active = false;
    const { dialog, status, detail, bar, button } = els();
    if (button) button.disabled = false;
    if (outcome === 'canceled' || outcome === 'blocked') {
      show(dialog, false);
      return;
    }
    const ok = outcome === 'success';
    dialog?.classList.toggle('complete', ok);
    dialog?.classList.toggle('failed', !ok);
    if (status) status.textContent = translate(ok ? 'exportComplete' : 'exportFailed');
    const text = ok ? '' : String(view.error || '').trim();
    if (detail) detail.textContent = text;
    show(detail, Boolean(text));
    if (bar) {
      bar.classList.remove('indeterminate');
      bar.classList.toggle('complete', ok);
      bar.style.width = '100%';
      bar.setAttribute('aria-valuenow', '100');
      if ('value' in bar) bar.value = 100;
    }
    // The keyboard goes to Close: Enter or Space ends the dialog, and Tab starts inside it instead of
    // in the ribbon behind it.
    button?.focus?.({ preventScroll: true });
  }

  // Runs the task (which answers an outcome and may set the failure text with `fail`) under the
  // dialog; answers the outcome.
  async function run(task) {
    begin();
    let outcome;
    try {
      outcome = await task({ fail: (text) => { view.error = String(text ?? ''); } });
    } catch (error) {
      log('[Veska Orvane] export failed:', error);
      view.error = messageOf(error);
      outcome = 'failed';
    }
    if (!OUTCOMES.includes(outcome)) outcome = 'failed';
    end(outcome);
    return outcome;
  }

  function close() {
    if (view.active) return false;
    show(els().dialog, false);
    return true;
  }

  return { run, close, begin, end, view };
}
