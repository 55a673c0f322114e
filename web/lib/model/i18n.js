// Catalogue texts the document model writes (default names, messages). The editor installs its own
// lookup with setModelTranslator; without one, or when it has no text for a key, English is used.

const ENGLISH = Object.freeze({
  newPresentation: 'New presentation',
  slideDefault: 'Slide {n}',
  start: 'Start',
  invalidProject: 'The file is not a valid Veska Orvane project.',
  palettePrimary: 'Primary',
  paletteText: 'Text',
  paletteSurface: 'Surface',
  paletteMuted: 'Muted',
  paletteAccent: 'Accent',
  paletteColorDefault: 'Color {n}',
  stylePreset: 'Style preset',
  imageAdjustmentPresets: 'Presets',
  titleSlide: 'Title Slide',
  titleAndContent: 'Title and Content',
  sectionHeader: 'Section Header',
  twoContent: 'Two Content',
  comparison: 'Comparison',
  titleOnly: 'Title Only',
  blank: 'Blank',
  pictureWithCaption: 'Picture with Caption',
  formulaInvalid: 'Invalid LaTeX formula',
  formulaRendererUnavailable: 'Formula renderer unavailable',
});

let translator = null;
let languageGetter = null;

// fn(key) answers the catalogue text or a falsy value.
export function setModelTranslator(fn) {
  translator = typeof fn === 'function' ? fn : null;
}

// fn() answers the interface language code (used by the constructor of a new document).
export function setInterfaceLanguageGetter(fn) {
  languageGetter = typeof fn === 'function' ? fn : null;
}

export function interfaceLanguage() {
  try {
    const value = languageGetter ? languageGetter() : '';
    return typeof value === 'string' && value.trim() ? value.trim() : 'en';
  } catch {
    return 'en';
  }
}

export function modelText(key, vars) {
  let value;
  try {
    value = translator ? translator(key) : undefined;
  } catch {
    value = undefined;
  }
  if (typeof value !== 'string' || value === '' || value === key) value = ENGLISH[key] ?? key;
  if (vars) value = value.replace(/\{(\w+)\}/g, (m, name) => (name in vars ? String(vars[name]) : m));
  return value;
}
