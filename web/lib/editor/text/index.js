// In-place rich text editing as one import for the toolbars, panels and commands.
export * from './edit.js';
export * from './selection.js';
export * from './format.js';
export * from './styles.js';
export * from './links.js';
export * from './snapshot.js';
export * from './ui.js';
export {
  applyCharacterStyleRangeToHtml, applyParagraphStyleRangeToHtml, computedFontFamilyName, cssColorToHex,
  flattenNestedCharacterStyleSpans, linkedStoryLogicalTextLength, linkedStoryTrailingEcho, normalizeInlineLinkUrl,
  normalizeLinkedStoryRichHtml, normalizedPasteRichHtml, textRangeNodes,
} from './model.js';
export { installTextEditing, registerTextCommands } from './install.js';
