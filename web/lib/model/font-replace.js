// Replacing one font family by another throughout a presentation: object styles, the font choices
// inside rich text, the named text styles and the typography defaults.
import { cssFontFamilyValue, normalizeFontFamilyName } from '../fonts/names.js';
import { forEachElement, getAttribute, serializeChildren, setAttribute } from '../richtext/html.js';
import { setStyleProperty } from '../richtext/inline-style.js';
import { sanitizeRichTextTree } from '../richtext/sanitize.js';
import { projectObjectLists } from './text-styles.js';
import { isPlainObject } from './util.js';

function fontFamilyDeclaration(style) {
  for (const part of String(style || '').split(';')) {
    const colon = part.indexOf(':');
    if (colon > 0 && part.slice(0, colon).trim().toLowerCase() === 'font-family') return part.slice(colon + 1).trim();
  }
  return null;
}

// The rich text with every font choice of family `from` made `to`; null when nothing changed.
function replaceInHtml(html, from, to, families) {
  if (typeof html !== 'string' || !html) return null;
  const root = sanitizeRichTextTree(html);
  let changed = false;
  forEachElement(root, (element) => {
    const declared = fontFamilyDeclaration(getAttribute(element, 'style'));
    if (declared !== null && normalizeFontFamilyName(declared, families) === from) {
      setStyleProperty(element, 'font-family', cssFontFamilyValue(to, families));
      changed = true;
    }
    const face = element.name === 'font' ? getAttribute(element, 'face') : null;
    if (face !== null && normalizeFontFamilyName(face, families) === from) {
      setAttribute(element, 'face', to);
      changed = true;
    }
  });
  return changed ? serializeChildren(root) : null;
}

// Replaces family `from` by `to` (both matched by their normalised names) in the document, in place.
// Answers how many places changed; 0 when the two are the same family.
export function replaceFontFamilyInProject(doc, fromName, toName, families) {
  if (!isPlainObject(doc)) return 0;
  const from = normalizeFontFamilyName(fromName, families);
  const to = normalizeFontFamilyName(toName, families);
  if (from === to) return 0;
  let count = 0;
  const replaceStyle = (style) => {
    if (isPlainObject(style) && typeof style.fontFamily === 'string' && style.fontFamily
      && normalizeFontFamilyName(style.fontFamily, families) === from) {
      style.fontFamily = to;
      count += 1;
    }
  };
  for (const list of projectObjectLists(doc)) {
    for (const object of list) {
      if (!isPlainObject(object)) continue;
      replaceStyle(object.style);
      if (isPlainObject(object.content)) {
        const html = replaceInHtml(object.content.html, from, to, families);
        if (html !== null) {
          object.content.html = html;
          count += 1;
        }
      }
    }
  }
  for (const list of [doc.paragraphStyles, doc.characterStyles]) {
    if (Array.isArray(list)) for (const entry of list) replaceStyle(entry?.style);
  }
  replaceStyle(doc.settings?.typographyDefaults);
  return count;
}
