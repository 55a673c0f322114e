// LaTeX to MathML through the formula library (KaTeX), with the refusals of the editor.
import { latexHasBlockedCommand } from './latex.js';
import { sanitizeFormulaMathml } from './mathml.js';
import { modelText } from '../model/i18n.js';

let installedRenderer = null;

// Installs the formula library (an object with renderToString); without one the page's formula
// library is used: `VeskaKaTeX`, else the `katex` global of the served KaTeX script.
export function setFormulaRenderer(renderer) {
  installedRenderer = renderer && typeof renderer.renderToString === 'function' ? renderer : null;
}

export function formulaRenderer() {
  if (installedRenderer) return installedRenderer;
  for (const page of [globalThis.VeskaKaTeX, globalThis.katex]) {
    if (page && typeof page.renderToString === 'function') return page;
  }
  return null;
}

export function renderOptions() {
  return {
    output: 'mathml', displayMode: true, throwOnError: true, trust: false, macros: {}, maxExpand: 100, maxSize: 20,
    strict: 'ignore',
  };
}

// {mathml, error, unavailable}: the sanitised MathML of a LaTeX source, or the error text.
export function formulaRenderResult(latex, renderer = formulaRenderer()) {
  const source = typeof latex === 'string' ? latex : (latex == null ? '' : String(latex));
  if (!source.trim()) return { mathml: '', error: '' };
  if (latexHasBlockedCommand(source)) return { mathml: '', error: modelText('formulaInvalid') };
  if (!renderer || typeof renderer.renderToString !== 'function') {
    return { mathml: '', error: modelText('formulaRendererUnavailable'), unavailable: true };
  }
  try {
    const mathml = sanitizeFormulaMathml(renderer.renderToString(source, renderOptions()));
    return mathml ? { mathml, error: '' } : { mathml: '', error: modelText('formulaInvalid') };
  } catch (error) {
    const message = String((error && error.message) || error || '').replace(/^\s*KaTeX parse error:\s*/i, '');
    return { mathml: '', error: message || modelText('formulaInvalid') };
  }
}

// Renders an object's LaTeX into its content: content.mathml and content.mathError.
export function updateFormulaMathml(object, renderer = formulaRenderer()) {
  if (!object || typeof object !== 'object') return null;
  if (!object.content || typeof object.content !== 'object') object.content = {};
  const result = formulaRenderResult(object.content.latex, renderer);
  object.content.mathml = result.mathml;
  object.content.mathError = result.error;
  return result;
}
