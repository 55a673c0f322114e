// The editor's accessibility check of the whole document: language, alternative texts, media
// alternatives and captions, text contrast, empty headings and repeated tab orders.
import { isDataUrl, isWebAddress, objectContexts } from './contexts.js';
import { contrastRatio, parseColor, requiredContrast } from './contrast.js';
import { normalizeObjectMetadata } from './metadata.js';
import { LANGUAGE_TAG, fillPlaceholders, record, stripTags, trimmed } from './text.js';
import { utf8Length } from './validation.js';
import { validWebVtt } from './webvtt.js';


const HEADING = /^heading[1-6]$/;
const SHARED_KEYS = new Set([
  'accessibilityLanguageInvalid', 'accessibilityMediaAlternativeMissing', 'accessibilityVideoCaptionsMissing', 'accessibilityContrastLow',
]);

function textBackground(context, object) {
  const style = record(object.style);
  if (object.type === 'flowchart') {
    if (style.fillType === 'gradient') return null;
    if (style.fillType !== 'none' && parseColor(style.fill)?.a === 1) return style.fill;
  }
  if (object.parentId) {
    const parent = context.objects.find((item) => item?.id === object.parentId);
    const parentStyle = record(parent?.style);
    const color = parentStyle.fillType === 'gradient' || parentStyle.fillType === 'image' ? null : (parentStyle.background || parentStyle.fill);
    if (parent && parseColor(color)?.a === 1) return color;
  }
  if (context.scope !== 'slide') return null;
  const background = record(context.slide?.background);
  if (trimmed(background.image) || background.fillType === 'gradient' || background.fillType === 'image') return null;
  const color = trimmed(background.color) || '#ffffff';
  const parsed = parseColor(color);
  return parsed && parsed.a === 1 ? color : null;
}

/**
 * deps: translate (the application catalogue), sharedTranslate (the suite's shared catalogue,
 * which wins for the texts it holds).
 */
export function accessibilityPreflightReport(project, deps = {}) {
  const doc = record(project);
  const appText = typeof deps.translate === 'function' ? deps.translate : (key) => key;
  const shared = typeof deps.sharedTranslate === 'function' ? deps.sharedTranslate : null;
  const text = (key, vars) => {
    let value = '';
    if (shared && SHARED_KEYS.has(key)) {
      const found = shared(key);
      if (typeof found === 'string' && found && found !== key) value = found;
    }
    if (!value) value = appText(key);
    return fillPlaceholders(value || key, vars);
  };
  const issues = [];
  const add = (severity, message, context = null) => issues.push({
    severity,
    message,
    slideId: context?.slideId || '',
    scope: context?.scope || '',
    masterPageId: context?.masterPageId || '',
    objectId: String(context?.object?.id ?? ''),
  });
  const settings = record(doc.settings);
  const language = trimmed(record(settings.accessibility).language);
  if (!language) add('error', text('accessibilityLanguageMissing'));
  else if (!LANGUAGE_TAG.test(language)) add('warning', text('accessibilityLanguageInvalid', { value: language }));

  const typo = record(settings.typographyDefaults);
  const contexts = objectContexts(doc, appText);
  const tabOrders = new Map();
  for (const context of contexts) {
    const { object } = context;
    const content = record(object.content);
    const style = record(object.style);
    const meta = normalizeObjectMetadata(object);
    const a11y = record(object.accessibility);
    const name = trimmed(object.name) || trimmed(object.type) || 'Object';
    const type = object.type;
    if (!meta.decorative) {
      if (type === 'image' && !trimmed(content.alt) && !trimmed(a11y.label)) {
        add('warning', text('accessibilityImageAltMissing', { name }), context);
      }
      if ((type === 'audio' || type === 'video') && !meta.transcript && !meta.description) {
        add('warning', text('accessibilityMediaAlternativeMissing', { name }), context);
      }
      const embedded = isWebAddress(content.embedUrl) || isWebAddress(content.videoUrl);
      if (type === 'video' && !embedded && trimmed(content.src) && content.muted !== true) {
        if (!meta.captionsVtt) add('warning', text('accessibilityVideoCaptionsMissing', { name }), context);
        else if (!validWebVtt(meta.captionsVtt)) add('error', text('accessibilityVideoCaptionsInvalid', { name }), context);
      }
    }
    if (type === 'text' || type === 'flowchart') {
      const flowchart = type === 'flowchart';
      const foreground = trimmed(style.color) || (flowchart ? '#17202a' : trimmed(typo.color) || '#000000');
      const size = Number(style.fontSize) || (flowchart ? 22 : Number(typo.fontSize) || 14);
      const weight = Number(style.fontWeight) || (flowchart ? 600 : Number(typo.fontWeight) || 400);
      const background = textBackground(context, object);
      const ratio = background ? contrastRatio(foreground, background) : null;
      if (ratio === null) {
        add('info', text('accessibilityContrastUnknown', { name }), context);
      } else {
        const required = requiredContrast(size, weight);
        if (ratio < required - 1e-6) {
          add('warning', text('accessibilityContrastLow', { name, ratio: ratio.toFixed(2), required: required.toFixed(1) }), context);
        }
      }
    }
    if (type === 'text' && HEADING.test(meta.role)) {
      const readable = stripTags(content.html ?? content.text ?? '').replace(/\s+/g, '');
      if (!readable) add('warning', text('accessibilityHeadingEmpty', { name }), context);
    }
    const order = Math.round(Number(object.tabOrder) || 0);
    if (object.focusable === true && order > 0) {
      const pageKey = context.scope === 'slide' ? `slide:${context.slideId}` : `${context.scope}:${context.masterPageId}`;
      if (!tabOrders.has(pageKey)) tabOrders.set(pageKey, new Map());
      const seen = tabOrders.get(pageKey);
      const first = seen.get(order);
      const message = text('accessibilityDuplicateTabOrder', { order });
      if (!first) {
        seen.set(order, { context, reported: false });
      } else {
        if (!first.reported) {
          add('warning', message, first.context);
          first.reported = true;
        }
        add('warning', message, context);
      }
    }
  }

  let json = '';
  try { json = JSON.stringify(doc) || ''; } catch { json = ''; }
  const assets = (Array.isArray(doc.assets) ? doc.assets : []).filter((asset) => isDataUrl(record(asset).dataUrl));
  const count = (severity) => issues.filter((item) => item.severity === severity).length;
  return {
    kind: 'accessibility',
    title: appText('accessibilityIssues'),
    help: appText('accessibilityCheckHelp'),
    issues,
    errors: count('error'),
    warnings: count('warning'),
    info: count('info'),
    stats: {
      slides: Array.isArray(doc.slides) ? doc.slides.length : 0,
      objects: contexts.length,
      projectBytes: utf8Length(json),
      embeddedMediaBytes: assets.reduce((sum, asset) => sum + Math.round(String(asset.dataUrl).length * 0.75), 0),
      embeddedMediaCount: assets.length,
    },
  };
}
