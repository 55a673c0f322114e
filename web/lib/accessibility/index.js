// The suite's accessibility module (`VeskaAccessibility`): focus and keyboard binders, the live
// region, object metadata and its application, the WebVTT check, contrast arithmetic, the object
// audit and its report dialog. The editor's own preflight lives in validation.js and preflight.js.
import { auditLanguage, auditObject, auditObjects, localizedIssue, summarize } from './audit.js';
import { contrastRatio, parseColor, relativeLuminance } from './contrast.js';
import {
  bindDialogFocus, bindGridNavigation, bindPopupTrigger, bindRovingTabindex, bindTablistNavigation,
  bindToolbarNavigation, bindVirtualGridAccessibility, ensureLiveRegion, focusableElements,
} from './focus.js';
import { accessibleName, applyToElement, normalizeObjectMetadata } from './metadata.js';
import { openReportDialog } from './report-dialog.js';
import { validWebVtt } from './webvtt.js';

export const VERSION = '1.7.0';

export function createAccessibilityApi(global = globalThis) {
  return Object.freeze({
    VERSION,
    focusableElements,
    bindDialogFocus,
    bindRovingTabindex,
    bindToolbarNavigation,
    bindTablistNavigation,
    bindGridNavigation,
    bindPopupTrigger,
    ensureLiveRegion: (doc = global.document, options) => ensureLiveRegion(doc, options),
    bindVirtualGridAccessibility,
    normalizeObjectMetadata,
    accessibleName,
    applyToElement,
    validWebVtt,
    parseColor,
    relativeLuminance,
    contrastRatio,
    auditObject,
    auditObjects,
    auditLanguage,
    summarize,
    localizedIssue: (issue, translate) => localizedIssue(issue, translate, global),
    openReportDialog: (report, options) => openReportDialog(report, options, global),
  });
}

export {
  accessibleName, auditLanguage, auditObject, auditObjects, applyToElement, contrastRatio, localizedIssue,
  normalizeObjectMetadata, parseColor, summarize, validWebVtt,
};
export { projectValidationReport, validationSummaryText, fontFamiliesInUse } from './validation.js';
export { accessibilityPreflightReport } from './preflight.js';
export { humanBytes } from './text.js';
export { objectContexts, missingMediaContexts, missingMediaCount, isMissingMedia } from './contexts.js';
