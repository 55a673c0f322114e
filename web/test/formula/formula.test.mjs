import test from 'node:test';
import assert from 'node:assert/strict';
import katex from 'katex';
import { formulaRenderResult, sanitizeFormulaMathml, latexHasBlockedCommand } from '../../lib/formula/index.js';
import { parseFragment, serializeChildren } from '../../lib/richtext/html.js';

function spyRenderer() {
  const calls = [];
  return { calls, renderToString(source) { calls.push(source); return katex.renderToString(source, { output: 'mathml' }); } };
}

test('blocked commands are refused before the renderer is called', () => {
  const renderer = spyRenderer();
  const blocked = [
    '\\def\\x{1}', '\\gdef\\x{1}', '\\edef\\x{1}', '\\xdef\\x{1}', '\\let\\a\\b', '\\futurelet\\a\\b\\c',
    '\\newcommand{\\x}{1}', '\\renewcommand{\\x}{1}', '\\providecommand{\\x}{1}', '\\global\\def\\x{1}',
    '\\includegraphics{a.png}', 'x + \\HREF{javascript:alert(1)}{y}', '\\url{http://a}', '\\htmlClass{c}{x}',
    '\\htmlId{i}{x}', '\\htmlStyle{color:red}{x}', '\\htmlData{a=b}{x}',
  ];
  for (const source of blocked) {
    assert.deepEqual(formulaRenderResult(source, renderer), { mathml: '', error: 'Invalid LaTeX formula' }, source);
  }
  assert.equal(renderer.calls.length, 0);
  // Only whole commands count: \lettuce and \urlx are not \let and \url.
  assert.equal(latexHasBlockedCommand('\\lettuce + \\urlx'), false);
});

test('empty sources, missing renderer and renderer errors', () => {
  assert.deepEqual(formulaRenderResult('   ', spyRenderer()), { mathml: '', error: '' });
  const missing = formulaRenderResult('x^2', null);
  assert.equal(missing.error, 'Formula renderer unavailable');
  assert.equal(missing.mathml, '');
  const failing = { renderToString() { throw new Error('KaTeX parse error:   Expected group after \'^\''); } };
  assert.deepEqual(formulaRenderResult('x^', failing), { mathml: '', error: 'Expected group after \'^\'' });
  const real = formulaRenderResult('\\frac{1}{', katex);
  assert.equal(real.mathml, '');
  assert.doesNotMatch(real.error, /^KaTeX parse error/i);
  assert.ok(real.error.length > 0);
});

test('rendered MathML is display mode, without style attributes, and survives sanitising unchanged', () => {
  const fraction = formulaRenderResult('\\frac{a}{b}', katex);
  assert.equal(fraction.error, '');
  assert.match(fraction.mathml, /<math [^>]*display="block"[^>]*>.*<mfrac><mi>a<\/mi><mi>b<\/mi><\/mfrac>/);
  assert.doesNotMatch(fraction.mathml, /style=/);
  const sources = [
    '\\sqrt[3]{x} + \\sum_{i=1}^n i^2', '\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}', '\\color{red}{x} \\boxed{y}',
    '\\text{a < b} \\hspace{1em} \\phantom{z}', '\\xrightarrow{abc} \\cancel{x} \\mathbb{R} \\tag{1}',
  ];
  for (const source of sources) {
    const raw = katex.renderToString(source, { output: 'mathml', displayMode: true });
    const { mathml } = formulaRenderResult(source, katex);
    // The renderer's own markup, re-serialised, is what the sanitiser keeps.
    assert.equal(mathml, serializeChildren(parseFragment(raw)), source);
    assert.equal(sanitizeFormulaMathml(mathml), mathml, source);
  }
});

test('MathML sanitiser removes active content from stored MathML', () => {
  const cases = [
    ['<math><mi onclick="x()" style="color:red" mathvariant="bold">x</mi></math>', '<math><mi mathvariant="bold">x</mi></math>'],
    ['<math><script>alert(1)</script><mi>x</mi></math>', '<math><mi>x</mi></math>'],
    ['<math><mtext><img src=x onerror=alert(1)><iframe srcdoc="<script>1</script>"></iframe></mtext></math>', '<math><mtext></mtext></math>'],
    ['<math><maction actiontype="statusline" xlink:href="javascript:1" href="javascript:2"><mi>y</mi></maction></math>', '<math><mi>y</mi></math>'],
    ['<math><semantics><annotation-xml encoding="text/html"><a href="javascript:1">z</a></annotation-xml></semantics></math>', '<math><semantics>z</semantics></math>'],
    ['<math><svg><foreignObject><p>f</p></foreignObject></svg><mo>+</mo></math>', '<math><mo>+</mo></math>'],
    ['<span class="katex" onmouseover="x"><math><mn>1</mn></math></span>', '<span class="katex"><math><mn>1</mn></math></span>'],
    ['<div><b>no math here</b></div>', ''],
    ['<math', ''],
  ];
  for (const [input, expected] of cases) {
    assert.equal(sanitizeFormulaMathml(input), expected, input);
    assert.equal(sanitizeFormulaMathml(expected), expected, input);
  }
  assert.equal(sanitizeFormulaMathml(null), '');
});

test('the formula library is loaded once, on first need; a failed load is tried again', async () => {
  const { setFormulaLibraryLoader, setFormulaRenderer, loadFormulaRenderer } = await import('../../lib/formula/render.js');
  let loads = 0;
  let fail = true;
  setFormulaRenderer(null);
  setFormulaLibraryLoader(async () => {
    loads += 1;
    await Promise.resolve();
    if (fail) throw new Error('network');
    setFormulaRenderer(katex);
  });
  try {
    // A render without the library reports it unavailable and starts the load, which fails.
    assert.equal(formulaRenderResult('x^2').unavailable, true);
    await assert.rejects(loadFormulaRenderer(), /network/);
    assert.equal(loads, 1, 'the render and the call shared one load');
    fail = false;
    const [a, b] = await Promise.all([loadFormulaRenderer(), loadFormulaRenderer()]);
    assert.equal(loads, 2, 'tried again, once for both calls');
    assert.equal(a, katex);
    assert.equal(b, katex);
    assert.match(formulaRenderResult('x^2').mathml, /<msup>/);
    assert.equal(await loadFormulaRenderer(), katex);
    assert.equal(loads, 2, 'no load once present');
  } finally {
    setFormulaLibraryLoader(null);
    setFormulaRenderer(null);
  }
});
