// LaTeX to MathML through the formula library (KaTeX), with the refusals of the editor.
import { latexHasBlockedCommand } from './latex.js';
import { sanitizeFormulaMathml } from './mathml.js';
import { modelText } from '../model/i18n.js';

let installedRenderer = null;
let libraryLoader = null;
let libraryLoad = null;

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

// The page names how its formula library is loaded the first time a formula needs it (a function
// answering a promise); without a loader only a library already present is used.
export function setFormulaLibraryLoader(loader) {
  libraryLoader = typeof loader === 'function' ? loader : null;
  libraryLoad = null;
}

// Resolves with the formula library, loading it on the first call when the page installed a loader;
// null when there is none. A failed load is tried again at the next call.
export async function loadFormulaRenderer() {
  const present = formulaRenderer();
  if (present || !libraryLoader) return present;
  if (!libraryLoad) {
    libraryLoad = Promise.resolve().then(libraryLoader).catch((error) => {
      libraryLoad = null;
      throw error;
    });
  }
  await libraryLoad;
  return formulaRenderer();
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
    // A formula waits for the library: its load starts now (the loader draws what waited).
    loadFormulaRenderer().catch(() => {});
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
