export { FORMULA_BLOCKED_COMMANDS, latexHasBlockedCommand } from './latex.js';
export { sanitizeFormulaMathml } from './mathml.js';
export {
  setFormulaRenderer, setFormulaLibraryLoader, loadFormulaRenderer, formulaRenderer, formulaRenderResult, renderOptions,
  updateFormulaMathml,
} from './render.js';
