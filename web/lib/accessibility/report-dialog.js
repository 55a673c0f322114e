// The report dialog of an object audit: one row per issue, or the "no issues" line.
import { localizedIssue, summarize } from './audit.js';

export function openReportDialog(report, { translate, title } = {}, global = globalThis) {
  const ui = global.VeskaUI;
  const doc = global.document;
  if (!ui || typeof ui.createDialog !== 'function' || !doc) return null;
  const lookup = (key, fallback) => {
    const value = typeof translate === 'function' ? translate(key) : global.VeskaHestralI18n?.t?.(key);
    return typeof value === 'string' && value && value !== key ? value : fallback;
  };
  const summary = summarize(Array.isArray(report) ? report : report?.issues);
  const dialog = ui.createDialog({
    title: title || lookup('accessibilityIssues', 'Accessibility issues'),
    applyLabel: lookup('ok', 'OK'),
    cardClass: 'veska-accessibility-report-card',
  });
  dialog.cancelButton?.remove();
  if (!summary.issues.length) {
    const empty = doc.createElement('p');
    empty.className = 'veska-accessibility-report-empty';
    empty.textContent = lookup('accessibilityPassed', 'No accessibility issues found.');
    dialog.body.append(empty);
  } else {
    const list = doc.createElement('div');
    list.className = 'veska-accessibility-report';
    list.setAttribute('role', 'list');
    for (const issue of summary.issues) {
      const row = doc.createElement('div');
      row.className = `veska-accessibility-issue ${issue.severity || 'info'}`;
      row.setAttribute('role', 'listitem');
      row.textContent = issue.message || localizedIssue(issue, translate, global);
      list.append(row);
    }
    dialog.body.append(list);
  }
  return { dialog, report: summary };
}
