// The recent media library of this web view: most recent first, at most 24 entries and 40 MiB of
// estimated media, kept in local storage under `veskaSlidesRecentAssets` and shared by every
// document opened here.
import { editorGlobal } from '../host.js';
import { parseRecentAssets, RECENT_ASSET_LIMIT, RECENT_ASSETS_KEY, rememberInList } from './library.js';

let recentAssets = [];
let changed = () => {};
let clock = () => Date.now();

export const getRecentAssets = () => recentAssets;

// The panel redraws itself through this when the list changes.
export function onRecentAssetsChange(fn) {
  changed = typeof fn === 'function' ? fn : () => {};
}

// Tests replace the clock.
export function setRecentClock(fn) {
  clock = typeof fn === 'function' ? fn : () => Date.now();
}

function storage() {
  try {
    return editorGlobal().localStorage || null;
  } catch {
    return null;
  }
}

export async function loadRecentAssets() {
  let text = null;
  try {
    text = storage()?.getItem(RECENT_ASSETS_KEY) ?? null;
  } catch {
    text = null;
  }
  recentAssets = parseRecentAssets(text);
  changed();
  return recentAssets;
}

// A refused write (storage full or missing) is ignored; the list in memory stays.
export async function persistRecentAssets() {
  try {
    storage()?.setItem(RECENT_ASSETS_KEY, JSON.stringify(recentAssets.slice(0, RECENT_ASSET_LIMIT)));
  } catch {
    // Keep the list in memory only.
  }
}

export async function rememberRecentAsset(kind, media) {
  if (!media || !media.dataUrl) return recentAssets;
  recentAssets = rememberInList(recentAssets, kind, media, clock());
  await persistRecentAssets();
  changed();
  return recentAssets;
}

// Drops the entry; answers whether one was there.
export function dropRecentAsset(id) {
  const before = recentAssets.length;
  recentAssets = recentAssets.filter((entry) => entry.id !== id);
  return recentAssets.length !== before;
}

export function resetRecentAssets() {
  recentAssets = [];
}
