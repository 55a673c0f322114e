// The editor's font vocabulary for menus: the catalogue's families, the families the document uses,
// the option lists of font selects and the font picker that replaces their drop-down list.
import { normalizeFontFamilyName, cssFontFamilyValue } from '../../fonts/names.js';
import { editorGlobal, settingsModule } from '../host.js';
import { state } from '../state.js';
import { escapeHtml, label as text } from './html.js';

export { normalizeFontFamilyName, cssFontFamilyValue };

const collator = new Intl.Collator('en', { sensitivity: 'base' });
const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

export function allFontFamilyNames(catalog = state.fontCatalog) {
  const names = (Array.isArray(catalog) ? catalog : [])
    .map((entry) => String((isRecord(entry) ? entry.family : entry) ?? '').trim()).filter(Boolean);
  return names.length ? [...new Set(names)].sort(collator.compare) : ['Inter'];
}

const normalize = (value, families) => normalizeFontFamilyName(value, families);

// Every `font-family` of rich-text HTML, normalised, into the set.
export function collectRichTextFonts(html, set, families = allFontFamilyNames()) {
  if (typeof html !== 'string' || !html) return set;
  for (const match of html.matchAll(/font-family\s*:\s*([^;"]+(?:"[^"]*"[^;"]*)*)/gi)) {
    set.add(normalize(match[1].replace(/&quot;/g, '"'), families));
  }
  return set;
}

export function collectObjectFonts(object, set, families = allFontFamilyNames()) {
  if (!isRecord(object)) return set;
  if (isRecord(object.style) && typeof object.style.fontFamily === 'string' && object.style.fontFamily.trim()) {
    set.add(normalize(object.style.fontFamily, families));
  }
  if (isRecord(object.content)) collectRichTextFonts(object.content.html, set, families);
  return set;
}

// The catalogue families that the document uses anywhere.
export function usedProjectFontFamilyNames(project = state.project, catalog = state.fontCatalog) {
  const families = allFontFamilyNames(catalog);
  const set = new Set();
  if (!isRecord(project)) return [];
  const typography = project.settings?.typographyDefaults;
  if (isRecord(typography) && typography.fontFamily) set.add(normalize(typography.fontFamily, families));
  const lists = [];
  for (const master of Array.isArray(project.masterPages) ? project.masterPages : []) {
    lists.push(master?.objects, master?.topObjects, master?.topLayer?.objects);
  }
  if (isRecord(project.master)) lists.push(project.master.objects, project.master.topObjects);
  for (const slide of Array.isArray(project.slides) ? project.slides : []) lists.push(slide?.objects);
  for (const list of lists) for (const object of Array.isArray(list) ? list : []) collectObjectFonts(object, set, families);
  for (const preset of Array.isArray(project.stylePresets) ? project.stylePresets : []) {
    if (preset?.style?.fontFamily) set.add(normalize(preset.style.fontFamily, families));
  }
  for (const style of [...(project.paragraphStyles || []), ...(project.characterStyles || [])]) {
    if (style?.fontFamily) set.add(normalize(style.fontFamily, families));
    if (style?.style?.fontFamily) set.add(normalize(style.style.fontFamily, families));
  }
  const known = new Set(families);
  return [...set].filter((family) => known.has(family)).sort(collator.compare);
}

// The families offered in menus: filtered by the user's font preferences, keeping the used ones.
export function fontFamilyNames(project = state.project, catalog = state.fontCatalog) {
  const all = allFontFamilyNames(catalog);
  const filter = settingsModule()?.filterFontCatalog;
  if (typeof filter !== 'function') return all;
  try {
    const used = usedProjectFontFamilyNames(project, catalog);
    const filtered = filter(all.map((family) => ({ family })), { keep: used, used });
    const names = (Array.isArray(filtered) ? filtered : []).map((entry) => (isRecord(entry) ? entry.family : entry)).filter(Boolean);
    const merged = [...new Set([...names, ...used])];
    return merged.length ? merged.sort(collator.compare) : all;
  } catch {
    return all;
  }
}

export function projectFontMenuNames(selected, project = state.project, catalog = state.fontCatalog) {
  const names = fontFamilyNames(project, catalog);
  const chosen = normalize(selected, allFontFamilyNames(catalog));
  return names.includes(chosen) ? names : [chosen, ...names];
}

export function projectFontMenuSections(selected, project = state.project, catalog = state.fontCatalog) {
  const names = [...projectFontMenuNames(selected, project, catalog)].sort(collator.compare);
  const usedAll = new Set(usedProjectFontFamilyNames(project, catalog));
  const used = names.filter((name) => usedAll.has(name)).slice(0, 6);
  const categories = new Map((Array.isArray(catalog) ? catalog : []).filter(isRecord).map((e) => [e.family, e.category || 'other']));
  const entries = names.map((family) => ({ family, category: categories.get(family) || 'other' }));
  const kit = editorGlobal().VeskaUI;
  if (typeof kit?.buildFontMenuSections === 'function') return { entries, used, sections: kit.buildFontMenuSections(entries, used, selected) };
  return { entries, used, sections: { selected, used, all: names.filter((n) => !used.includes(n)), groups: [] } };
}

export function fontOptionsHtml(selected, project = state.project, catalog = state.fontCatalog) {
  const families = allFontFamilyNames(catalog);
  const chosen = normalize(selected, families);
  const names = projectFontMenuNames(chosen, project, catalog);
  const usedSet = new Set(usedProjectFontFamilyNames(project, catalog));
  const used = names.filter((name) => usedSet.has(name));
  const rest = names.filter((name) => !usedSet.has(name));
  const option = (family) => `<option value="${escapeHtml(family)}" style="font-family:${escapeHtml(cssFontFamilyValue(family, families))}"`
    + `${family === chosen ? ' selected' : ''}>${escapeHtml(family)}</option>`;
  return used.map(option).join('')
    + (used.length && rest.length ? `<option disabled value="">${'─'.repeat(12)}</option>` : '')
    + rest.map(option).join('');
}

export function fontFamilySelectHtml(labelText, key, value, project = state.project, catalog = state.fontCatalog) {
  const families = allFontFamilyNames(catalog);
  const chosen = normalize(value, families);
  return `<label class="field property-field"><span>${escapeHtml(labelText)}</span>`
    + `<select class="font-family-select" data-prop="${escapeHtml(key)}" style="font-family:${escapeHtml(cssFontFamilyValue(chosen, families))}">`
    + `${fontOptionsHtml(chosen, project, catalog)}</select></label>`;
}

// ----- pickers in place of the web view's own lists -----

let openSelect = null;
let openFont = null;

export function closeStableSelectPicker() {
  const current = openSelect;
  openSelect = null;
  current?.picker?.close?.();
}

export function closeFontPicker() {
  const current = openFont;
  openFont = null;
  current?.picker?.close?.();
}

// A single-choice, enabled select that the target lies in, else null.
export function editorSelect(target) {
  const select = target?.closest?.('select');
  if (!select || select.multiple || select.disabled || (select.size || 0) > 1) return null;
  return select;
}

function choose(select, value) {
  if (![...select.options].some((o) => o.value === value)) {
    const option = select.ownerDocument.createElement('option');
    option.value = value;
    option.textContent = value;
    select.append(option);
  }
  select.value = value;
  select.dispatchEvent(new (select.ownerDocument.defaultView.Event)('change', { bubbles: true }));
}

export function openStableSelectPicker(select) {
  const kit = editorGlobal().VeskaUI;
  if (!select || typeof kit?.openSelectPicker !== 'function') return false;
  if (openSelect?.select === select) {
    closeStableSelectPicker();
    return true;
  }
  closeStableSelectPicker();
  closeFontPicker();
  const win = select.ownerDocument.defaultView;
  const rect = select.getBoundingClientRect();
  const above = rect.top - 12;
  const below = win.innerHeight - rect.bottom - 12;
  const up = below < 320 && above > below;
  const picker = kit.openSelectPicker(select, {
    className: 'select-picker-popover orvane-select-picker',
    minWidth: 190,
    maxHeight: Math.min(320, Math.max(120, up ? above : below)),
    placement: up ? 'top-start' : 'bottom-start',
    onSelect: (value) => {
      openSelect = null;
      choose(select, String(value));
    },
  });
  openSelect = picker ? { select, picker } : null;
  return Boolean(picker);
}

export function openFontPicker(select) {
  const kit = editorGlobal().VeskaUI;
  if (!select || typeof kit?.openFontPicker !== 'function') return false;
  closeStableSelectPicker();
  closeFontPicker();
  const { entries, used } = projectFontMenuSections(select.value);
  const picker = kit.openFontPicker(select, {
    catalog: entries,
    used,
    selected: select.value,
    labels: { fontFamily: text('font', 'Font'), used: text('usedFonts', 'Used fonts'), all: text('allFonts', 'All fonts') },
    minWidth: 230,
    maxHeight: 440,
    onSelect: (family) => {
      openFont = null;
      select.style.fontFamily = cssFontFamilyValue(family);
      choose(select, String(family));
    },
  });
  openFont = picker ? { select, picker } : null;
  return Boolean(picker);
}

export function showEditorSelectPicker(select) {
  return select.classList.contains('font-family-select') ? openFontPicker(select) : openStableSelectPicker(select);
}

// Captured at the document: a press on a select keeps its native list shut, a click or key opens ours.
export function bindEditorSelectPickers(doc) {
  doc.addEventListener('mousedown', (event) => {
    if (event.button === 0 && editorSelect(event.target)) event.preventDefault();
  }, true);
  doc.addEventListener('click', (event) => {
    const select = editorSelect(event.target);
    if (!select) return;
    event.preventDefault();
    showEditorSelectPicker(select);
  }, true);
  doc.addEventListener('keydown', (event) => {
    const select = editorSelect(event.target);
    if (!select || event.ctrlKey || event.metaKey) return;
    if (!['Enter', ' ', 'ArrowDown', 'ArrowUp'].includes(event.key)) return;
    event.preventDefault();
    showEditorSelectPicker(select);
  }, true);
}
