// The settings dialog's and the program's questions' own texts in the three interface languages.

export const TEXT = Object.freeze({
  en: Object.freeze({
    settings: 'Settings', general: 'General', fonts: 'Fonts', user: 'User', files: 'Files',
    language: 'Interface language', appearance: 'Appearance', interfaceScaling: 'Interface Scaling',
    system: 'System', light: 'Light', dark: 'Dark', name: 'Name', initials: 'Initials',
    organization: 'Organization', email: 'Email', fontSearch: 'Search fonts', activeFonts: 'Active fonts',
    fontCategorySansSerif: 'Sans Serif', fontCategorySerif: 'Serif', fontCategoryDisplay: 'Display',
    fontCategoryHandwriting: 'Handwriting', fontCategoryMonospace: 'Monospace', fontCategoryOther: 'Other',
    selectAll: 'Select all', selectNone: 'Select none', bundled: 'Bundled', systemFonts: 'System fonts',
    recentLimit: 'Recent documents limit', autosave: 'Save recovery information automatically',
    autosaveInterval: 'Recovery interval (seconds)', cancel: 'Cancel', save: 'Save',
    metadataHelp: 'These details are used as author metadata in Hestral files and for future comments/review features.',
    fontHelp: 'Disabled fonts stay readable in existing documents but are hidden from new font choices.',
    unsavedChanges: 'Unsaved changes', saveBeforeContinuing: 'Save your changes before continuing?',
    dontSave: 'Don’t Save', close: 'Close',
    recoveryTitle: 'Recover unsaved work', recoveryAvailable: 'A recovery copy of unsaved work is available. Restore it?',
    restoreRecovery: 'Restore', discardRecovery: 'Discard',
    notOpenedTitle: 'Project not opened', ok: 'OK',
    notOpenedDetail: 'The project “{name}” was not opened. {reason} An empty presentation is shown instead; the file was left as it is.',
    notOpenedUnnamed: 'The project was not opened. {reason} An empty presentation is shown instead; the file was left as it is.',
  }),
  sl: Object.freeze({
    settings: 'Nastavitve', general: 'Splošno', fonts: 'Pisave', user: 'Uporabnik', files: 'Datoteke',
    language: 'Jezik vmesnika', appearance: 'Videz', interfaceScaling: 'Povečava vmesnika',
    system: 'Sistem', light: 'Svetlo', dark: 'Temno', name: 'Ime in priimek', initials: 'Inicialke',
    organization: 'Organizacija', email: 'E-pošta', fontSearch: 'Išči pisave', activeFonts: 'Aktivne pisave',
    fontCategorySansSerif: 'Sans Serif', fontCategorySerif: 'Serif', fontCategoryDisplay: 'Display',
    fontCategoryHandwriting: 'Rokopisne', fontCategoryMonospace: 'Monospace', fontCategoryOther: 'Drugo',
    selectAll: 'Izberi vse', selectNone: 'Počisti izbor', bundled: 'Vgrajene', systemFonts: 'Sistemske pisave',
    recentLimit: 'Število nedavnih dokumentov', autosave: 'Samodejno shranjuj podatke za obnovitev',
    autosaveInterval: 'Interval obnovitve (sekunde)', cancel: 'Prekliči', save: 'Shrani',
    metadataHelp: 'Ti podatki se uporabljajo kot metapodatki avtorja v Hestral datotekah ter za prihodnje komentarje in sledenje spremembam.',
    fontHelp: 'Onemogočene pisave ostanejo berljive v obstoječih dokumentih, vendar niso ponujene za novo izbiro.',
    unsavedChanges: 'Neshranjene spremembe', saveBeforeContinuing: 'Ali želite shraniti spremembe pred nadaljevanjem?',
    dontSave: 'Ne shrani', close: 'Zapri',
    recoveryTitle: 'Obnovitev neshranjenega dela', recoveryAvailable: 'Na voljo je obnovitvena kopija neshranjenega dela. Jo želite obnoviti?',
    restoreRecovery: 'Obnovi', discardRecovery: 'Zavrzi',
    notOpenedTitle: 'Projekt ni odprt', ok: 'V redu',
    notOpenedDetail: 'Projekt »{name}« ni bil odprt. {reason} Namesto njega je prikazana prazna predstavitev; datoteka je ostala nespremenjena.',
    notOpenedUnnamed: 'Projekt ni bil odprt. {reason} Namesto njega je prikazana prazna predstavitev; datoteka je ostala nespremenjena.',
  }),
  hr: Object.freeze({
    settings: 'Postavke', general: 'Općenito', fonts: 'Fontovi', user: 'Korisnik', files: 'Datoteke',
    language: 'Jezik sučelja', appearance: 'Izgled', interfaceScaling: 'Skaliranje sučelja',
    system: 'Sustav', light: 'Svijetlo', dark: 'Tamno', name: 'Ime i prezime', initials: 'Inicijali',
    organization: 'Organizacija', email: 'E-mail', fontSearch: 'Pretraži fontove', activeFonts: 'Aktivni fontovi',
    fontCategorySansSerif: 'Sans Serif', fontCategorySerif: 'Serif', fontCategoryDisplay: 'Display',
    fontCategoryHandwriting: 'Rukopisni', fontCategoryMonospace: 'Monospace', fontCategoryOther: 'Ostalo',
    selectAll: 'Odaberi sve', selectNone: 'Poništi sve', bundled: 'Ugrađeni', systemFonts: 'Sistemski fontovi',
    recentLimit: 'Broj nedavnih dokumenata', autosave: 'Automatski spremaj podatke za oporavak',
    autosaveInterval: 'Interval oporavka (sekunde)', cancel: 'Odustani', save: 'Spremi',
    metadataHelp: 'Ovi se podaci koriste kao metapodaci autora u Hestral datotekama te za buduće komentare i praćenje izmjena.',
    fontHelp: 'Deaktivirani fontovi ostaju čitljivi u postojećim dokumentima, ali se ne nude za novi odabir.',
    unsavedChanges: 'Nespremljene izmjene', saveBeforeContinuing: 'Želite li spremiti izmjene prije nastavka?',
    dontSave: 'Nemoj spremiti', close: 'Zatvori',
    recoveryTitle: 'Oporavak nespremljenog rada', recoveryAvailable: 'Dostupna je kopija za oporavak nespremljenog rada. Želite li je vratiti?',
    restoreRecovery: 'Vrati', discardRecovery: 'Odbaci',
    notOpenedTitle: 'Projekt nije otvoren', ok: 'U redu',
    notOpenedDetail: 'Projekt „{name}” nije otvoren. {reason} Umjesto njega prikazana je prazna prezentacija; datoteka je ostala nepromijenjena.',
    notOpenedUnnamed: 'Projekt nije otvoren. {reason} Umjesto njega prikazana je prazna prezentacija; datoteka je ostala nepromijenjena.',
  }),
});

// A dialog text: the shared suite catalogue's text where it has the key, else this table in the
// language, else English, else the key.
export function settingsText(key, lang, shared = globalThis.VeskaHestralI18n) {
  const own = (TEXT[lang] && TEXT[lang][key]) || TEXT.en[key] || key;
  try {
    if (shared && typeof shared.has === 'function' && shared.has(key) && typeof shared.t === 'function') {
      return shared.t(key, lang, own) || own;
    }
  } catch { /* the shared catalogue is optional */ }
  return own;
}
