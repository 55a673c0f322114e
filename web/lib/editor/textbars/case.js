// Changing the letter case of text. The modes are uppercase, lowercase, capitalize and none
// (anything else is uppercase). Case mapping is the script engine's locale-aware one, so Slovenian
// and Croatian letters (č, ć, đ, š, ž and the digraph letters) map as they should.
//
// capitalize upper-cases each letter that follows the start of the text or a boundary character
// (white space, hyphen, en or em dash, slash, an opening parenthesis, bracket or brace, a left
// double or single quotation mark, a straight double or single quote) and leaves all other letters
// as they are.

export const CASE_MODES = Object.freeze(['uppercase', 'lowercase', 'capitalize', 'none']);

const BOUNDARY = /[\s\-\u2013\u2014/([{\u201C\u2018"']/u;
const LETTER = /\p{L}/u;

export function normalizeCaseMode(mode) {
  return CASE_MODES.includes(mode) ? mode : 'uppercase';
}

function upper(text, locale) {
  try { return text.toLocaleUpperCase(locale || undefined); } catch { return text.toUpperCase(); }
}

function lower(text, locale) {
  try { return text.toLocaleLowerCase(locale || undefined); } catch { return text.toLowerCase(); }
}

// Rewrites a run of strings as one text (the case rules see across their joins, as across the text
// nodes of a rich text). atStart: whether the first string begins a word for capitalize.
export function changeCaseOfRuns(runs, mode, { locale = '', atStart = true } = {}) {
  const kind = normalizeCaseMode(mode);
  const list = Array.isArray(runs) ? runs.map((run) => String(run ?? '')) : [];
  if (kind === 'none') return list;
  if (kind === 'uppercase') return list.map((run) => upper(run, locale));
  if (kind === 'lowercase') return list.map((run) => lower(run, locale));
  let wordStart = atStart;
  return list.map((run) => {
    let out = '';
    for (const char of run) {
      if (LETTER.test(char)) {
        out += wordStart ? upper(char, locale) : char;
        wordStart = false;
      } else {
        out += char;
        wordStart = BOUNDARY.test(char);
      }
    }
    return out;
  });
}

export function changeTextCase(text, mode, options = {}) {
  return changeCaseOfRuns([text], mode, options)[0];
}

// Whether capitalize starts a word after this character ('' is the start of the text).
export const startsWordAfter = (char) => !char || BOUNDARY.test(char);
