// The formula library is not part of the page's start: it is loaded the first time a formula needs
// it (a new formula, the formula editor, or a formula stored without its MathML). Formulas that
// waited for it are then rendered and the editor drawn again.
import { loadServedScript } from '../../ui/served-script.js';
import { setFormulaLibraryLoader, updateFormulaMathml } from '../../formula/index.js';
import { editorGlobal } from '../host.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';

export const FORMULA_LIBRARY_SCRIPT = 'assets/vendor/katex/katex.js';

const list = (value) => (Array.isArray(value) ? value : []);

// Formula objects of the document with a source but neither MathML nor an error.
export function waitingFormulas(doc) {
  if (!doc || typeof doc !== 'object') return [];
  const lists = [doc.master?.objects, doc.master?.topObjects];
  for (const page of list(doc.masterPages)) lists.push(page?.objects, page?.topObjects);
  for (const slide of list(doc.slides)) lists.push(slide?.objects);
  return lists.flatMap(list).filter((object) => object?.type === 'formula' && object.content
    && String(object.content.latex ?? '').trim() && !object.content.mathml && !object.content.mathError);
}

export function installFormulaLibrary() {
  setFormulaLibraryLoader(async () => {
    await loadServedScript(FORMULA_LIBRARY_SCRIPT, editorGlobal().document);
    const waiting = waitingFormulas(state.project);
    for (const object of waiting) updateFormulaMathml(object);
    if (waiting.length) renderAll();
  });
}
