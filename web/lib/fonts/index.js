export { EDITOR_FONT_CATALOG, EDITOR_FONT_FAMILIES, catalogEntries, compareFamilies } from './catalog.js';
export { cleanFontFamilyName, normalizeFontFamilyName, isEditorFontFamily, cssFontFamilyValue } from './names.js';
