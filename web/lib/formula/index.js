export { FORMULA_BLOCKED_COMMANDS, latexHasBlockedCommand } from './latex.js';
export { sanitizeFormulaMathml } from './mathml.js';
export { setFormulaRenderer, formulaRenderer, formulaRenderResult, renderOptions, updateFormulaMathml } from './render.js';
