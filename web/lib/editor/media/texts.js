// The media library's interface words: the editor's catalogue, else their English.
import { state } from '../state.js';

const ENGLISH = Object.freeze({
  assetInserted: 'Asset inserted.',
  assetOneUse: '1 use',
  assetUses: '{n} uses',
  assets: 'Assets',
  insertAsset: 'Insert asset',
  keepAboveSlideContent: 'Keep on top',
  mediaLoadFailed: 'The file could not be loaded.',
  mediaTooLarge: 'The file is too large to embed in the project.',
  noAssets: 'No assets found.',
  projectAssets: 'Project',
  projectCover: 'Project cover',
  recentAssetRemoved: 'Asset removed from recent list.',
  recentAssets: 'Recent',
  record: 'Record',
  removeRecentAsset: 'Remove from recent assets',
  slide: 'Slide',
});

export function mediaText(key, fallback = '') {
  const value = state.translations?.[key];
  if (typeof value === 'string' && value) return value;
  return ENGLISH[key] ?? fallback ?? key;
}
