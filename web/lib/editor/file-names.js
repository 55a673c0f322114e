// The file-name form of a document title, suggested in the save dialog.

export const SLUG_LIMIT = 70;

// Accents removed (decomposed, combining marks U+0300..U+036F dropped), lower case, every run of
// characters other than a-z and 0-9 made one hyphen, hyphens trimmed, at most 70 characters;
// "presentation" when nothing is left.
export function slugify(value) {
  const slug = String(value ?? '')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, SLUG_LIMIT)
    .replace(/-+$/, '');
  return slug || 'presentation';
}
