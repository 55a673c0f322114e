// Default page names follow their page: a page whose name is still the default one ("Slide 3", in
// the interface language or in English) is renamed for its new position when pages are added,
// duplicated, deleted or moved. Names a student gave are never changed; stored files keep their
// names as written.
import { modelText } from '../../model/i18n.js';
import { state } from '../state.js';

const ENGLISH_DEFAULT = 'Slide {n}';

const defaultName = (position) => modelText('slideDefault', { n: position });

function isDefaultFor(name, position) {
  return name === defaultName(position) || name === ENGLISH_DEFAULT.replace('{n}', String(position));
}

// Any default name, whatever its number (a page made by this change was named for where it would
// have gone).
function isAnyDefault(name) {
  if (typeof name !== 'string') return false;
  return [modelText('slideDefault', { n: '\u0000' }), ENGLISH_DEFAULT.replace('{n}', '\u0000')].some((pattern) => {
    const [before, after = ''] = pattern.split('\u0000');
    const number = name.slice(before.length, name.length - after.length);
    return name.length > before.length + after.length && name.startsWith(before) && name.endsWith(after) && /^[1-9]\d*$/.test(number);
  });
}

const slidesOf = () => (Array.isArray(state.project?.slides) ? state.project.slides : []);

// Where each page of the current document is now (1-based), to hand to followDefaultNames after a
// change of the page order.
export const pagePositions = () => new Map(slidesOf().map((slide, index) => [slide, index + 1]));

// Renames every page whose name was the default for its position in `before` (pagePositions), and
// every page added since with a default name, for its position now. Called before the change is
// committed, so that the renaming is part of its history step.
export function followDefaultNames(before) {
  slidesOf().forEach((slide, index) => {
    const was = before.get(slide);
    const position = index + 1;
    if (was === position || !slide || typeof slide !== 'object') return;
    if (was === undefined ? isAnyDefault(slide.name) : isDefaultFor(slide.name, was)) slide.name = defaultName(position);
  });
}
