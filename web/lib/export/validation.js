// The project validation report used before a PDF export and by the print preflight: the
// editor's preflight (editor/aids/preflight.js) answers it.
import { validationSummaryText } from '../accessibility/validation.js';
import { projectValidationReport as editorValidationReport } from '../editor/aids/preflight.js';

export function projectValidationReport(global, project, options = {}) {
  return editorValidationReport(options, project);
}

// The report's summary as a notice (of error type when it counts errors); answers the report.
export function openValidationDialog(global, report, { showToast, translate }) {
  showToast(validationSummaryText(report, translate), Number(report?.errors) > 0 ? 'error' : '');
  return report;
}
