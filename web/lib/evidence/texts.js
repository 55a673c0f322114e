// The small built-in text tables of the name dialog and the evidence dialog.

export const OWNER_TEXTS = Object.freeze({
  en: Object.freeze({
    title: 'Sign this presentation',
    explain: 'Enter your first name and family name. They will be permanently locked to this .vorxe presentation at its first signed save. Check spelling carefully.',
    first: 'First name',
    last: 'Family name',
    agree: 'I confirm these are my own details and understand I cannot change the name later.',
    cancel: 'Cancel',
    sign: 'Sign and save',
    invalid: 'Enter both names and confirm the declaration.',
    info: 'The signature detects later modifications, but entering a name alone does not independently verify identity.',
  }),
  hr: Object.freeze({
    title: 'Potpis prezentacije',
    explain: 'Unesite ime i prezime. Pri prvom spremanju bit će trajno povezani s ovom .vorxe prezentacijom. Pažljivo provjerite pravopis.',
    first: 'Ime',
    last: 'Prezime',
    agree: 'Potvrđujem da su ovo moji podaci i da se ime i prezime više neće moći mijenjati.',
    cancel: 'Odustani',
    sign: 'Potpiši i spremi',
    invalid: 'Unesite ime i prezime te označite potvrdu.',
    info: 'Potpis otkriva naknadne izmjene, ali samo upisivanje imena ne potvrđuje identitet neovisnom provjerom.',
  }),
  sl: Object.freeze({
    title: 'Podpis predstavitve',
    explain: 'Vnesite ime in priimek. Ob prvem shranjevanju bosta trajno povezana s to datoteko .vorxe.',
    first: 'Ime',
    last: 'Priimek',
    agree: 'Potrjujem, da so to moji podatki in da jih pozneje ne morem spremeniti.',
    cancel: 'Prekliči',
    sign: 'Podpiši in shrani',
    invalid: 'Vnesite ime in priimek ter potrdite izjavo.',
    info: 'Podpis zazna spremembe, vendar sam vnos imena ni neodvisno preverjanje identitete.',
  }),
});

export const EVIDENCE_TEXTS = Object.freeze({
  en: Object.freeze({
    title: 'Evidence of Authorship',
    group: 'Authorship',
    close: 'Close',
    loading: 'Checking status…',
    signed: 'File signature: verified',
    unsigned: 'File signature: unsigned',
    invalid: 'File signature: verification failed',
    unknown: 'File signature: unavailable',
    saving: 'Authorship evidence: saved automatically',
    failed: 'Authorship evidence: storage or verification failed',
    signedBy: 'Signed by: {name}',
    signedByKey: 'Signed by: signing key {id}',
  }),
  hr: Object.freeze({
    title: 'Dokaz o autorstvu',
    group: 'Autorstvo',
    close: 'Zatvori',
    loading: 'Provjera statusa…',
    signed: 'Potpis datoteke: provjeren',
    unsigned: 'Potpis datoteke: nije potpisana',
    invalid: 'Potpis datoteke: provjera nije uspjela',
    unknown: 'Potpis datoteke: nije dostupan',
    saving: 'Dokaz o autorstvu: automatski se sprema',
    failed: 'Dokaz o autorstvu: spremanje ili provjera nije uspjela',
    signedBy: 'Potpisnik: {name}',
    signedByKey: 'Potpisnik: ključ za potpisivanje {id}',
  }),
  sl: Object.freeze({
    title: 'Dokazilo o avtorstvu',
    group: 'Avtorstvo',
    close: 'Zapri',
    loading: 'Preverjanje stanja…',
    signed: 'Podpis datoteke: preverjen',
    unsigned: 'Podpis datoteke: ni podpisana',
    invalid: 'Podpis datoteke: preverjanje ni uspelo',
    unknown: 'Podpis datoteke: ni na voljo',
    saving: 'Dokazilo o avtorstvu: shranjuje se samodejno',
    failed: 'Dokazilo o avtorstvu: shranjevanje ali preverjanje ni uspelo',
    signedBy: 'Podpisnik: {name}',
    signedByKey: 'Podpisnik: ključ za podpisovanje {id}',
  }),
});

// First two letters in lower case; anything but hr and sl shows English.
export function textLanguage(value) {
  const code = String(value || '').slice(0, 2).toLowerCase();
  return code === 'hr' || code === 'sl' ? code : 'en';
}
