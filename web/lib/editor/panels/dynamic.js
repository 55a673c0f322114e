// The type-dependent part of the object panel, as HTML: groups in the order line, content,
// appearance, effects, interaction, accessibility; empty groups left out.
import { SHAPE_LABELS, SHAPE_TYPES } from '../../graphics/shapes.js';
import {
  cornerControlsHtml, effectsControlsHtml, fillControlsHtml, propButton, propCheck, propHint, propInput, propRow, propSelect,
} from './controls.js';
import { canvasHookValue } from '../canvas/hooks.js';
import { fontFamilySelectHtml } from './fonts.js';
import { propertyGroupHtml } from './groups.js';
import { escapeHtml, label as text } from './html.js';

const rec = (value) => (value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {});
const num = (value, fallback) => (value !== '' && value !== null && Number.isFinite(Number(value)) ? Number(value) : fallback);
const str = (value, fallback = '') => (typeof value === 'string' && value !== '' ? value : fallback);

const LINE_STYLES = () => [['solid', text('solid', 'Solid')], ['dashed', text('dashed', 'Dashed')], ['dotted', text('dotted', 'Dotted')]];
const ALIGN = () => [['left', text('alignLeft', 'Left')], ['center', text('alignCenter', 'Center')], ['right', text('alignRight', 'Right')]];
const V_ALIGN = () => [['top', text('alignTop', 'Top')], ['center', text('alignMiddle', 'Middle')], ['bottom', text('alignBottom', 'Bottom')]];
const CURSORS = ['auto', 'default', 'pointer', 'text', 'crosshair', 'move', 'help', 'not-allowed', 'grab'];
const ROLES = ['auto', 'heading1', 'heading2', 'heading3', 'heading4', 'heading5', 'heading6', 'region', 'image', 'button'];
const IMAGE_MASKS = ['none', 'ellipse', 'rounded', 'hexagon', 'star', 'heart'];

const lineStyleSelect = (s) => propSelect(text('lineStyle', 'Line style'), 'style.lineStyle', str(s.lineStyle, 'solid'), LINE_STYLES());
const colorField = (labelText, key, value) => propInput(labelText, key, value, 'color');
const numberField = (labelText, key, value, min, max, step) => propInput(labelText, key, value, 'number', { min, max, step });

export function imageManuallyCropped(object) {
  const s = rec(object?.style);
  return s.cropManual === true && num(s.cropImageWidth, 0) > 0 && num(s.cropImageHeight, 0) > 0;
}

function textAppearance(s, ctx) {
  return fontFamilySelectHtml(text('fontFamily', 'Font family'), 'style.fontFamily', str(s.fontFamily, ctx.typography.fontFamily || 'Inter'), ctx.project)
    + propRow(
      numberField(text('fontSize', 'Size'), 'style.fontSize', num(s.fontSize, ctx.typography.fontSize ?? 32), 8, 240, 1),
      colorField(text('textColor', 'Text color'), 'style.color', str(s.color, ctx.typography.color || '#17202a')),
    )
    + propSelect(text('fontWeight', 'Weight'), 'style.fontWeight', String(s.fontWeight ?? '400'),
      ['300', '400', '500', '600', '700', '800'].map((w) => [w, w]))
    + propRow(
      propSelect(text('alignment', 'Alignment'), 'style.textAlign', str(s.textAlign, 'left'),
        [...ALIGN(), ['justify', text('alignJustify', 'Justify')]]),
      numberField(text('lineHeight', 'Line height'), 'style.lineHeight', num(s.lineHeight, 1.2), 0.6, 5, 0.05),
    )
    + propInput(text('background', 'Background'), 'style.background', str(s.background, 'transparent'), 'color', { 'data-allow-transparent': '1' });
}

function sections(object, ctx) {
  const s = rec(object.style);
  const c = rec(object.content);
  const out = { line: '', content: '', appearance: '' };
  switch (object.type) {
    case 'text':
      out.content = propButton(text('convertToCurves', 'Convert to Curves'), { 'data-convert-text-curves': '1' });
      // The text section of the text toolbars' area, when installed; else the plain controls.
      out.appearance = canvasHookValue('panel:textAppearance', object, ctx) ?? textAppearance(s, ctx);
      break;
    case 'formula':
      out.content = propInput(text('latex', 'LaTeX'), 'content.latex', str(c.latex), 'textarea', { rows: 6, spellcheck: 'false' })
        + propHint(text('formulaHelp', 'Type a LaTeX formula, for example \\frac{a}{b}.'))
        + (c.error || object.formulaError ? propHint(`${text('formulaInvalid', 'Invalid LaTeX formula')}: ${c.error || object.formulaError}`) : '');
      out.appearance = propRow(
        colorField(text('color', 'Color'), 'style.color', str(s.color, '#17202a')),
        numberField(text('fontSize', 'Size'), 'style.fontSize', num(s.fontSize, 40), 10, 200, 1),
      ) + propRow(
        propSelect(text('alignment', 'Alignment'), 'style.textAlign', str(s.textAlign, 'center'), ALIGN()),
        propSelect(text('verticalAlign', 'Vertical alignment'), 'style.verticalAlign', str(s.verticalAlign, 'center'), V_ALIGN()),
      );
      break;
    case 'shape':
      out.content = propSelect(text('shapeType', 'Shape type'), 'content.shapeType', str(c.shapeType, 'rectangle'),
        SHAPE_TYPES.map((type) => [type, text(`shape_${type}`, SHAPE_LABELS[type] || type)]));
      out.appearance = fillControlsHtml(s, '#e8eef2', { allowImage: true, stopIndex: ctx.stopIndex })
        + propRow(
          colorField(text('borderColor', 'Border color'), 'style.borderColor', str(s.borderColor, '#667085')),
          numberField(text('borderWidth', 'Border width'), 'style.borderWidth', num(s.borderWidth, 1), 0, 30, 1),
        )
        + lineStyleSelect(s)
        + (str(c.shapeType, 'rectangle') === 'rectangle' ? cornerControlsHtml(s, 0) : '');
      break;
    case 'path': {
      const kind = c.boolean || c.booleanOperation ? 'boolean' : (Array.isArray(c.commands) || c.bezier ? 'bezier' : 'freehand');
      const compound = kind === 'boolean' || Array.isArray(c.subpaths);
      out.content = `<p class="property-readonly">${escapeHtml(text(`path_${kind}`, { freehand: 'Freehand path', boolean: 'Boolean path', bezier: 'Bezier path' }[kind]))}</p>`
        + (compound ? '' : propCheck(text('closedPath', 'Closed'), 'content.closed', c.closed === true))
        + propButton(text('editNodes', 'Edit nodes'), { 'data-path-edit-nodes': '1' })
        + (kind === 'boolean' ? propHint(text('booleanPathHelp', 'Boolean paths keep the result of the operation.')) : '');
      if (c.closed === true || kind === 'boolean') out.appearance = fillControlsHtml(s, '#e8eef2', { allowImage: true, stopIndex: ctx.stopIndex });
      out.line = propRow(
        colorField(text('color', 'Color'), 'style.borderColor', str(s.borderColor, '#667085')),
        numberField(text('width', 'Width'), 'style.borderWidth', num(s.borderWidth, 3), 0, 40, 1),
      ) + lineStyleSelect(s);
      break;
    }
    case 'flowchart':
      out.content = propSelect(text('flowchartType', 'Symbol'), 'content.flowType', str(c.flowType, 'process'),
        ['process', 'decision', 'terminator', 'data', 'document', 'database'])
        + propInput(text('text', 'Text'), 'content.text', str(c.text), 'text')
        + propHint(text('flowchartHelp', 'Double-click the symbol to edit its text.'));
      out.appearance = fillControlsHtml(s, '#ffffff', { stopIndex: ctx.stopIndex })
        + propRow(
          colorField(text('borderColor', 'Border color'), 'style.borderColor', str(s.borderColor, '#667085')),
          numberField(text('borderWidth', 'Border width'), 'style.borderWidth', num(s.borderWidth, 2), 0, 30, 1),
        )
        + fontFamilySelectHtml(text('fontFamily', 'Font family'), 'style.fontFamily', str(s.fontFamily, 'Inter'), ctx.project)
        + propRow(
          colorField(text('textColor', 'Text color'), 'style.color', str(s.color, '#17202a')),
          numberField(text('fontSize', 'Size'), 'style.fontSize', num(s.fontSize, 22), 8, 120, 1),
        )
        + propRow(
          numberField(text('fontWeight', 'Weight'), 'style.fontWeight', num(s.fontWeight, 600), 400, 800, 100),
          propSelect(text('alignment', 'Alignment'), 'style.textAlign', str(s.textAlign, 'center'), ALIGN()),
        );
      break;
    case 'connector': {
      const others = ctx.objects.filter((o) => o && o.id !== object.id && o.type !== 'connector')
        .map((o) => [o.id, str(o.name, o.type)]);
      const none = [['', text('none', 'None')]];
      out.content = propSelect(text('connectFrom', 'From'), 'content.fromId', str(c.fromId), [...none, ...others])
        + propSelect(text('connectTo', 'To'), 'content.toId', str(c.toId), [...none, ...others])
        + propSelect(text('routing', 'Routing'), 'content.routing', str(c.routing, 'straight'),
          [['straight', text('straight', 'Straight')], ['elbow', text('elbow', 'Elbow')]])
        + propHint(text('connectorHelp', 'Drag an end onto an object to attach it.'));
      out.line = propRow(
        colorField(text('color', 'Color'), 'style.color', str(s.color, '#667085')),
        numberField(text('width', 'Width'), 'style.lineWidth', num(s.lineWidth, 3), 1, 40, 1),
      ) + lineStyleSelect(s) + propRow(
        propSelect(text('startMarker', 'Start'), 'style.startMarker', str(s.startMarker, 'none'), [['none', text('none', 'None')], ['arrow', text('arrow', 'Arrow')]]),
        propSelect(text('endMarker', 'End'), 'style.endMarker', str(s.endMarker, 'arrow'), [['none', text('none', 'None')], ['arrow', text('arrow', 'Arrow')]]),
      );
      break;
    }
    case 'line': {
      const markers = [['none', text('none', 'None')], ['arrow', text('arrow', 'Arrow')], ['circle', text('circle', 'Circle')], ['square', text('square', 'Square')]];
      out.line = propRow(
        colorField(text('color', 'Color'), 'style.color', str(s.color, '#667085')),
        numberField(text('width', 'Width'), 'style.lineWidth', num(s.lineWidth, 3), 1, 40, 1),
      ) + lineStyleSelect(s) + propRow(
        propSelect(text('startMarker', 'Start'), 'style.startMarker', str(s.startMarker, 'none'), markers),
        propSelect(text('endMarker', 'End'), 'style.endMarker', str(s.endMarker, 'none'), markers),
      );
      break;
    }
    case 'image': {
      const cropped = imageManuallyCropped(object);
      const mask = IMAGE_MASKS.includes(s.imageMask) ? s.imageMask : 'none';
      out.content = propInput(text('altText', 'Alternative text'), 'content.alt', str(c.alt), 'text')
        + propButton(text('replaceMedia', 'Replace Media'), { 'data-media-replace': 'image' });
      out.appearance = propSelect(text('fit', 'Fit'), 'style.objectFit', ['contain', 'fill'].includes(s.objectFit) ? s.objectFit : 'cover',
        [['cover', text('cover', 'Cover')], ['contain', text('contain', 'Contain')], ['fill', text('stretch', 'Stretch')]], { disabled: cropped })
        + propHint(cropped ? text('fitDisabledDuringManualCrop', 'Fit is not available while the picture is cropped manually.')
          : text('fitHint', 'Cover fills the frame, Contain shows the whole picture, Stretch distorts it to the frame.'))
        + `<h4 class="property-subheading">${escapeHtml(text('cropAndMask', 'Crop & mask'))}</h4>`
        + '<div class="property-actions">' + propButton(text('cropImage', 'Crop Image'), { 'data-image-crop': '1' })
        + (cropped ? propButton(text('resetCrop', 'Reset Crop'), { 'data-image-crop-reset': '1' }) : '') + '</div>'
        + propSelect(text('mask', 'Mask'), 'style.imageMask', mask, IMAGE_MASKS)
        + (mask === 'rounded' ? numberField(text('maskRadius', 'Mask radius'), 'style.maskRadius', num(s.maskRadius, 24), 0, 1000, 1) : '')
        + propRow(
          colorField(text('borderColor', 'Border color'), 'style.borderColor', str(s.borderColor, '#667085')),
          numberField(text('borderWidth', 'Border width'), 'style.borderWidth', num(s.borderWidth, 0), 0, 40, 1),
        )
        + lineStyleSelect(s)
        + (mask === 'none' || mask === 'rounded' ? cornerControlsHtml(s, mask === 'rounded' ? num(s.maskRadius, 24) : 0) : '');
      break;
    }
    case 'table':
      out.content = propRow(
        numberField(text('rows', 'Rows'), 'content.rows', num(c.rows, Array.isArray(c.cells) ? c.cells.length : 3), 1, 30, 1),
        numberField(text('columns', 'Columns'), 'content.columns', num(c.columns, Array.isArray(c.cells?.[0]) ? c.cells[0].length : 3), 1, 12, 1),
      ) + propCheck(text('headerRow', 'Header row'), 'content.headerRow', c.headerRow !== false)
        + propHint(text('tableHelp', 'Double-click a cell to edit its text.'));
      out.appearance = propRow(
        propInput(text('cellBackground', 'Cell background'), 'style.background', str(s.background, '#ffffff'), 'color', { 'data-allow-transparent': '1' }),
        propInput(text('headerBackground', 'Header background'), 'style.headerBackground', str(s.headerBackground, '#eef4f1'), 'color', { 'data-allow-transparent': '1' }),
      ) + propRow(
        colorField(text('textColor', 'Text color'), 'style.color', str(s.color, '#17202a')),
        colorField(text('headerTextColor', 'Header text'), 'style.headerColor', str(s.headerColor, str(s.color, '#17202a'))),
      ) + propRow(
        colorField(text('borderColor', 'Border color'), 'style.borderColor', str(s.borderColor, '#cfd8d3')),
        numberField(text('borderWidth', 'Border width'), 'style.borderWidth', num(s.borderWidth, 1), 0, 12, 1),
      )
        + fontFamilySelectHtml(text('fontFamily', 'Font family'), 'style.fontFamily', str(s.fontFamily, 'Inter'), ctx.project)
        + propRow(
          numberField(text('fontSize', 'Size'), 'style.fontSize', num(s.fontSize, 18), 8, 80, 1),
          propSelect(text('alignment', 'Alignment'), 'style.textAlign', str(s.textAlign, 'left'), ALIGN()),
        )
        + numberField(text('cellPadding', 'Cell padding'), 'style.cellPadding', num(s.cellPadding, 10), 0, 40, 1)
        + lineStyleSelect(s) + cornerControlsHtml(s, 6);
      break;
    case 'web':
      out.content = propInput(text('webAddress', 'Address'), 'content.url', str(c.url, 'https://'), 'url', { placeholder: 'https://' })
        + propButton(text('edit', 'Edit'), { 'data-web-edit': '1' });
      out.appearance = propRow(
        colorField(text('borderColor', 'Border color'), 'style.borderColor', str(s.borderColor, '#cfd8d3')),
        numberField(text('borderWidth', 'Border width'), 'style.borderWidth', num(s.borderWidth, 1), 0, 40, 1),
      ) + cornerControlsHtml(s, 6);
      break;
    case 'video':
    case 'audio': {
      const video = object.type === 'video';
      const project = ctx.projectColor || '#f5840b';
      out.content = (video ? propInput(text('videoAddress', 'Video address'), 'content.videoUrl', str(c.videoUrl), 'url', { placeholder: 'https://www.youtube.com/watch?v=…' }) : '')
        + propCheck(text('autoplay', 'Autoplay'), 'content.autoplay', c.autoplay === true)
        + propCheck(text('loop', 'Loop'), 'content.loop', c.loop === true)
        + (video ? propCheck(text('muted', 'Muted'), 'content.muted', c.muted === true) : '')
        + propCheck(text('playPause', 'Play/pause'), 'content.controls', c.controls !== false)
        + propCheck(text('seekBar', 'Seek bar'), 'content.showSeek', c.showSeek !== false)
        + propCheck(text('durationLabel', 'Duration'), 'content.showDuration', c.showDuration !== false)
        + propCheck(text('volumeControl', 'Volume'), 'content.showVolume', c.showVolume !== false)
        + numberField(text('volume', 'Volume'), 'content.volume', num(c.volume, 100), 0, 100, 1)
        + propSelect(text('playbackRate', 'Playback rate'), 'content.playbackRate', String(num(c.playbackRate, 1)),
          ['0.5', '0.75', '1', '1.25', '1.5', '2'].map((r) => [r, `${r}×`]))
        + propRow(
          numberField(text('startTime', 'Start (s)'), 'content.startTime', num(c.startTime, 0), 0, undefined, 0.1),
          numberField(text('endTime', 'End (s)'), 'content.endTime', num(c.endTime, 0), 0, undefined, 0.1),
        )
        + propHint(text('mediaTimeHint', 'An end time of 0 plays to the end.'))
        + propSelect(text('preload', 'Preload'), 'content.preload', str(c.preload, 'metadata'), ['metadata', 'auto', 'none'])
        + (video ? posterHtml(c) : '')
        + propButton(text('replaceMedia', 'Replace Media'), { 'data-media-replace': object.type });
      out.appearance = (video ? propSelect(text('fit', 'Fit'), 'style.objectFit', ['cover', 'fill'].includes(s.objectFit) ? s.objectFit : 'contain',
        [['contain', text('contain', 'Contain')], ['cover', text('cover', 'Cover')], ['fill', text('stretch', 'Stretch')]]) : '')
        + propRow(
          colorField(text('background', 'Background'), 'style.background', str(s.background, video ? '#111820' : '#ffffff')),
          colorField(text('textColor', 'Text color'), 'style.color', str(s.color, video ? '#ffffff' : '#344054')),
        ) + propRow(
          colorField(text('fill', 'Fill'), 'style.fill', str(s.fill, project)),
          colorField(text('trackColor', 'Track'), 'style.trackColor', str(s.trackColor, video ? '#65716d' : '#dbe7e2')),
        ) + propRow(
          colorField(text('controlColor', 'Controls'), 'style.controlColor', str(s.controlColor, '#ffffff')),
          numberField(text('cornerRadius', 'Corner radius'), 'style.radius', num(s.radius, 8), 0, 100, 1),
        ) + propRow(
          colorField(text('borderColor', 'Border color'), 'style.borderColor', str(s.borderColor, video ? '#2f3a40' : '#c8d0d8')),
          numberField(text('borderWidth', 'Border width'), 'style.borderWidth', num(s.borderWidth, video ? 0 : 1), 0, 20, 1),
        );
      break;
    }
    case 'chart':
      out.content = propButton(text('editChart', 'Edit chart…'), { 'data-chart-edit': '1' })
        + propInput(text('chartTitle', 'Title'), 'content.title', str(c.title ?? c.chart?.title), 'text');
      break;
    default:
      break;
  }
  return out;
}

// The poster subsection of a video: file name, set and clear.
function posterHtml(c) {
  const has = Boolean(str(c.posterSrc));
  return `<div class="property-subsection"><p class="property-subheading">${escapeHtml(text('posterImage', 'Poster image'))}</p>`
    + `<p class="property-file-name">${escapeHtml(has ? str(c.posterFileName, text('posterImage', 'Poster image')) : text('noPoster', 'No poster selected'))}</p>`
    + '<div class="property-actions">'
    + propButton(text('setPoster', 'Set poster'), { 'data-media-poster-set': '1' })
    + (has ? propButton(text('clearPoster', 'Remove poster'), { 'data-media-poster-clear': '1' }) : '')
    + '</div></div>';
}

// The captions subsection of a video: the WebVTT file, import and clear, language, label, default.
function captionsHtml(a) {
  const has = Boolean(str(a.captionsVtt));
  return `<div class="property-subsection"><p class="property-subheading">${escapeHtml(text('captionsWebVtt', 'WebVTT captions'))}</p>`
    + `<p class="property-file-name">${escapeHtml(has ? str(a.captionsFileName, text('captions', 'Captions')) : text('noCaptionsFile', 'No captions file'))}</p>`
    + '<div class="property-actions">'
    + propButton(text('importWebVtt', 'Import captions…'), { 'data-captions-import': '1' })
    + (has ? propButton(text('clearCaptions', 'Remove captions'), { 'data-captions-clear': '1' }) : '')
    + '</div>'
    + propRow(
      propInput(text('captionsLanguage', 'Language'), 'accessibility.captionsLanguage', str(a.captionsLanguage), 'text'),
      propInput(text('captionsLabel', 'Label'), 'accessibility.captionsLabel', str(a.captionsLabel, 'Captions'), 'text'),
    )
    + propCheck(text('captionsDefault', 'Show by default'), 'accessibility.captionsDefault', a.captionsDefault !== false)
    + '</div>';
}

function interactionHtml(object) {
  return propSelect(text('cursor', 'Cursor'), 'cursor', CURSORS.includes(object.cursor) ? object.cursor : 'auto',
    CURSORS.map((c) => [c, c === 'auto' ? text('automatic', 'Automatic') : c]))
    + propInput(text('tooltip', 'Tooltip'), 'tooltip', str(object.tooltip), 'text')
    + propSelect(text('tooltipPosition', 'Tooltip position'), 'tooltipPosition', str(object.tooltipPosition, 'top'), ['top', 'bottom', 'left', 'right'])
    + propHint(text('interactionHelp', 'Cursor, tooltip and keyboard access when the presentation is shown.'));
}

function accessibilityHtml(object) {
  const a = rec(object.accessibility);
  const media = object.type === 'audio' || object.type === 'video';
  return propInput(text('accessibleName', 'Accessible name'), 'accessibility.label', str(a.label), 'text')
    + propInput(text('description', 'Description'), 'accessibility.description', str(a.description), 'textarea', { rows: 3 })
    + propSelect(text('semanticRole', 'Semantic role'), 'accessibility.role', ROLES.includes(a.role) ? a.role : 'auto',
      ROLES.map((r) => [r, r === 'auto' ? text('automatic', 'Automatic') : readableRole(r)]))
    + propCheck(text('decorative', 'Decorative'), 'accessibility.decorative', a.decorative === true)
    + propCheck(text('focusable', 'Focusable'), 'focusable', object.focusable === true)
    + propInput(text('tabOrder', 'Tab order'), 'tabOrder', num(object.tabOrder, 0), 'number', { min: 0, max: 9999, step: 1 })
    + (media ? propInput(text('transcript', 'Transcript'), 'accessibility.transcript', str(a.transcript), 'textarea', { rows: 4 })
      + propHint(text('transcriptHint', 'A transcript helps people who cannot hear the media.')) : '')
    + (object.type === 'video' ? captionsHtml(a) : '')
    + propHint(text('accessibilityObjectHelp', 'Screen readers announce the name and description. Decorative objects are skipped.'));
}

const readableRole = (role) => (/^heading\d$/.test(role) ? `Heading ${role.slice(-1)}` : role.charAt(0).toUpperCase() + role.slice(1));

// ctx: { project, objects (the scope), typography, projectColor, stopIndex }
export function dynamicPropertiesHtml(object, ctx = {}) {
  if (!object || typeof object !== 'object') return '';
  const context = { project: null, objects: [], typography: {}, projectColor: '#f5840b', stopIndex: 0, ...ctx };
  const parts = sections(object, context);
  const s = rec(object.style);
  return [
    propertyGroupHtml(text('line', 'Line'), parts.line, true, 'object.line.v2'),
    propertyGroupHtml(text('content', 'Content'), parts.content, true, 'object.content'),
    propertyGroupHtml(text('appearance', 'Appearance'), parts.appearance, true, 'object.appearance'),
    propertyGroupHtml(text('effects', 'Effects'), effectsControlsHtml(s, { includeBlur: object.type !== 'image' }), false, 'object.effects'),
    propertyGroupHtml(text('interaction', 'Interaction'), interactionHtml(object), false, 'object.interaction'),
    propertyGroupHtml(text('accessibility', 'Accessibility'), accessibilityHtml(object), false, 'object.accessibility'),
  ].join('');
}
