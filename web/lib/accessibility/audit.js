// The object audit of the suite's pages: issues with codes, severities and catalogue keys.
import { contrastRatio, requiredContrast } from './contrast.js';
import { accessibleName, normalizeObjectMetadata } from './metadata.js';
import { LANGUAGE_TAG, fillPlaceholders, record, trimmed } from './text.js';
import { validWebVtt } from './webvtt.js';

const DESCRIBED_TYPES = new Set(['image', 'shape', 'chart', 'table', 'qr', 'barcode']);

function issue(code, severity, object, messageKey, vars) {
  return { code, severity, objectId: String(object?.id ?? ''), objectType: String(object?.type ?? ''), messageKey, vars };
}

export function auditObject(object, options = {}) {
  const source = record(object);
  const content = record(source.content);
  const meta = normalizeObjectMetadata(source);
  const type = String(source.type ?? '');
  const name = accessibleName(source) || trimmed(options.fallbackName) || type || 'Object';
  const vars = { name };
  const out = [];
  const interactive = options.interactive === true;
  if (meta.decorative && interactive) {
    out.push(issue('decorative-interactive', 'error', source, 'accessibilityDecorativeInteractive', vars));
  }
  if (!meta.decorative) {
    if (DESCRIBED_TYPES.has(type) && !meta.description && !meta.label) {
      out.push(issue('missing-description', 'warning', source, 'accessibilityMissingDescription', vars));
    }
    if (interactive && !accessibleName({ ...source, type: '' })) {
      out.push(issue('missing-name', 'warning', source, 'accessibilityMissingName', vars));
    }
    if ((type === 'audio' || type === 'video') && !meta.transcript && !meta.description) {
      out.push(issue('media-alternative', 'warning', source, 'accessibilityMediaAlternativeMissing', vars));
    }
    if (type === 'video' && trimmed(content.src) && content.muted !== true && options.hasAudio !== false) {
      if (!meta.captionsVtt) out.push(issue('video-captions-missing', 'warning', source, 'accessibilityVideoCaptionsMissing', vars));
      else if (!validWebVtt(meta.captionsVtt)) out.push(issue('video-captions-invalid', 'error', source, 'accessibilityVideoCaptionsInvalid', vars));
    }
  }
  if (options.foreground && options.background) {
    const ratio = contrastRatio(options.foreground, options.background);
    const required = requiredContrast(options.fontSize ?? 14, options.fontWeight ?? 400);
    if (ratio !== null && ratio + 1e-6 < required) {
      out.push(issue('low-contrast', 'warning', source, 'accessibilityContrastLow', {
        name, ratio: ratio.toFixed(2), required: required.toFixed(1),
      }));
    }
  }
  return out;
}

export function summarize(issues) {
  const list = Array.isArray(issues) ? issues : [];
  const count = (severity) => list.filter((item) => item?.severity === severity).length;
  return { issues: list, errors: count('error'), warnings: count('warning'), info: count('info') };
}

export function auditObjects(entries, options = {}) {
  const { forObject, ...base } = options || {};
  const issues = [];
  for (const entry of Array.isArray(entries) ? entries : []) {
    const wrapped = record(entry).object !== undefined && record(entry.object) === entry.object;
    const object = wrapped ? entry.object : entry;
    const extra = typeof forObject === 'function' ? record(forObject(object, entry)) : {};
    for (const found of auditObject(object, { ...base, ...extra })) {
      issues.push({
        ...found,
        slideId: wrapped ? String(entry.slideId ?? '') : '',
        sheetId: wrapped ? String(entry.sheetId ?? '') : '',
        scope: wrapped ? String(entry.scope ?? '') : '',
      });
    }
  }
  return summarize(issues);
}

export function auditLanguage(tag) {
  const value = trimmed(tag);
  if (!value) return [{ code: 'language-missing', severity: 'error', objectId: '', objectType: '', messageKey: 'accessibilityLanguageMissing', vars: {} }];
  if (!LANGUAGE_TAG.test(value)) {
    return [{ code: 'language-invalid', severity: 'warning', objectId: '', objectType: '', messageKey: 'accessibilityLanguageInvalid', vars: { value } }];
  }
  return [];
}

function suiteTranslate(global) {
  const catalog = global?.VeskaHestralI18n;
  if (!catalog || typeof catalog.t !== 'function') return null;
  const language = global?.document?.documentElement?.getAttribute?.('lang') || undefined;
  return (key) => catalog.t(key, language);
}

// The issue's message in the reader's language with its placeholders filled in.
export function localizedIssue(issue, translate, global = globalThis) {
  const key = String(issue?.messageKey ?? '');
  const lookup = typeof translate === 'function' ? translate : suiteTranslate(global);
  let text = key;
  if (lookup) {
    const found = lookup(key);
    if (typeof found === 'string' && found) text = found;
  }
  return fillPlaceholders(text, issue?.vars || {});
}
