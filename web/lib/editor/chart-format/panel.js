// The Format Chart panel (VeskaDocumentChartFormatPanel): four groups of sections that edit one
// element of the selected chart at a time and write every change at once through the host.
import { CHART_TYPES, DEFAULT_PALETTE, TYPE_LABELS } from '../../charts/constants.js';
import { chartStylePalette } from '../../charts/palette.js';
import { applyFormatChange, controlValue, resetChartSection } from './changes.js';
import { panelLanguage, panelText } from './texts.js';

export const GROUPS = Object.freeze([
  { id: 'chart', label: 'Chart', icon: 'settings-2', sections: ['chart'] },
  { id: 'data', label: 'Data', icon: 'chart-column', sections: ['series', 'point'] },
  { id: 'elements', label: 'Elements', icon: 'shapes', sections: ['title', 'legend', 'axes', 'labels'] },
  { id: 'style', label: 'Design', icon: 'palette', sections: ['style'] },
]);
const SECTION_LABELS = { chart: 'Chart', series: 'Series', point: 'Point', title: 'Title', legend: 'Legend', axes: 'Axes', labels: 'Labels', style: 'Design' };
export const PANEL_FONTS = Object.freeze(['Inter', 'Arial', 'Aptos', 'Calibri', 'Cambria', 'Georgia', 'Verdana', 'Times New Roman', 'Trebuchet MS', 'Courier New']);
export const PANEL_SIZES = Object.freeze([9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32]);
const STYLE_BARS = [36, 65, 49, 82];

export const groupOfSection = (section) => (GROUPS.find((g) => g.sections.includes(section)) || GROUPS[0]).id;

// The font names of a menu: the chart fonts, the document's fonts, and the current value, each once.
export function panelFontNames(documentFonts = [], current = '') {
  const out = [];
  for (const name of [...PANEL_FONTS, ...(Array.isArray(documentFonts) ? documentFonts : []), current]) {
    const text = String(name ?? '').trim();
    if (text && !out.includes(text)) out.push(text);
  }
  return out;
}

export function createChartFormatPanel(host = {}) {
  const doc = host.document || globalThis.document;
  const state = { objectId: '', section: 'chart', series: 0, category: 0, lastInGroup: {}, error: null };
  let root = null;
  let aside = null;
  const tx = (text) => panelText(text, panelLanguage(doc));
  const fontsOf = () => {
    try { return typeof host.fonts === 'function' ? host.fonts() || [] : []; } catch { return []; }
  };
  const right = () => (typeof host.right === 'function' ? host.right() : null);

  function h(tag, attrs = {}, children = []) {
    const node = doc.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) {
      if (v === undefined || v === null || v === false) continue;
      if (k === 'text') node.textContent = String(v);
      else node.setAttribute(k, v === true ? '' : String(v));
    }
    for (const child of [].concat(children)) if (child) node.append(child);
    return node;
  }
  const icon = (name) => h('span', { 'data-lucide': name, 'aria-hidden': 'true' });

  function build() {
    root = h('div', { id: 'orvaneChartFormatDialog', class: 'orvane-chart-format' });
    aside = h('aside', { class: 'chart-format-panel', 'aria-label': tx('Chart settings') });
    root.append(aside);
    root.addEventListener('click', onClick);
    root.addEventListener('change', onChange);
    root.addEventListener('keydown', onKeyDown);
  }

  function current() {
    const object = typeof host.resolve === 'function' ? host.resolve(state.objectId) : null;
    if (!object) return null;
    const chart = typeof host.read === 'function' ? host.read(object) : object.content;
    return chart ? { object, chart } : null;
  }

  // ----- controls -----
  function field(label, control, extra = {}) {
    return h('label', { class: `chart-format-field${extra.wide ? ' wide' : ''}` }, [h('span', { text: label }), control]);
  }
  function select(name, options, value) {
    const node = h('select', { 'data-format-field': name }, options.map(([v, label]) => h('option', { value: v, text: label })));
    node.value = value === null || value === undefined ? '' : String(value);
    if (![...node.options].some((o) => o.value === node.value)) node.selectedIndex = -1;
    return node;
  }
  function number(name, value, attrs = {}) {
    const node = h('input', { type: 'number', 'data-format-field': name, step: 'any', ...attrs });
    node.value = value === null || value === undefined ? '' : String(value);
    return node;
  }
  function text(name, value, attrs = {}) {
    const node = h('input', { type: 'text', 'data-format-field': name, ...attrs });
    node.value = String(value ?? '');
    return node;
  }
  function color(name, value, attrs = {}) {
    const node = h('input', { type: 'color', 'data-format-field': name, 'data-no-standalone-eyedropper': '1', ...attrs });
    if (value === 'transparent') {
      node.value = '#ffffff';
      node.setAttribute('data-color-value', 'transparent');
    } else node.value = /^#[0-9a-f]{6}$/i.test(String(value)) ? value : '#000000';
    return node;
  }
  function check(name, label, value) {
    const input = h('input', { type: 'checkbox', 'data-format-field': name });
    input.checked = Boolean(value);
    return h('label', { class: 'chart-format-check' }, [input, h('span', { text: label })]);
  }
  const row = (...children) => h('div', { class: 'chart-format-row' }, children);
  const heading = (label) => h('h4', { class: 'chart-format-heading', text: label });
  const fontSelect = (name, value) => select(name, panelFontNames(fontsOf(), value).map((f) => [f, f]), value);
  const sizeSelect = (name, value) => select(name, PANEL_SIZES.map((s) => [String(s), `${s} px`]), value);
  const fontTrio = (prefix, chart, familyLabel = 'Font family') => row(
    field(tx(familyLabel), fontSelect(`${prefix}FontFamily`, chart[`${prefix}FontFamily`])),
    field(tx('Size'), sizeSelect(`${prefix}FontSize`, chart[`${prefix}FontSize`])),
    field(tx('Color'), color(`${prefix}Color`, chart[`${prefix}Color`])),
  );
  const scaleFields = (axis, chart) => [
    row(field(tx('Minimum'), number(`${axis}Minimum`, chart[`${axis}Minimum`], { placeholder: tx('Auto') })),
      field(tx('Maximum'), number(`${axis}Maximum`, chart[`${axis}Maximum`], { placeholder: tx('Auto') }))),
    row(field(tx('Major interval'), number(`${axis}MajorUnit`, chart[`${axis}MajorUnit`], { placeholder: tx('Auto'), min: 0 })),
      field(tx('Minor interval'), number(`${axis}MinorUnit`, chart[`${axis}MinorUnit`], { placeholder: tx('Auto'), min: 0 }))),
  ];
  const seriesSelect = (chart) => select('selectSeries', chart.series.map((s, i) => [String(i), s.name || `Series ${i + 1}`]), state.series);
  const toggle = (name, iconName, label, pressed) => h('button', {
    type: 'button', class: 'chart-format-toggle', 'data-format-field': name, title: label, 'aria-label': label, 'aria-pressed': pressed ? 'true' : 'false',
  }, [icon(iconName)]);

  function sectionContent(section, chart) {
    const type = chart.chartType;
    const pieLike = type === 'pie' || type === 'doughnut';
    const out = [];
    if (section === 'chart') {
      out.push(field(tx('Type'), select('chartType', CHART_TYPES.map((t) => [t, tx(TYPE_LABELS[t])]), type)));
      out.push(field(tx('Stacking'), select('stackMode', [['none', tx('None')], ['stacked', tx('Stacked')], ['percentage', '100%']], chart.stackMode)));
      out.push(h('button', { type: 'button', class: 'chart-format-button', 'data-format-field': 'editData' }, [icon('table'), h('span', { text: tx('Edit data') })]));
    } else if (section === 'title') {
      out.push(check('showTitle', tx('Show title'), chart.showTitle));
      out.push(field(tx('Text'), text('title', chart.title, { maxlength: 160 }), { wide: true }));
      out.push(fontTrio('title', chart));
      const bold = chart.titleFontStyle === 'bold' || chart.titleFontStyle === 'boldItalic';
      const italic = chart.titleFontStyle === 'italic' || chart.titleFontStyle === 'boldItalic';
      out.push(h('div', { class: 'chart-format-toolbar', role: 'group', 'aria-label': tx('Title alignment and formatting') }, [
        h('button', { type: 'button', class: 'chart-format-toggle', 'data-format-field': 'titleAlign', 'data-value': 'left', title: tx('Align left'), 'aria-label': tx('Align left'), 'aria-pressed': String(chart.titleAlign === 'left') }, [icon('align-left')]),
        h('button', { type: 'button', class: 'chart-format-toggle', 'data-format-field': 'titleAlign', 'data-value': 'center', title: tx('Align center'), 'aria-label': tx('Align center'), 'aria-pressed': String(chart.titleAlign === 'center') }, [icon('align-center')]),
        h('button', { type: 'button', class: 'chart-format-toggle', 'data-format-field': 'titleAlign', 'data-value': 'right', title: tx('Align right'), 'aria-label': tx('Align right'), 'aria-pressed': String(chart.titleAlign === 'right') }, [icon('align-right')]),
        h('span', { class: 'chart-format-divider', 'aria-hidden': 'true' }),
        toggle('titleBold', 'bold', tx('Bold'), bold),
        toggle('titleItalic', 'italic', tx('Italic'), italic),
        toggle('titleUnderline', 'underline', tx('Underline'), chart.titleUnderline),
      ]));
    } else if (section === 'legend') {
      out.push(check('showLegend', tx('Show legend'), chart.showLegend));
      out.push(field(tx('Position'), select('legendPosition', [['bottom', tx('Bottom')], ['top', tx('Top')], ['left', tx('Left')], ['right', tx('Right')]], chart.legendPosition)));
      out.push(fontTrio('legend', chart));
    } else if (section === 'axes') {
      out.push(row(check('showXAxis', tx('Horizontal axis'), chart.showXAxis), check('showYAxis', tx('Vertical axis'), chart.showYAxis)));
      out.push(heading(tx('Title')));
      out.push(row(field(tx('Horizontal'), text('xAxisTitle', chart.xAxisTitle, { maxlength: 120 })), field(tx('Vertical'), text('yAxisTitle', chart.yAxisTitle, { maxlength: 120 }))));
      out.push(fontTrio('axisTitle', chart));
      out.push(heading(tx('Labels')));
      out.push(fontTrio('axisLabel', chart));
      out.push(check('showGridlines', tx('Gridlines'), chart.showGridlines));
      if (type === 'combo') {
        out.push(field(tx('Secondary vertical axis title'), text('secondaryYAxisTitle', chart.secondaryYAxisTitle, { maxlength: 120 }), { wide: true }));
        out.push(heading(tx('Secondary axis scale')), ...scaleFields('secondaryAxis', chart));
      }
      if (!pieLike && type !== 'radar') {
        const bar = type === 'bar';
        out.push(heading(`${tx('Value axis scale')}${bar ? ' (X)' : ' (Y)'}`), ...scaleFields(bar ? 'xAxis' : 'yAxis', chart));
      }
      if (type === 'scatter') out.push(heading(`${tx('Horizontal axis scale')} (X)`), ...scaleFields('xAxis', chart));
      out.push(field(tx('Tick position'), select('axisTickPosition', [['outside', tx('Outside')], ['inside', tx('Inside')], ['cross', tx('Cross')], ['none', tx('None')]], chart.axisTickPosition)));
      out.push(h('p', { class: 'chart-format-help', text: tx('Leave blank for automatic scaling.') }));
    } else if (section === 'series') {
      const s = chart.series[state.series] || chart.series[0] || {};
      const palette = chartStylePalette(chart.chartStyleId, DEFAULT_PALETTE);
      out.push(field(tx('Series'), seriesSelect(chart), { wide: true }));
      out.push(row(
        field(tx('Series color'), color('seriesColor', s.color || palette[state.series % palette.length])),
        field(tx('Line width'), select('seriesLineWidth', [1, 2, 3, 4, 5, 6].map((w) => [String(w), `${w} px`]), s.lineWidth)),
      ));
      const trend = chart.trendlineTypes?.[state.series] || 'none';
      out.push(row(
        field(tx('Line style'), select('seriesLineStyle', [['solid', tx('Solid')], ['dash', tx('Dashed')], ['dot', tx('Dotted')]], s.lineStyle || 'solid')),
        field(tx('Trendline'), select('seriesTrendline', [['none', tx('None')], ['linear', tx('Linear')], ['exponential', tx('Exponential')], ['polynomial', tx('Polynomial')], ['movingAverage', tx('Moving average')]], trend)),
      ));
      if (trend === 'polynomial') out.push(field(tx('Polynomial order'), number('trendlineOrder', chart.trendlineOrder, { min: 2, max: 6, step: 1 })));
      if (trend === 'movingAverage') out.push(field(tx('Moving average period'), number('trendlinePeriod', chart.trendlinePeriod, { min: 2, max: 100, step: 1 })));
      if (type === 'combo') {
        out.push(row(
          field(tx('Series type'), select('seriesType', [['column', tx('Column')], ['line', tx('Line')]], chart.seriesTypes?.[state.series] || (state.series === 0 ? 'column' : 'line'))),
          check('seriesSecondary', tx('Secondary axis'), chart.secondaryAxisSeries?.includes(state.series)),
        ));
      }
    } else if (section === 'point') {
      out.push(field(tx('Series'), seriesSelect(chart), { wide: true }));
      out.push(field(tx('Category / point'), select('selectCategory', chart.categories.map((c, i) => [String(i), c || `${i + 1}`]), state.category), { wide: true }));
      out.push(field(tx('Custom label'), text('pointLabel', chart.pointLabelOverrides?.[`${state.series}:${state.category}`] || '', { maxlength: 100 }), { wide: true }));
    } else if (section === 'labels') {
      out.push(field(tx('Display'), select('dataLabelMode', [['none', tx('None')], ['value', tx('Value')], ['category', tx('Category')], ['percentage', tx('Percentage')]], chart.dataLabelMode)));
      out.push(fontTrio('label', chart, 'Font'));
      if (chart.dataLabelMode === 'percentage') out.push(h('p', { class: 'chart-format-help', text: tx('Percentage uses the series total (or all pie slices).') }));
    } else if (section === 'style') {
      out.push(heading(tx('Chart appearance')));
      out.push(row(field(tx('Background'), color('chartBackground', chart.chartBackground, { 'data-allow-transparent': '1' })), field(tx('Border'), color('chartBorderColor', chart.chartBorderColor))));
      out.push(row(field(tx('Border width'), number('chartBorderWidth', chart.chartBorderWidth, { min: 0, max: 12, step: 0.5 })), field(tx('Corner radius'), number('chartBorderRadius', chart.chartBorderRadius, { min: 0, max: 64, step: 1 }))));
      out.push(row(field(tx('Padding'), number('chartPadding', chart.chartPadding, { min: 0, max: 64, step: 1 }))));
      out.push(heading(tx('Chart styles')));
      const gallery = h('div', { class: 'chart-format-gallery', role: 'listbox', 'aria-label': tx('Available chart styles') });
      for (let id = 1; id <= 48; id += 1) {
        const palette = chartStylePalette(id, DEFAULT_PALETTE);
        const active = id === chart.chartStyleId;
        const tile = h('button', {
          type: 'button', role: 'option', class: `chart-format-style-tile${active ? ' active' : ''}`, 'data-format-field': 'chartStyleId', 'data-value': id,
          title: `${tx('Style')} ${id}`, 'aria-label': `${tx('Style')} ${id}`, 'aria-selected': active ? 'true' : 'false',
        }, STYLE_BARS.map((height, i) => {
          const bar = h('span', { class: 'chart-format-style-bar' });
          bar.style.height = `${height}%`;
          bar.style.background = palette[i % palette.length];
          return bar;
        }));
        if (active) tile.append(h('span', { class: 'chart-format-style-check' }, [icon('check')]));
        gallery.append(tile);
      }
      out.push(gallery);
      out.push(h('div', { class: 'chart-format-actions' }, [
        h('button', { type: 'button', class: 'chart-format-button', 'data-format-field': 'resetAppearance', text: tx('Reset appearance') }),
        h('button', { type: 'button', class: 'chart-format-button', 'data-format-field': 'resetStyle', text: tx('Reset style') }),
      ]));
    }
    if (section !== 'style') {
      out.push(h('div', { class: 'chart-format-actions' }, [h('button', { type: 'button', class: 'chart-format-button', 'data-format-field': 'resetSection', text: tx('Reset selected element') })]));
    }
    return out;
  }

  // ----- rendering -----
  function render(options = {}) {
    if (!root) return;
    const r = right();
    if (!r || r.active !== root) return;
    const found = current();
    if (!found) {
      close();
      return;
    }
    const { chart } = found;
    state.series = Math.min(state.series, Math.max(0, chart.series.length - 1));
    state.category = Math.min(state.category, Math.max(0, chart.categories.length - 1));
    const oldPane = aside.querySelector('.chart-format-pane');
    const scroll = options.scrollTop ? 0 : (oldPane ? oldPane.scrollTop : 0);
    const focused = options.focusField || null;
    const group = groupOfSection(state.section);
    const tabs = h('div', { class: 'chart-format-tabs', role: 'tablist', 'aria-label': tx('Chart settings sections') }, GROUPS.map((g) => h('button', {
      type: 'button', role: 'tab', id: `chart-format-tab-${g.id}`, class: `chart-format-tab${g.id === group ? ' active' : ''}`,
      'data-chart-format-tab': g.id, 'aria-selected': g.id === group ? 'true' : 'false', tabindex: g.id === group ? '0' : '-1', 'aria-controls': 'chart-format-pane',
    }, [icon(g.icon), h('span', { text: tx(g.label) })])));
    const children = [tabs];
    const groupDef = GROUPS.find((g) => g.id === group);
    if (groupDef.sections.length > 1) {
      children.push(h('div', { class: 'chart-format-sections', role: 'group' }, groupDef.sections.map((section) => h('button', {
        type: 'button', class: `chart-format-section${section === state.section ? ' active' : ''}`, 'data-chart-format-section': section,
        'aria-pressed': section === state.section ? 'true' : 'false', text: tx(SECTION_LABELS[section]),
      }))));
    }
    const pane = h('div', {
      class: `chart-format-pane${state.section === 'style' ? ' full' : ''}`, id: 'chart-format-pane', role: 'tabpanel',
      'aria-labelledby': `chart-format-tab-${group}`, 'data-section': state.section,
    }, sectionContent(state.section, chart));
    children.push(pane);
    aside.replaceChildren(...children);
    if (state.error) {
      const control = pane.querySelector(`[data-format-field="${state.error.field}"]`);
      if (control) {
        control.setAttribute('aria-invalid', 'true');
        const message = h('p', { class: 'chart-format-error', role: 'alert', text: tx(state.error.message) });
        (control.closest('.chart-format-field') || control).after(message);
      }
    }
    globalThis.VeskaIcons?.hydrate?.(root);
    if (typeof host.setupColors === 'function') host.setupColors(root);
    pane.scrollTop = scroll;
    if (focused) {
      const target = focused.value !== undefined
        ? pane.querySelector(`[data-format-field="${focused.field}"][data-value="${focused.value}"]`)
        : (focused.tab ? aside.querySelector(`[data-chart-format-tab="${focused.tab}"]`) : pane.querySelector(`[data-format-field="${focused.field}"]`));
      target?.focus?.({ preventScroll: true });
    }
  }

  function chooseSection(section, focusTab) {
    state.section = section;
    state.lastInGroup[groupOfSection(section)] = section;
    state.error = null;
    render({ scrollTop: true, focusField: focusTab ? { tab: groupOfSection(section) } : null });
  }

  function chooseGroup(groupId, focusTab) {
    const group = GROUPS.find((g) => g.id === groupId);
    if (!group) return;
    chooseSection(state.lastInGroup[groupId] && group.sections.includes(state.lastInGroup[groupId]) ? state.lastInGroup[groupId] : group.sections[0], focusTab);
  }

  function commit(chart, focusField) {
    const found = current();
    if (!found) {
      close();
      return;
    }
    state.error = null;
    host.write(found.object, chart);
    render({ focusField });
  }

  function runField(name, value, control) {
    const found = current();
    if (!found) {
      close();
      return;
    }
    const focusField = control?.hasAttribute('data-value') ? { field: name, value: control.getAttribute('data-value') } : { field: name };
    if (name === 'selectSeries') {
      state.series = Math.max(0, Math.floor(Number(value) || 0));
      render({ focusField });
      return;
    }
    if (name === 'selectCategory') {
      state.category = Math.max(0, Math.floor(Number(value) || 0));
      render({ focusField });
      return;
    }
    if (name === 'editData') {
      host.editData?.(found.object);
      return;
    }
    if (name === 'resetSection' || name === 'resetAppearance') {
      commit(resetChartSection(found.chart, name === 'resetAppearance' ? 'style' : state.section, state), focusField);
      return;
    }
    const numeric = /FontSize$|^chartStyleId$|^seriesLineWidth$/.test(name);
    const result = applyFormatChange(found.chart, name, numeric && value !== null && value !== '' ? Number(value) : value, state);
    if (result.error) {
      state.error = { field: name, message: result.error };
      render({ focusField });
      return;
    }
    if (result.chart) commit(result.chart, focusField);
  }

  function onClick(event) {
    const tab = event.target.closest?.('[data-chart-format-tab]');
    if (tab) {
      chooseGroup(tab.getAttribute('data-chart-format-tab'), true);
      return;
    }
    const section = event.target.closest?.('[data-chart-format-section]');
    if (section) {
      chooseSection(section.getAttribute('data-chart-format-section'));
      return;
    }
    const button = event.target.closest?.('button[data-format-field]');
    if (!button) return;
    const name = button.getAttribute('data-format-field');
    const value = button.hasAttribute('data-value') ? button.getAttribute('data-value') : undefined;
    runField(name, value, button);
  }

  function onChange(event) {
    const control = event.target;
    if (!control?.matches?.('input[data-format-field], select[data-format-field], textarea[data-format-field]')) return;
    if (typeof control.checkValidity === 'function' && !control.checkValidity()) return;
    const name = control.getAttribute('data-format-field');
    let value = controlValue(control);
    if (control.type === 'color' && control.getAttribute('data-color-value') === 'transparent') value = 'transparent';
    runField(name, value, control);
  }

  function onKeyDown(event) {
    const tab = event.target.closest?.('[data-chart-format-tab]');
    if (!tab) return;
    const ids = GROUPS.map((g) => g.id);
    const at = ids.indexOf(tab.getAttribute('data-chart-format-tab'));
    let next = -1;
    if (event.key === 'ArrowRight') next = (at + 1) % ids.length;
    else if (event.key === 'ArrowLeft') next = (at - 1 + ids.length) % ids.length;
    else if (event.key === 'Home') next = 0;
    else if (event.key === 'End') next = ids.length - 1;
    if (next < 0) return;
    event.preventDefault();
    chooseGroup(ids[next], true);
  }

  function open(object) {
    if (!object || !object.id) return false;
    if (!root) build();
    if (object.id !== state.objectId) {
      state.objectId = object.id;
      state.section = 'chart';
      state.series = 0;
      state.category = 0;
      state.lastInGroup = {};
    }
    state.error = null;
    const r = right();
    if (!r) return false;
    r.openElement(root, { title: tx('Format Chart') });
    render({ scrollTop: true });
    return true;
  }

  function close() {
    const r = right();
    if (root && r && r.active === root) r.closeElement(root);
  }

  function refresh() {
    const r = right();
    if (root && r && r.active === root) render();
  }

  return { open, close, refresh, get element() { return root; }, get state() { return { ...state }; } };
}

export const create = (host) => createChartFormatPanel(host);
