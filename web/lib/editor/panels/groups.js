// The open or closed memory of the property groups (`details.property-group` with a group key),
// kept in local storage as one JSON object of key → boolean.
import { escapeHtml } from './html.js';

export const PROPERTY_GROUP_STATE_KEY = 'veskaSlides.propertyGroups.v1';

let propertyGroupState = {};

const defaultStorage = () => {
  try {
    return globalThis.localStorage || null;
  } catch {
    return null;
  }
};

export function loadPropertyGroupState(storage = defaultStorage()) {
  let value = {};
  try {
    const parsed = JSON.parse(storage?.getItem(PROPERTY_GROUP_STATE_KEY) ?? 'null');
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) value = parsed;
  } catch {
    value = {};
  }
  propertyGroupState = value;
  return propertyGroupState;
}

export function savePropertyGroupState(storage = defaultStorage()) {
  try {
    storage?.setItem(PROPERTY_GROUP_STATE_KEY, JSON.stringify(propertyGroupState));
  } catch {
    // storage refused: the groups keep their state for this session only
  }
}

export const propertyGroupStateSnapshot = () => ({ ...propertyGroupState });

// The remembered state of a group (anything but false counts as open), else the fallback.
export function propertyGroupOpen(key, fallbackOpen = true) {
  if (key && Object.hasOwn(propertyGroupState, key)) return propertyGroupState[key] !== false;
  return Boolean(fallbackOpen);
}

export function rememberPropertyGroup(key, open, storage) {
  if (!key) return;
  propertyGroupState[key] = Boolean(open);
  savePropertyGroupState(storage);
}

// Sets every keyed group under the root to its remembered state and remembers each toggle.
export function bindPropertyGroupMemory(root) {
  if (!root || typeof root.querySelectorAll !== 'function') return;
  for (const group of root.querySelectorAll('details.property-group[data-property-group-key]')) {
    const key = group.dataset.propertyGroupKey;
    if (group.dataset.propertyGroupDefault === undefined) group.dataset.propertyGroupDefault = group.open ? '1' : '0';
    const open = propertyGroupOpen(key, group.dataset.propertyGroupDefault === '1');
    if (group.open !== open) group.open = open;
    if (group.dataset.propertyGroupMemoryBound === '1') continue;
    group.dataset.propertyGroupMemoryBound = '1';
    group.addEventListener('toggle', () => rememberPropertyGroup(group.dataset.propertyGroupKey, group.open));
  }
}

// A dynamic group: '' for an empty body.
export function propertyGroupHtml(title, body, open = true, key = '') {
  if (!body) return '';
  const groupKey = key || title;
  const isOpen = propertyGroupOpen(groupKey, open);
  return `<details class="property-group dynamic-property-group" data-property-group-key="${escapeHtml(groupKey)}"`
    + ` data-property-group-default="${open ? '1' : '0'}"${isOpen ? ' open' : ''}>`
    + `<summary>${escapeHtml(title)}</summary><div class="property-group-body">${body}</div></details>`;
}
