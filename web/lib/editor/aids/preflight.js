// The editor's preflight: the project validation report (also before a PDF export and a print),
// its summary notice, and the accessibility check of the whole document.
import {
  accessibilityPreflightReport as documentAccessibilityReport,
  projectValidationReport as documentValidationReport,
  validationSummaryText as summaryText,
} from '../../accessibility/index.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { editorGlobal } from '../host.js';
import { t } from '../i18n.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';

// The shared catalogue's text in the interface language, or null.
function sharedText(key) {
  const global = editorGlobal();
  const shared = global.VeskaHestralI18n;
  if (!shared || typeof shared.t !== 'function') return null;
  try {
    if (typeof shared.has === 'function' && !shared.has(key)) return null;
    const lang = global.document?.documentElement?.getAttribute?.('lang') || 'en';
    const value = shared.t(key, lang);
    return typeof value === 'string' && value ? value : null;
  } catch {
    return null;
  }
}

function fontFamilies() {
  const catalog = Array.isArray(state.fontCatalog) ? state.fontCatalog : [];
  return catalog.map((entry) => (typeof entry === 'string' ? entry : entry?.family)).filter(Boolean);
}

// options: print, minImagePpi, colorMode, pdfStandard, iccProfilePath, colorEngineAvailable,
// colorEngineSupportsPdfx4, colorEngineVersion.
export function projectValidationReport(options = {}, project = state.project) {
  return documentValidationReport(project, options, {
    translate: t,
    fontFamilies: fontFamilies(),
    refreshLayout: () => runCanvasHooks('canvas:layout', null),
    isOverset: (object, slide) => canvasHookValue('text:overset', object, slide) === true,
  });
}

export const validationSummaryText = (report) => summaryText(report, t);

// The summary as a notice (an error notice when the report has errors); answers the report.
export function openValidationDialog(report) {
  showToast(validationSummaryText(report), Number(report?.errors) > 0 ? 'error' : '');
  return report;
}

export const validateAndShow = () => openValidationDialog(projectValidationReport());
export const rerunCurrentValidation = validateAndShow;
export function closeValidationDialog() {}
export function locateValidationIssue() {}

export function accessibilityPreflightReport(project = state.project) {
  return documentAccessibilityReport(project, { translate: t, sharedTranslate: sharedText });
}

export function runAccessibilityPreflight() {
  const report = accessibilityPreflightReport();
  openValidationDialog(report);
  if (!report.errors) {
    showToast(t(report.warnings ? 'accessibilityCheckPassedWithWarnings' : 'accessibilityCheckPassed'));
  }
  return report;
}
