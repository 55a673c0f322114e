// The project validation report: structural checks of every document, plus the print checks
// (colour output, bleed, fonts, image resolution, overset text) before a print PDF or a print.
import {
  absolutePosition, dataUrlBytes, isBase64DataUrl, isWebAddress, masterPagesOf, objectContexts,
} from './contexts.js';
import { fillPlaceholders, humanBytes, record, trimmed } from './text.js';

export const LARGE_PROJECT_BYTES = 50 * 1024 * 1024;
const BLEED_TOLERANCE = 0.75;
const BLEED_TYPES = new Set(['image', 'shape', 'path', 'video']);


export function utf8Length(text) {
  let bytes = 0;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code <= 0xdbff && i + 1 < text.length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) { bytes += 4; i += 1; } else bytes += 3;
    } else bytes += 3;
  }
  return bytes;
}

export const objectDisplayName = (object) => trimmed(object?.name) || trimmed(object?.type) || 'Object';

export function normalizeValidationOptions(project, options = {}) {
  const settings = record(record(project).settings);
  const ppi = Math.round(Number(options.minImagePpi));
  return {
    print: options.print === true || settings.documentIntent === 'print',
    minImagePpi: Number.isFinite(ppi) && options.minImagePpi !== '' && options.minImagePpi !== null
      ? Math.min(600, Math.max(72, ppi)) : 300,
    colorMode: options.colorMode === 'cmyk' ? 'cmyk' : 'rgb',
    pdfStandard: options.pdfStandard === 'pdfx4' ? 'pdfx4' : 'standard',
    iccProfilePath: trimmed(options.iccProfilePath),
    colorEngineAvailable: options.colorEngineAvailable === true,
    colorEngineSupportsPdfx4: options.colorEngineSupportsPdfx4 === true,
    colorEngineVersion: trimmed(String(options.colorEngineVersion ?? '')),
  };
}

const fontFamilyDeclarations = (html) => [...String(html ?? '').matchAll(/font-family\s*:\s*([^;"']+|"[^"]*"|'[^']*')/gi)]
  .map((match) => match[1].split(',')[0].replace(/["']/g, '').trim());

// The font families a document uses: the default text font, the objects' fonts and the styles' fonts.
export function fontFamiliesInUse(project) {
  const doc = record(project);
  const out = [];
  const add = (name) => {
    const value = trimmed(typeof name === 'string' ? name : '').replace(/^["']|["']$/g, '');
    if (value && !out.some((item) => item.toLowerCase() === value.toLowerCase())) out.push(value);
  };
  add(record(record(doc.settings).typographyDefaults).fontFamily);
  for (const { object } of objectContexts(doc)) {
    const style = record(object.style);
    add(style.fontFamily);
    add(style.labelFontFamily);
    const content = record(object.content);
    for (const family of fontFamilyDeclarations(content.html)) add(family);
  }
  for (const style of [...(Array.isArray(doc.paragraphStyles) ? doc.paragraphStyles : []),
    ...(Array.isArray(doc.characterStyles) ? doc.characterStyles : [])]) {
    add(record(style).fontFamily);
    add(record(record(style).style).fontFamily);
  }
  return out;
}

const fontKey = (name) => String(name ?? '').replace(/["']/g, '').replace(/\s+/g, ' ').trim().toLowerCase();

// True when [start, start + size] shares nothing with [low, high] (a zero size only touching
// an edge still counts as inside).
function outsideSpan(start, size, low, high) {
  const end = start + size;
  if (size > 0) return end <= low || start >= high;
  return end < low || start > high;
}

function bleedShortSides(pos, width, height, page, bleed) {
  const sides = [];
  const right = pos.x + width;
  const bottom = pos.y + height;
  if (bleed.left > 0 && pos.x <= BLEED_TOLERANCE && pos.x > -bleed.left + BLEED_TOLERANCE) sides.push('left');
  if (bleed.right > 0 && right >= page.width - BLEED_TOLERANCE && right < page.width + bleed.right - BLEED_TOLERANCE) sides.push('right');
  if (bleed.top > 0 && pos.y <= BLEED_TOLERANCE && pos.y > -bleed.top + BLEED_TOLERANCE) sides.push('top');
  if (bleed.bottom > 0 && bottom >= page.height - BLEED_TOLERANCE && bottom < page.height + bleed.bottom - BLEED_TOLERANCE) sides.push('bottom');
  return sides;
}

/**
 * deps: translate (key → text), fontFamilies (the bundled font names), isOverset (object, slide)
 * → boolean, refreshLayout () (print mode: refresh the text flow first).
 */
export function projectValidationReport(project, options = {}, deps = {}) {
  const doc = record(project);
  const opts = normalizeValidationOptions(doc, options);
  const lookup = typeof deps.translate === 'function' ? deps.translate : (key) => key;
  const text = (key, vars) => {
    let value = lookup(key);
    if (typeof value !== 'string' || !value) value = key;
    return fillPlaceholders(value, vars);
  };
  if (opts.print && typeof deps.refreshLayout === 'function') {
    try { deps.refreshLayout(); } catch { /* the checks run on the layout as it is */ }
  }
  const issues = [];
  const seenIssues = new Set();
  const add = (severity, message, where = {}) => {
    const entry = {
      severity,
      message,
      slideId: String(where.slideId ?? ''),
      scope: String(where.scope ?? ''),
      masterPageId: String(where.masterPageId ?? ''),
      objectId: String(where.objectId ?? ''),
    };
    const key = JSON.stringify([entry.severity, entry.message, entry.slideId, entry.scope, entry.masterPageId, entry.objectId]);
    if (seenIssues.has(key)) return;
    seenIssues.add(key);
    issues.push(entry);
  };
  const settings = record(doc.settings);
  const page = { width: Number(settings.width) || 0, height: Number(settings.height) || 0 };
  const rawBleed = record(settings.bleed);
  const bleed = Object.fromEntries(['top', 'right', 'bottom', 'left'].map((side) => [side, Math.max(0, Number(rawBleed[side]) || 0)]));
  const hasBleed = Object.values(bleed).some((value) => value > 0);
  const slides = Array.isArray(doc.slides) ? doc.slides.filter((slide) => slide && typeof slide === 'object') : [];
  const contexts = objectContexts(doc, lookup);
  let embeddedMediaBytes = 0;
  let embeddedMediaCount = 0;

  // Ids of slides and objects share one namespace.
  const ids = new Set();
  const checkId = (id, where) => {
    const value = String(id ?? '');
    if (!value) return;
    if (ids.has(value)) add('error', text('validationDuplicateId', { id: value }), where);
    ids.add(value);
  };
  for (const context of contexts.filter((item) => item.scope !== 'slide')) {
    checkId(context.object.id, { scope: context.scope, masterPageId: context.masterPageId, objectId: context.object.id });
  }
  for (const slide of slides) {
    checkId(slide.id, { slideId: slide.id, scope: 'slide' });
    for (const object of Array.isArray(slide.objects) ? slide.objects : []) {
      checkId(object?.id, { slideId: slide.id, scope: 'slide', objectId: object?.id });
    }
  }

  const has = (value) => typeof value === 'string' && value.trim() !== '';
  for (const context of contexts) {
    const { object } = context;
    const content = record(object.content);
    const where = { slideId: context.slideId, scope: context.scope, masterPageId: context.masterPageId, objectId: String(object.id ?? '') };
    const name = objectDisplayName(object);
    const type = object.type;
    if (has(content.src)) {
      if (isBase64DataUrl(content.src)) {
        embeddedMediaBytes += dataUrlBytes(content.src);
        embeddedMediaCount += 1;
      } else if (!isWebAddress(content.src) && !/^data:/i.test(content.src.trim())) {
        add('warning', text('validationExternalAsset', { name }), where);
      }
    }
    if (type === 'image') {
      if (!has(content.src)) add('warning', text('validationMissingMedia', { name }), where);
      if (!has(content.alt)) add('warning', text('validationImageAlt', { name }), where);
    }
    if (type === 'audio' && !has(content.src)) add('warning', text('validationMissingMedia', { name }), where);
    if (type === 'video' && !has(content.src) && !has(content.embedUrl) && !has(content.videoUrl)) {
      add('warning', text('validationMissingMedia', { name }), where);
    }
    if (type === 'audio' || type === 'video') {
      const start = Number(content.startTime) || 0;
      const end = Number(content.endTime) || 0;
      if (end > 0 && end <= start) add('warning', text('validationInvalidMediaSegment', { name }), where);
    }
    if (type === 'video' && isBase64DataUrl(content.posterSrc)) {
      embeddedMediaBytes += dataUrlBytes(content.posterSrc);
      embeddedMediaCount += 1;
    }
    if (type === 'formula') {
      const noSource = !has(content.latex) && !String(content.mathml ?? '').includes('<math');
      if (noSource || has(content.mathError)) add('error', text('validationFormulaInvalid', { name }), where);
    }
    const pos = absolutePosition(object, context.objects);
    const width = Math.max(0, Number(object.width) || 0);
    const height = Math.max(0, Number(object.height) || 0);
    const extra = opts.print ? bleed : { top: 0, right: 0, bottom: 0, left: 0 };
    if (outsideSpan(pos.x, width, -extra.left, page.width + extra.right)
      || outsideSpan(pos.y, height, -extra.top, page.height + extra.bottom)) {
      add('warning', text('validationOutsideCanvas', { name }), where);
    }

    if (!opts.print) continue;
    if (type === 'image') {
      const naturalWidth = Number(content.naturalWidth) || 0;
      const naturalHeight = Number(content.naturalHeight) || 0;
      if (naturalWidth > 0 && naturalHeight > 0) {
        const ppi = Math.min(naturalWidth * 96 / Math.max(0.01, width), naturalHeight * 96 / Math.max(0.01, height));
        if (ppi < opts.minImagePpi) {
          add('warning', text('validationPrintLowPpi', { name, ppi: Math.round(ppi), target: opts.minImagePpi }), where);
        }
      } else if (has(content.src)) {
        add('info', text('validationPrintUnknownPpi', { name }), where);
      }
    }
    if (context.scope === 'slide' && type === 'text' && typeof deps.isOverset === 'function') {
      let overset = false;
      try { overset = deps.isOverset(object, context.slide) === true; } catch { overset = false; }
      if (overset) add('error', text('validationPrintOversetText', { name }), where);
    }
    if (hasBleed && BLEED_TYPES.has(type)) {
      const sides = bleedShortSides(pos, width, height, page, bleed);
      if (sides.length) {
        const names = sides.map((side) => lookup(side) || side).join(', ');
        add('warning', text('validationPrintBleedShort', { name, sides: names }), where);
      }
    }
  }

  if (opts.print) {
    if (opts.colorMode === 'cmyk') {
      if (!opts.colorEngineAvailable) add('error', text('validationPrintCmykEngineMissing'));
      if (!opts.iccProfilePath) add('error', text('validationPrintIccMissing'));
      else add('info', text('validationPrintIccSelected', { profile: opts.iccProfilePath.split(/[\\/]/).pop() }));
      if (opts.pdfStandard === 'pdfx4') {
        if (!opts.colorEngineSupportsPdfx4) {
          add('error', text('validationPrintPdfx4EngineUnsupported', { version: opts.colorEngineVersion || 'unknown' }));
        } else {
          add('info', text('validationPrintPdfx4Selected'));
        }
      }
    }
    if (!hasBleed) add('warning', text('validationPrintNoBleed'));
    const bundled = new Set((Array.isArray(deps.fontFamilies) ? deps.fontFamilies : [])
      .map((item) => fontKey(typeof item === 'string' ? item : item?.family)));
    for (const font of fontFamiliesInUse(doc)) {
      if (!bundled.has(fontKey(font))) add('warning', text('validationPrintUnbundledFont', { font }));
    }
  }

  if (!slides.length) add('error', text('validationNoSlides'));
  const startSlideId = settings.startSlideId;
  if (has(startSlideId) && !slides.some((slide) => slide.id === startSlideId)) add('error', text('validationMissingStartSlide'));

  let json = '';
  try { json = JSON.stringify(doc) || ''; } catch { json = ''; }
  const projectBytes = utf8Length(json);
  if (projectBytes > LARGE_PROJECT_BYTES) add('warning', text('validationLargeProject', { size: humanBytes(projectBytes) }));

  const count = (severity) => issues.filter((item) => item.severity === severity).length;
  return {
    issues,
    errors: count('error'),
    warnings: count('warning'),
    info: count('info'),
    stats: {
      slides: slides.length,
      objects: contexts.length,
      projectBytes,
      embeddedMediaBytes,
      embeddedMediaCount,
    },
  };
}

// "2 Errors · 1 Warnings", "1 Warnings" or "No blocking errors were found.".
export function validationSummaryText(report, translate = (key) => key) {
  const errors = Number(report?.errors) || 0;
  const warnings = Number(report?.warnings) || 0;
  if (errors) {
    const head = `${errors} ${translate('validationErrors')}`;
    return warnings ? `${head} · ${warnings} ${translate('validationWarnings')}` : head;
  }
  if (warnings) return `${warnings} ${translate('validationWarnings')}`;
  return translate('validationPassed');
}

export { masterPagesOf };
