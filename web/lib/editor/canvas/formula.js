// Formula objects: LaTeX to MathML through the formula library, and the drawing of the stored
// MathML, which is sanitised again every time before it enters the page (a document from a file may
// carry anything in content.mathml).
import { formulaRenderResult, sanitizeFormulaMathml, updateFormulaMathml } from '../../formula/index.js';
import { parseFragment } from '../../richtext/html.js';
import { finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';
import { t } from '../i18n.js';
import { htmlNode, treeToFragment } from './dom.js';

export { formulaRenderResult, sanitizeFormulaMathml, updateFormulaMathml };

const record = (value) => (isPlainObject(value) ? value : {});
const JUSTIFY = { left: 'flex-start', right: 'flex-end' };
const ALIGN = { 'flex-start': 'flex-start', 'flex-end': 'flex-end', top: 'flex-start', bottom: 'flex-end' };

export function formulaFontSize(style) {
  return range(record(style).fontSize, 10, 200, 40);
}

export function applyFormulaVisual(inner, content, style) {
  const doc = inner.ownerDocument;
  const c = record(content);
  const s = record(style);
  inner.classList.add('formula-content');
  Object.assign(inner.style, {
    display: 'flex',
    overflow: 'hidden',
    color: typeof s.color === 'string' && s.color ? s.color : '#17202a',
    fontSize: `${formulaFontSize(s)}px`,
    justifyContent: JUSTIFY[s.textAlign] || 'center',
    alignItems: ALIGN[s.verticalAlign] || 'center',
  });
  const mathml = sanitizeFormulaMathml(typeof c.mathml === 'string' ? c.mathml : '');
  if (mathml) {
    inner.appendChild(treeToFragment(doc, parseFragment(mathml)));
    const math = inner.querySelector('math');
    if (math) Object.assign(math.style, { fontSize: '1em', color: 'inherit', maxWidth: '100%', maxHeight: '100%' });
    return inner;
  }
  const error = typeof c.mathError === 'string' ? c.mathError : '';
  const fallback = htmlNode(doc, 'div', 'formula-fallback',
    typeof c.latex === 'string' && c.latex.trim() ? c.latex : t('formula'));
  Object.assign(fallback.style, {
    fontFamily: 'var(--font-mono, monospace)', fontSize: '0.45em', overflowWrap: 'anywhere', wordBreak: 'break-all',
  });
  if (error) {
    fallback.style.color = '#b42318';
    fallback.title = error;
    fallback.classList.add('formula-error');
  }
  inner.appendChild(fallback);
  return inner;
}

// The box of a formula from its natural size: 12 px padding on every side, at least 36 x 28 and at
// most the page.
export function formulaBoxFromNatural(naturalWidth, naturalHeight, pageWidth, pageHeight) {
  const width = Math.min(Math.max(36, pageWidth), Math.max(36, Math.ceil((finiteNumber(naturalWidth) ?? 0) + 24)));
  const height = Math.min(Math.max(28, pageHeight), Math.max(28, Math.ceil((finiteNumber(naturalHeight) ?? 0) + 24)));
  return { width, height };
}

// Measures the formula off-screen at its natural size and fits the object's box to it.
export function fitFormulaObjectToContent(object, { preserveCenter = true, project, doc = globalThis.document } = {}) {
  if (!isPlainObject(object) || !doc || !doc.body) return null;
  if (!isPlainObject(object.content)) object.content = {};
  const probe = htmlNode(doc, 'div', 'formula-measure-probe');
  Object.assign(probe.style, {
    position: 'fixed', left: '-10000px', top: '0', visibility: 'hidden', pointerEvents: 'none', width: 'max-content', height: 'auto',
  });
  applyFormulaVisual(probe, object.content, object.style);
  Object.assign(probe.style, { display: 'inline-flex', width: 'max-content', height: 'auto', overflow: 'visible' });
  doc.body.appendChild(probe);
  const measured = probe.firstElementChild || probe;
  const rect = measured.getBoundingClientRect();
  probe.remove();
  const settings = record(record(project).settings);
  const box = formulaBoxFromNatural(rect.width, rect.height, finiteNumber(settings.width) ?? 1280, finiteNumber(settings.height) ?? 720);
  const cx = (finiteNumber(object.x) ?? 0) + (finiteNumber(object.width) ?? box.width) / 2;
  const cy = (finiteNumber(object.y) ?? 0) + (finiteNumber(object.height) ?? box.height) / 2;
  Object.assign(object.content, {
    formulaNaturalWidth: roundTo(rect.width, 2),
    formulaNaturalHeight: roundTo(rect.height, 2),
    formulaNaturalFontSize: formulaFontSize(object.style),
  });
  object.width = box.width;
  object.height = box.height;
  if (preserveCenter) {
    object.x = roundTo(cx - box.width / 2, 2);
    object.y = roundTo(cy - box.height / 2, 2);
  }
  return box;
}
