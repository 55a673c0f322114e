// Linked text frames for the editor and the player pages: published as VeskaDtpTextFlow.
import * as story from '../../../../lib/dtp/story.js';
import * as flow from '../../../../lib/dtp/flow.js';

globalThis.VeskaDtpTextFlow = Object.freeze({
  normalizeStoryHtml: story.normalizeStoryHtml,
  sliceHtml: story.sliceHtml,
  replaceHtmlRange: story.replaceHtmlRange,
  styleHtmlRange: story.styleHtmlRange,
  styleBlockRange: story.styleBlockRange,
  clearInlineFormattingRange: story.clearInlineFormattingRange,
  combineFragments: story.combineFragments,
  applyContinuationPresentation: story.applyContinuationPresentation,
  textLengthFromNode: story.textLengthFromNode,
  entries: flow.entries,
  byId: flow.byId,
  textEntry: flow.textEntry,
  storyRootId: flow.storyRootId,
  rootEntry: flow.rootEntry,
  chain: flow.chain,
  storyFrames: flow.storyFrames,
  link: flow.link,
  unlinkNext: flow.unlinkNext,
  breakBefore: flow.breakBefore,
  rootObjects: flow.rootObjects,
  effectiveTextStyle: flow.effectiveTextStyle,
  syncStoryStyles: flow.syncStoryStyles,
  setSharedStyle: flow.setSharedStyle,
  sharedTextStyleKeys: flow.SHARED_TEXT_STYLE_KEYS,
  layoutChain: flow.layoutChain,
  layoutAll: flow.layoutAll,
  nodeFits: flow.nodeFits,
  estimatedFitEnd: flow.estimatedFitEnd,
});
