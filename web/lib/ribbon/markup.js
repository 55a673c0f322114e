// Builds the ribbon's elements from the layout tables: the tab row with the Preview split button,
// and one panel per tab. Labels come from the page's language catalogue through `text`.
import { shapeSvgMarkup } from '../graphics/shapes.js';
import { objectFormattingMarkup } from '../ui/object-format.js';
import { isLiveField, veskaCommandFor } from './commands.js';
import { TABS, ribbonPanels } from './layout.js';

// Canonical groups use the kit's `ribbon-group` markup, the others the suite's section markup.
function makeElement(doc, tag, attrs = {}, children = []) {
  const el = doc.createElement(tag);
  for (const [name, value] of Object.entries(attrs)) {
    if (value === undefined || value === null || value === false) continue;
    if (name === 'class') el.className = value;
    else if (name === 'text') el.textContent = value;
    else el.setAttribute(name, value === true ? '' : String(value));
  }
  for (const child of children) if (child) el.append(child);
  return el;
}

export function createRibbonMarkup(doc, { text }) {
  const h = (tag, attrs, children) => makeElement(doc, tag, attrs, children);
  const label = (key, fallback) => text(key, fallback);
  const icon = (name) => (name ? h('span', { class: 'ribbon-icon', 'data-lucide': name, 'aria-hidden': 'true' }) : null);
  const caption = (key, fallback) => h('span', { class: 'label', 'data-i18n': key, text: label(key, fallback) });

  function commandAttrs(control) {
    const attrs = {};
    if (control.command) {
      attrs['data-slides-command'] = control.command;
      if (control.payload && Object.keys(control.payload).length) attrs['data-command-payload'] = JSON.stringify(control.payload);
      const canonical = veskaCommandFor(control.command, control.payload || {});
      if (canonical) attrs['data-veska-command'] = canonical;
    }
    if (control.insertType) attrs['data-insert-type'] = control.insertType;
    if (control.shapeType) attrs['data-shape-type'] = control.shapeType;
    if (control.flowType) attrs['data-flow-type'] = control.flowType;
    if (control.tool) attrs['data-ribbon-tool'] = control.tool;
    if (control.ink) attrs['data-ink-tool'] = control.ink;
    if (control.aid) attrs['data-ribbon-aid'] = control.aid;
    if (control.mediaFlag) attrs['data-media-flag'] = control.mediaFlag;
    if (control.lineHeight !== undefined) attrs['data-line-height'] = control.lineHeight;
    if (control.tablePicker) attrs['data-slides-table-picker'] = '';
    if (control.theme) attrs['data-ribbon-theme'] = '';
    if (control.doneButton) attrs['data-ribbon-done'] = '';
    // The tooltip while the control's command is missing: catalogue key and English text.
    if (control.unavailable) attrs['data-ribbon-unavailable'] = control.unavailable.join('|');
    return { ...attrs, ...(control.attrs || {}) };
  }

  function sizeClass(control) {
    if (control.size === 'large') return control.wide ? ' large wide' : ' large';
    if (control.size === 'icon') return ' icon-only';
    return '';
  }

  function button(control, extraClass = '') {
    const name = control.noLabelKey ? control.text : label(control.label, control.text);
    const el = h('button', {
      type: 'button',
      class: `ribbon-button${sizeClass(control)}${extraClass}`,
      title: name,
      'aria-label': control.size === 'icon' ? name : undefined,
      ...commandAttrs(control),
    }, [icon(control.icon)]);
    if (control.shapePreview) {
      const swatch = h('span', { class: 'shape-swatch', 'aria-hidden': 'true' });
      // The preview markup comes from the graphics library's own shape table.
      swatch.innerHTML = shapeSvgMarkup(control.shapePreview, { svgClass: 'veska-shape-preview-svg', strokeWidth: 1 });
      el.append(swatch);
    }
    if (control.card === 'transition') {
      el.classList.add('orvane-transition-tile');
      el.dataset.transition = control.payload.value;
      el.prepend(h('span', { class: 'orvane-transition-symbol', 'data-transition-symbol': control.payload.value, 'aria-hidden': 'true' }));
    }
    const words = control.noLabelKey ? h('span', { class: 'label', text: control.text }) : caption(control.label, control.text);
    el.append(words);
    return el;
  }

  function menuItem(item) {
    if (item.kind === 'language') {
      return h('button', { type: 'button', role: 'menuitemradio', 'data-ui-language': item.code, 'aria-checked': 'false', text: item.text });
    }
    if (item.kind === 'last-line-height') {
      return h('button', { type: 'button', role: 'menuitem', 'data-ribbon-last-line-height': '', 'data-slides-command': 'text-line-height' });
    }
    if (item.kind === 'section') {
      return h('div', { class: 'hestral-menu-section', role: 'group', 'aria-label': label(item.label, item.text) }, [
        h('div', { class: 'hestral-menu-section-title', 'data-i18n': item.label, text: label(item.label, item.text) }),
        h('div', { class: 'orvane-transition-gallery' }, item.items.map((card) => button(card))),
      ]);
    }
    const el = button(item, ' hestral-menu-item');
    el.setAttribute('role', 'menuitem');
    return el;
  }

  function menu(control) {
    const wrap = h('span', { class: 'hestral-menu-wrap' });
    const trigger = button({ ...control, command: '' }, ' hestral-menu-trigger');
    trigger.setAttribute('data-hestral-menu', control.id);
    trigger.setAttribute('aria-haspopup', 'menu');
    trigger.setAttribute('aria-expanded', 'false');
    if (control.tool) trigger.dataset.ribbonTool = control.tool;
    if (control.aid) trigger.dataset.ribbonAid = control.aid;
    if (control.stateKey) trigger.dataset.ribbonState = control.stateKey;
    const classes = ['hestral-menu'];
    if (control.grid) classes.push('hestral-menu-grid');
    if (control.cards) classes.push('orvane-transition-menu');
    const popup = h('div', { class: classes.join(' '), 'data-hestral-popup': control.id, role: 'menu', hidden: true },
      control.items.map(menuItem));
    if (control.recent) popup.classList.add('orvane-recent-menu');
    wrap.append(trigger, popup);
    return wrap;
  }

  function numberOrSelect(control) {
    const name = label(control.label, control.text);
    const input = control.input;
    let el;
    if (input.type === 'select') {
      el = h('select', { class: 'ribbon-select', 'data-ribbon-control': control.control, 'aria-label': name, title: name },
        input.options.map(([value, key, fallback]) => h('option', { value, text: label(key, fallback) })));
    } else {
      el = h('input', {
        type: input.type === 'hidden' ? 'hidden' : 'number', class: 'ribbon-number', 'data-ribbon-control': control.control,
        min: input.min, max: input.max, step: input.step, value: input.value, 'aria-label': name, title: name,
      });
    }
    if (isLiveField(control.control) && input.type === 'number') el.setAttribute('data-veska-live-handled', '1');
    if (input.type === 'hidden' || control.control === 'font-family' || control.control === 'font-size') return el;
    return h('label', { class: 'ribbon-field' }, [h('span', { class: 'ribbon-field-label', 'data-i18n': control.label, text: name }), el]);
  }

  function colourControl(control) {
    const name = label(control.label, control.text);
    const trigger = h('button', {
      type: 'button', class: `ribbon-button hestral-color-menu-trigger${sizeClass(control)}`, 'data-color-menu-trigger': control.control,
      title: name, 'aria-label': name, 'aria-haspopup': 'dialog',
    }, [icon(control.icon), h('span', { class: 'color-bar', style: `--swatch: ${control.value}` })]);
    if (control.size === 'large') trigger.append(caption(control.label, control.text));
    const extras = control.extras || {};
    const input = h('input', {
      type: 'color', hidden: true, value: control.value, 'data-color-menu-input': control.control, 'data-ribbon-control': control.control,
      'data-color-trigger-only': '1', 'aria-label': name, 'data-allow-transparent': control.transparent ? '1' : undefined,
      'data-color-gradient-command': extras.gradient, 'data-color-picture-command': extras.picture, 'data-color-remove-command': extras.remove,
    });
    return h('span', { class: 'hestral-color-menu-wrap' }, [trigger, input]);
  }

  // The UI kit's formatting sections, rewritten into the ribbon's vocabulary: every kit control
  // becomes a `data-ribbon-control` field, the presets become commands, the Shadow and Effects
  // triggers become ribbon menus and the colour inputs open the editor's colour picker.
  const FORMAT_LABELS = [
    ['lineColor', 'lineColor', 'Line color'], ['lineWidth', 'width', 'Width'], ['lineStyle', 'style', 'Style'],
    ['solid', 'solid', 'Solid'], ['dashed', 'dashed', 'Dashed'], ['dotted', 'dotted', 'Dotted'],
    ['corners', 'corners', 'Corners'], ['cornerRadius', 'cornerRadius', 'Corner radius'], ['shadow', 'shadow', 'Shadow'],
    ['shadowNone', 'shadowNone', 'None'], ['shadowSoft', 'shadowSoft', 'Soft'], ['shadowMedium', 'shadowMedium', 'Medium'],
    ['shadowStrong', 'shadowStrong', 'Strong'], ['color', 'color', 'Color'], ['angle', 'angle', 'Angle'],
    ['distance', 'distance', 'Distance'], ['blur', 'blur', 'Blur'], ['opacity', 'opacity', 'Opacity'],
    ['effects', 'effects', 'Effects'], ['glow', 'glow', 'Glow'], ['size', 'size', 'Size'], ['softEdges', 'softEdges', 'Soft edges'],
    ['reflection', 'reflection', 'Reflection'], ['none', 'none', 'None'], ['soft', 'shadowSoft', 'Soft'],
    ['medium', 'shadowMedium', 'Medium'], ['strong', 'shadowStrong', 'Strong'], ['reflectionTight', 'reflectionTight', 'Tight'],
    ['reflectionHalf', 'reflectionHalf', 'Half'], ['reflectionFull', 'reflectionFull', 'Full'],
  ];
  const formatControl = (kind) => (kind === 'line-color' || kind === 'line-width' || kind === 'line-style' ? kind : `object-${kind}`);

  function formatSections(item) {
    const scope = `ribbon-${item.scope}`;
    const labels = Object.fromEntries(FORMAT_LABELS.map(([name, key, fallback]) => [name, label(key, fallback)]));
    const markup = objectFormattingMarkup({
      scope, labels, iconHtml: (name) => `<span class="ribbon-icon" data-lucide="${name}" aria-hidden="true"></span>`,
    });
    const wrap = h('div', { class: `orvane-object-format orvane-object-format-${item.sections.join('-')}` });
    // The kit's own markup, built from escaped texts.
    wrap.innerHTML = item.sections.map((name) => markup[name] || '').join('');
    for (const el of wrap.querySelectorAll('[data-veska-object-format]')) {
      const kind = formatControl(el.getAttribute('data-veska-object-format'));
      el.setAttribute('data-ribbon-control', kind);
      const name = el.closest('label')?.querySelector('span')?.textContent || '';
      if (name && !el.hasAttribute('aria-label')) el.setAttribute('aria-label', name);
      if (el.tagName === 'SELECT') el.classList.add('ribbon-select');
      else if (el.type === 'number') {
        el.classList.add('ribbon-number');
        if (isLiveField(kind)) el.setAttribute('data-veska-live-handled', '1');
      } else if (el.type === 'color' && !el.hidden) {
        // A visible colour input becomes a colour button over a hidden input, like the ribbon's others.
        const key = `${scope}-${kind}`;
        Object.assign(el, { hidden: true });
        el.setAttribute('data-color-trigger-only', '1');
        el.setAttribute('data-color-menu-input', key);
        el.before(h('button', {
          type: 'button', class: 'ribbon-button hestral-color-menu-trigger orvane-format-color', 'data-color-menu-trigger': key,
          title: name, 'aria-label': name, 'aria-haspopup': 'dialog',
        }, [h('span', { class: 'color-bar', style: `--swatch: ${el.value}` })]));
      }
      if (el.hidden && el.type === 'color' && !el.hasAttribute('data-color-menu-input')) el.setAttribute('data-color-menu-input', el.id);
    }
    // The kit's line colour button.
    for (const trigger of wrap.querySelectorAll('[data-veska-object-format-trigger="line-color"]')) {
      trigger.classList.add('ribbon-button');
      trigger.querySelector('.veska-object-format-bar')?.classList.add('color-bar');
    }
    for (const preset of wrap.querySelectorAll('[data-veska-object-format-preset]')) {
      preset.setAttribute('data-slides-command', 'object-shadow-preset');
      preset.setAttribute('data-command-payload', JSON.stringify({ value: preset.getAttribute('data-veska-object-format-preset') }));
      preset.setAttribute('role', 'menuitem');
    }
    for (const preset of wrap.querySelectorAll('[data-veska-effect-preset]')) {
      const [family, value] = preset.getAttribute('data-veska-effect-preset').split(':');
      preset.setAttribute('data-slides-command', 'object-effect-preset');
      preset.setAttribute('data-command-payload', JSON.stringify({ family, value }));
      preset.setAttribute('role', 'menuitem');
    }
    for (const trigger of wrap.querySelectorAll('[data-veska-object-format-menu]')) {
      const name = trigger.getAttribute('data-veska-object-format-menu');
      const id = `${scope}-${name}`;
      trigger.classList.add('ribbon-button', 'hestral-menu-trigger');
      trigger.setAttribute('data-hestral-menu', id);
      trigger.setAttribute('data-ribbon-state', name);
      trigger.title = trigger.textContent.trim();
      trigger.querySelector('span:not(.ribbon-icon)')?.classList.add('label');
      const popup = wrap.querySelector(`[data-veska-object-format-popup="${name}"]`);
      popup?.setAttribute('data-hestral-popup', id);
      popup?.setAttribute('role', 'group');
      popup?.setAttribute('aria-label', trigger.title);
    }
    return wrap;
  }

  // Open with its recent-files menu beside it.
  function recentSplit(item) {
    const wrap = h('span', { class: 'hestral-menu-wrap orvane-open-split' }, [button(item)]);
    const trigger = h('button', {
      type: 'button', class: 'ribbon-button icon-only hestral-menu-trigger orvane-recent-trigger', 'data-hestral-menu': 'recent',
      'aria-haspopup': 'menu', 'aria-expanded': 'false', title: label('recentFiles', 'Recent files'), 'aria-label': label('recentFiles', 'Recent files'),
    });
    const popup = h('div', { class: 'hestral-menu orvane-recent-menu', 'data-hestral-popup': 'recent', role: 'menu', hidden: true });
    wrap.append(trigger, popup);
    return wrap;
  }

  function control(item) {
    switch (item.kind) {
      case 'button': return item.recent ? recentSplit(item) : button(item);
      case 'menu': return menu(item);
      case 'field': return numberOrSelect(item);
      case 'color': return colourControl(item);
      case 'row': return h('div', { class: 'ribbon-row' }, item.controls.map(control));
      case 'stack': return h('div', { class: 'ribbon-stack', 'data-recording-playback': item.recordingPlayback ? '' : undefined }, item.controls.map(control));
      case 'gallery': return h('div', { class: 'orvane-transition-gallery', role: 'group' }, item.cards.map(button));
      case 'styles': return h('div', { class: 'orvane-style-tiles', 'data-ribbon-styles': '' });
      case 'format': return formatSections(item);
      default: return null;
    }
  }

  function group(spec) {
    const captionEl = h('span', { class: spec.canonical ? 'group-label' : 'hestral-ribbon-group-label', 'data-i18n': spec.label, text: label(spec.label, spec.text) });
    const children = spec.controls.map(control);
    const rows = spec.controls.some((item) => item.kind === 'row');
    const layout = spec.grid ? ` ribbon-grid ribbon-grid-${spec.grid}` : (spec.stacked ? ' ribbon-stacked' : (rows ? ' ribbon-rows' : ''));
    if (spec.canonical) {
      const body = h('div', { class: `group-body${layout}` }, children);
      return h('div', { class: `ribbon-group orvane-group-${spec.key}`, 'data-veska-ribbon-group': spec.key }, [body, captionEl]);
    }
    const body = h('div', { class: `hestral-ribbon-group-body${layout}` }, children);
    return h('section', { class: `hestral-ribbon-group orvane-group-${spec.key}`, 'data-veska-ribbon-group': spec.key }, [body, captionEl]);
  }

  const panels = ribbonPanels();
  const tabRow = h('div', { class: 'slides-ribbon-tabs', role: 'tablist', 'aria-label': label('ribbon', 'Ribbon') });
  const root = h('section', { class: 'veska-slides-ribbon', 'aria-label': label('ribbon', 'Ribbon'), 'data-i18n-aria-label': 'ribbon' });
  root.append(tabRow);
  for (const tab of TABS) {
    tabRow.append(h('button', {
      type: 'button', class: `slides-ribbon-tab${tab.contextual ? ' contextual-ribbon-tab contextual-hidden' : ''}`,
      'data-ribbon-tab': tab.key, 'data-contextual': tab.contextual ? tab.key : undefined, 'data-i18n': tab.label,
      'aria-hidden': tab.contextual ? 'true' : undefined, text: label(tab.label, tab.text),
    }));
  }
  // The Preview split button at the row's end.
  tabRow.append(menu({
    id: 'preview', label: 'preview', text: 'Preview', icon: '', size: 'icon', items: [
      { kind: 'button', label: 'previewFromStart', text: 'Preview from beginning', icon: 'play', command: 'preview', payload: { fromCurrent: false } },
      { kind: 'button', label: 'previewFromHere', text: 'Preview from current slide', icon: 'square-play', command: 'preview', payload: { fromCurrent: true } },
    ],
  }));
  const previewWrap = tabRow.lastElementChild;
  previewWrap.classList.add('preview-split');
  const main = button({ label: 'preview', text: 'Preview', icon: 'presentation', command: 'preview', payload: { fromCurrent: false } }, ' preview-main');
  previewWrap.prepend(main);
  previewWrap.querySelector('.hestral-menu-trigger').classList.add('preview-more');
  for (const tab of TABS) {
    root.append(h('div', {
      class: `slides-ribbon-panel${tab.contextual ? ' contextual-ribbon-panel contextual-hidden' : ''}`,
      'data-ribbon-panel': tab.key, 'data-contextual': tab.contextual ? tab.key : undefined,
    }, panels[tab.key].map(group)));
  }
  return root;
}
