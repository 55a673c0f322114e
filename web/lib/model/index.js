// The presentation document model, as the editor script imports it.
export {
  PROJECT_SCHEMA, PROJECT_FORMAT_VERSION, PROJECT_TYPE, PROJECT_APP, InvalidProjectError, createBlankProject, createSlide,
  normalizeProject, normalizeSlideBackground, slideBackgroundFillCss, isProjectDocument,
} from './project.js';
export {
  normalizeObject, normalizeObjectWith, objectContextFromProject, isPresentationObject, GRAPHIC_TYPES, OBJECT_CURSORS,
  ACCESSIBILITY_ROLES, SHADOW_MODES, IMAGE_MASKS, FLOWCHART_TYPES,
} from './objects.js';
export { OBJECT_TYPES } from './deps.js';
export {
  DEFAULT_PROJECT_COLOR, normalizeHexColor, normalizePaintColor, BLEND_MODES, normalizeBlendMode, defaultProjectPalette,
  normalizeProjectPalette, PALETTE_LIMIT,
} from './colors.js';
export {
  GRADIENT_TYPES, gradientTypeValue, normalizeGradientStops, gradientStops, syncGradientStops, gradientStopsCss,
  gradientColorAt, proceduralGradientSvg, proceduralGradientDataUrl, gradientFillCss,
} from './gradient.js';
export {
  normalizeSettings, normalizeMetadata, normalizeAssets, normalizeEditorBlock, normalizeTypographyDefaults,
  normalizeMediaControllerDefaults, normalizeObjectDefaults, normalizePageDimension, typographyDefaults, objectDefaults,
  mediaControllerDefaults, RETIRED_SETTINGS,
} from './settings.js';
export {
  STYLE_PRESET_FAMILIES, STYLE_PRESET_FAMILY_KEYS, FILL_STYLE_KEYS, RADIUS_STYLE_KEYS, EFFECT_STYLE_KEYS,
  TYPOGRAPHY_STYLE_KEYS, stylePresetFamily, stylePresetKeysForType, normalizeStylePreset, IMAGE_ADJUSTMENT_KEYS,
  IMAGE_ADJUSTMENT_PRESET_KEYS, normalizeImageAdjustmentPreset,
} from './presets.js';
export {
  STANDARD_PRESENTATION_LAYOUT_NAMES, STANDARD_PAGE_MM, standardPresentationLayouts, normalizePresentationLayout,
  normalizeLayoutPlaceholder,
} from './layouts.js';
export {
  ANIMATION_TYPES, ANIMATION_PHASES, ANIMATION_TRIGGERS, animationType, parseMotionPathPoints, serializeMotionPathPoints,
  normalizeMotionPathAnimation, normalizeObjectAnimation, normalizeAnimationSequenceStep, normalizeSlideAnimationSequence,
  sampleMotionPath, motionPathSvgD,
} from './animation.js';
export {
  TABLE_MAX_ROWS, TABLE_MAX_COLUMNS, normalizeTableContent, normalizeTableTrackSizes, normalizeTableCellStyle,
  normalizeTableMergedCells, resizeTableContent, tableMergeContaining, tableCellAnchorPosition, tableCellIsCovered,
  tableMergeIntersectsBounds, expandTableBoundsForMerges, tableVisibleCellPositions, tableNextVisibleCell,
  tableArrowVisibleCell, tableCellBaseStyle, tableResolvedCellStyle, applyResolvedTableCellBoxStyle,
} from './tables.js';
export {
  PARAGRAPH_STYLE_KEYS, CHARACTER_STYLE_KEYS, TEXT_STYLE_CSS, ORVANE_BUILTIN_PARAGRAPH_STYLES, PARAGRAPH_STYLE_ATTR,
  CHARACTER_STYLE_ATTR, normalizeParagraphStyle, normalizeCharacterStyle, ensureOrvaneBuiltinParagraphStyles,
  textStyleList, textStyleById, resolvedTextStyle, textStyleCssValue, applyTextStyleDefinitionToElement,
  clearTextStyleDefinitionFromElement, refreshTextStyleReferencesInHtml, refreshAllTextStyleReferences,
  removeTextStyleReferenceFromHtml, removeTextStyleReferenceEverywhere, eachProjectTextObject,
} from './text-styles.js';
export {
  currentSlide, masterPages, masterPageById, defaultMasterPage, assignedMasterPage, masterOverrideObjects,
  masterOverrideSourceIds, visibleMasterObjectsForSlide, slideObjectsForRender, editingMasterPage, ensureActiveMasterPage,
  allMasterObjectEntries, canvasMasterPage, objectByIdInScope, absolutePosition, setAbsolutePosition, isDescendantOf,
  normalizeParentLinks,
} from './scene.js';
export { pageNumberForIndex, pageNumberHtml } from './page-numbers.js';
export { normalizeWebUrl, normalizeActionLink, ACTION_LINK_COMMANDS } from './links.js';
export { bindModelState, setModelState } from './state.js';
export { setModelTranslator, setInterfaceLanguageGetter, modelText } from './i18n.js';
export { makeId, deepCopy } from './util.js';
export { VeskaPembrixSchema } from './schema.js';
