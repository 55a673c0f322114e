// The Edit chart dialog's element: built once per page with DOM calls (no markup parsing), then
// only hidden and shown.
import { CHART_FONTS, CHART_TYPES } from '../constants.js';
import { DIALOG_CSS, STYLE_ID } from './styles.js';
import { dialogTextFn } from './texts.js';

export const TYPE_KEYS = Object.freeze({
  column: 'columnChart', bar: 'barChart', line: 'lineChart', pie: 'pieChart', area: 'areaChart', doughnut: 'doughnutChart',
  scatter: 'scatterChart', combo: 'comboChart', radar: 'radarChart',
});
export const AXIS_FIELDS = Object.freeze(['xAxis', 'yAxis', 'secondaryAxis'].flatMap((axis) => ['Minimum', 'Maximum', 'MajorUnit', 'MinorUnit'].map((part) => `${axis}${part}`)));

function builder(doc) {
  return function h(tag, attrs = {}, children = []) {
    const node = doc.createElement(tag);
    for (const [key, value] of Object.entries(attrs)) {
      if (value === undefined || value === null || value === false) continue;
      if (key === 'text') node.textContent = String(value);
      else node.setAttribute(key, value === true ? '' : String(value));
    }
    for (const child of [].concat(children)) if (child) node.append(child);
    return node;
  };
}

export function ensureDialogStyles(doc) {
  if (doc.getElementById(STYLE_ID)) return;
  const style = doc.createElement('style');
  style.id = STYLE_ID;
  style.textContent = DIALOG_CSS;
  (doc.head || doc.documentElement).append(style);
}

function buildContent(doc, mode, tx) {
  const h = builder(doc);
  const field = (name, label, control, extra = {}) => {
    control.setAttribute('data-chart-field', name);
    return h('label', { class: `vce-field ${extra.full ? 'vce-full' : ''}`.trim(), 'data-chart-wrap': name }, [h('span', { text: label }), control]);
  };
  const select = (options) => h('select', {}, options.map(([value, label]) => h('option', { value, text: label })));
  const number = (min, max, step = 1, placeholder) => h('input', { type: 'number', min, max, step, placeholder, inputmode: 'decimal' });
  const color = (extra = {}) => h('input', { type: 'color', 'data-no-standalone-eyedropper': '1', ...extra });
  const check = (name, label) => {
    const input = h('input', { type: 'checkbox', 'data-chart-field': name });
    return h('label', { class: 'vce-check', 'data-chart-wrap': name }, [input, h('span', { text: label })]);
  };
  const fonts = () => select(CHART_FONTS.map((f) => [f, f]));
  const section = (title, attrs, children) => h('div', { class: 'vce-section', ...attrs }, [h('h3', { text: title }), ...children]);

  const header = h('header', { class: 'vce-header' }, [
    h('h2', { 'data-chart-editor-title': '', id: `${mode}ChartEditorTitle`, text: tx('editChart') }),
    h('button', { type: 'button', class: 'vce-icon-button', 'data-chart-close': '', 'aria-label': tx('close'), title: tx('close') }, [h('span', { 'data-lucide': 'x' })]),
  ]);
  const tabs = h('div', { class: 'vce-tabs', role: 'tablist' }, [['basic', 'Basic'], ['design', 'Design'], ['advanced', 'Advanced']]
    .map(([name, label], i) => h('button', { type: 'button', role: 'tab', 'data-chart-tab': name, 'aria-selected': i === 0 ? 'true' : 'false', text: label })));

  const basic = h('section', { 'data-chart-panel': 'basic', role: 'tabpanel' }, [
    h('div', { class: 'vce-actions' }, [
      h('button', { type: 'button', class: 'vce-button', 'data-chart-data-button': '' }, [h('span', { 'data-lucide': 'table' }), h('span', { text: tx('data') })]),
      h('button', { type: 'button', class: 'vce-button', 'data-chart-switch': '' }, [h('span', { 'data-lucide': 'arrow-right-left' }), h('span', { text: tx('switchRowColumn') })]),
    ]),
    h('div', { class: 'vce-grid' }, [
      field('type', tx('chartType'), select(CHART_TYPES.map((type) => [type, tx(TYPE_KEYS[type])]))),
      field('title', tx('chartTitle'), h('input', { type: 'text', maxlength: 120 })),
      field('legendPosition', tx('legend'), select(['none', 'right', 'left', 'top', 'bottom'].map((v) => [v, tx(v)]))),
      field('chartStyleId', tx('chartStyle'), select(Array.from({ length: 48 }, (_, i) => [String(i + 1), `${tx('style')} ${i + 1}`]))),
      field('dataLabelMode', tx('dataLabels'), select([['none', tx('none')], ['value', tx('values')], ['percentage', tx('percentage')], ['category', tx('categories')]])),
    ]),
    h('div', { class: 'vce-checks' }, [check('showXAxis', tx('showCategoryAxis')), check('showYAxis', tx('showValueAxis')), check('showGridlines', tx('showGridlines'))]),
    h('canvas', { 'data-chart-preview-canvas': '', width: 560, height: 315 }),
  ]);

  const dataEditor = h('div', { 'data-chart-data-editor': '', hidden: true, role: 'group', 'aria-label': tx('chartData') }, [
    h('h3', { text: tx('chartData') }),
    field('categories', tx('chartCategories'), h('textarea', { rows: 5, placeholder: 'Q1\nQ2\nQ3\nQ4' }), { full: true }),
    h('p', { class: 'vce-hint', text: tx('chartCategoriesHint') }),
    field('series', tx('chartSeries'), h('textarea', { rows: 7, placeholder: 'Series 1: 12, 19, 14, 24\nSeries 2: 9, 13, 18, 16' }), { full: true }),
    h('p', { class: 'vce-hint', text: tx('chartSeriesHint') }),
    h('div', { class: 'vce-data-footer' }, [
      h('button', { type: 'button', class: 'vce-button', 'data-chart-data-close': '', text: tx('cancel') }),
      h('button', { type: 'button', class: 'vce-button primary', 'data-chart-data-apply': '', text: tx('apply') }),
    ]),
  ]);

  const design = h('section', { 'data-chart-panel': 'design', role: 'tabpanel', hidden: true }, [
    section(tx('chartTitleDesign'), {}, [h('div', { class: 'vce-grid' }, [
      field('titleFontFamily', tx('font'), fonts()),
      field('titleFontSize', tx('fontSize'), number(8, 72)),
      field('titleFontStyle', tx('fontStyle'), select(['regular', 'bold', 'italic', 'boldItalic'].map((v) => [v, tx(v)]))),
      field('titleColor', tx('fontColor'), color()),
      field('titleAlign', tx('alignment'), select([['left', tx('left')], ['center', tx('center')], ['right', tx('right')]])),
    ])]),
    section(tx('chartLabelsDesign'), {}, [h('div', { class: 'vce-grid vce-grid-3' }, [
      field('labelFontFamily', tx('font'), fonts()), field('labelFontSize', tx('fontSize'), number(6, 48)), field('labelColor', tx('fontColor'), color()),
    ])]),
    section(tx('chartLegendDesign'), {}, [h('div', { class: 'vce-grid vce-grid-3' }, [
      field('legendFontFamily', tx('font'), fonts()), field('legendFontSize', tx('fontSize'), number(6, 48)), field('legendColor', tx('fontColor'), color()),
    ])]),
    section(tx('chartAreaDesign'), {}, [h('div', { class: 'vce-grid' }, [
      field('chartBackground', tx('background'), color({ 'data-allow-transparent': '1' })),
      field('chartBorderColor', tx('borderColor'), color()),
      field('chartBorderWidth', tx('borderWidth'), number(0, 12, 0.5)),
      field('chartBorderRadius', tx('cornerRadius'), number(0, 64)),
      field('chartPadding', tx('padding'), number(0, 64)),
    ])]),
    section(tx('seriesColors'), {}, [h('div', { 'data-chart-series-colors': '' })]),
  ]);

  const axisScale = AXIS_FIELDS.map((name) => field(name, tx(name), number(name.endsWith('Unit') ? 0 : undefined, undefined, 'any', 'Auto')));
  const advanced = h('section', { 'data-chart-panel': 'advanced', role: 'tabpanel', hidden: true }, [
    section(tx('axisTitles'), { 'data-chart-axis-titles': '' }, [h('div', { class: 'vce-grid' }, [
      field('xAxisTitle', tx('xAxisTitle'), h('input', { type: 'text', maxlength: 80 })),
      field('yAxisTitle', tx('yAxisTitle'), h('input', { type: 'text', maxlength: 80 })),
      field('secondaryYAxisTitle', tx('secondaryYAxisTitle'), h('input', { type: 'text', maxlength: 80 })),
    ])]),
    section(tx('axisScale'), { 'data-chart-axis-scale': '' }, [h('div', { class: 'vce-grid' }, [
      ...axisScale,
      field('axisTickPosition', tx('tickMarks'), select([['outside', tx('tickOutside')], ['inside', tx('tickInside')], ['cross', tx('tickCross')], ['none', tx('tickNone')]])),
    ])]),
    section(tx('seriesAppearance'), { 'data-chart-series-appearance': '' }, [h('div', { class: 'vce-grid' }, [
      field('seriesLineStyle', tx('seriesLineStyle'), select([['solid', tx('lineSolid')], ['dash', tx('lineDash')], ['dot', tx('lineDot')]])),
      field('trendlineOrder', tx('trendlineOrder'), number(2, 6)),
      field('trendlinePeriod', tx('trendlinePeriod'), number(2, 100)),
      field('stackMode', tx('chartStacking'), select([['none', tx('none')], ['stacked', tx('stacked')], ['percentage', tx('percentage') === 'Percentage' ? '100% stacked' : tx('percentage')]])),
    ])]),
  ]);

  const footer = h('footer', { class: 'vce-footer' }, [
    h('button', { type: 'button', class: 'vce-button', 'data-chart-cancel': '', text: tx('cancel') }),
    h('button', { type: 'button', class: 'vce-button primary', 'data-chart-save': '', text: tx('apply') }),
  ]);
  const body = h('div', { class: 'vce-body' }, [basic, design, advanced]);
  return h('div', { class: 'vce-card', 'aria-labelledby': `${mode}ChartEditorTitle` }, [header, tabs, body, dataEditor, footer]);
}

export function isSharedChartEditor(node) {
  return Boolean(node && node.getAttribute && node.getAttribute('data-veska-shared-chart-editor') === '1');
}

export function createChartEditorDialog(options = {}) {
  const doc = options.document;
  if (!doc || typeof doc.createElement !== 'function') return null;
  const mode = options.mode === 'worksheet' ? 'worksheet' : 'embedded';
  const id = options.id || (mode === 'worksheet' ? 'chartModal' : 'chartEditorDialog');
  ensureDialogStyles(doc);
  const existing = doc.getElementById(id);
  if (existing) {
    if (isSharedChartEditor(existing)) return existing;
    if (options.replace !== false) existing.remove();
  }
  const tx = dialogTextFn(options.t);
  const root = doc.createElement('div');
  root.className = 'modal hidden veska-shared-chart-editor';
  root.id = id;
  root.hidden = true;
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-modal', 'true');
  root.setAttribute('data-veska-chart-editor', mode);
  root.setAttribute('data-veska-shared-chart-editor', '1');
  root.append(buildContent(doc, mode, tx));
  (options.parent || doc.body).append(root);
  if (typeof options.hydrateIcons === 'function') options.hydrateIcons(root);
  return root;
}

export function setChartEditorPage(root, name) {
  if (!root) return;
  for (const tab of root.querySelectorAll('[data-chart-tab]')) tab.setAttribute('aria-selected', tab.getAttribute('data-chart-tab') === name ? 'true' : 'false');
  for (const panel of root.querySelectorAll('[data-chart-panel]')) panel.hidden = panel.getAttribute('data-chart-panel') !== name;
}

export function chartEditorField(root, name) {
  return root ? root.querySelector(`[data-chart-field="${name}"]`) : null;
}
