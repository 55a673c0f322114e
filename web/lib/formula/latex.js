// LaTeX commands refused before a formula reaches the renderer: macro definitions, global
// assignments, external resources and raw HTML attributes.
export const FORMULA_BLOCKED_COMMANDS = Object.freeze([
  'def', 'gdef', 'edef', 'xdef', 'let', 'futurelet', 'newcommand', 'renewcommand', 'providecommand', 'global',
  'includegraphics', 'href', 'url', 'htmlClass', 'htmlId', 'htmlStyle', 'htmlData',
]);

const BLOCKED = new RegExp(`\\\\(?:${FORMULA_BLOCKED_COMMANDS.join('|')})(?![A-Za-z])`, 'i');

export function latexHasBlockedCommand(source) {
  return BLOCKED.test(String(source ?? ''));
}
