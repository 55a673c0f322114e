// The Format Chart panel's own texts in English, Croatian and Slovenian (keyed by the English text);
// the document element's lang chooses the language.
const TEXTS = {
  'Format Chart': ['Oblikovanje grafikona', 'Oblikovanje grafikona'],
  'Chart settings': ['Postavke grafikona', 'Nastavitve grafikona'],
  'Edit data': ['Uredi podatke', 'Uredi podatke'],
  'Reset selected element': ['Vrati oblikovanje elementa', 'Ponastavi oblikovanje elementa'],
  'Reset appearance': ['Vrati izgled', 'Ponastavi videz'],
  'Reset style': ['Vrati stil', 'Ponastavi slog'],
  'Leave blank for automatic scaling.': ['Prazno polje znači automatsko mjerilo.', 'Prazno polje pomeni samodejno merilo.'],
  'Percentage uses the series total (or all pie slices).': ['Postotak se računa prema zbroju niza (ili svih isječaka).', 'Odstotek se izračuna glede na vsoto niza (ali vseh izsekov).'],
  'Chart styles': ['Stilovi grafikona', 'Slogi grafikona'],
  'Check the axis limits and interval.': ['Provjerite granice i interval osi.', 'Preverite meje in interval osi.'],
  'Chart settings sections': ['Odjeljci postavki grafikona', 'Razdelki nastavitev grafikona'],
  Edit: ['Uredi', 'Uredi'], Series: ['Niz', 'Niz'], Point: ['Točka', 'Točka'], Title: ['Naslov', 'Naslov'], Legend: ['Legenda', 'Legenda'],
  Axes: ['Osi', 'Osi'], Labels: ['Oznake', 'Oznake'], Design: ['Dizajn', 'Oblikovanje'], Chart: ['Grafikon', 'Grafikon'], Data: ['Podaci', 'Podatki'],
  Elements: ['Elementi', 'Elementi'],
  Type: ['Vrsta', 'Vrsta'], Stacking: ['Slaganje', 'Zlaganje'], None: ['Ništa', 'Brez'], Stacked: ['Složeno', 'Zloženo'],
  'Chart appearance': ['Izgled grafikona', 'Videz grafikona'], Background: ['Pozadina', 'Ozadje'], Border: ['Obrub', 'Obroba'],
  'Border width': ['Debljina obruba', 'Debelina obrobe'], 'Corner radius': ['Polumjer kutova', 'Polmer kotov'], Padding: ['Unutarnji razmak', 'Notranji odmik'],
  'Show title': ['Prikaži naslov', 'Prikaži naslov'], Text: ['Tekst', 'Besedilo'], 'Font family': ['Font', 'Pisava'], Size: ['Veličina', 'Velikost'],
  Color: ['Boja', 'Barva'], 'Title alignment and formatting': ['Poravnanje i oblikovanje naslova', 'Poravnava in oblikovanje naslova'],
  'Align left': ['Poravnaj lijevo', 'Poravnaj levo'], 'Align center': ['Centriraj', 'Poravnaj na sredino'], 'Align right': ['Poravnaj desno', 'Poravnaj desno'],
  Bold: ['Podebljano', 'Krepko'], Italic: ['Kurziv', 'Ležeče'], Underline: ['Podcrtano', 'Podčrtano'],
  'Show legend': ['Prikaži legendu', 'Prikaži legendo'], Position: ['Položaj', 'Položaj'], Bottom: ['Dolje', 'Spodaj'], Top: ['Gore', 'Zgoraj'],
  Left: ['Lijevo', 'Levo'], Right: ['Desno', 'Desno'], Auto: ['Automatski', 'Samodejno'],
  'Horizontal axis': ['Vodoravna os', 'Vodoravna os'], 'Vertical axis': ['Okomita os', 'Navpična os'], Horizontal: ['Vodoravno', 'Vodoravno'],
  Vertical: ['Okomito', 'Navpično'], Gridlines: ['Linije mreže', 'Mrežne črte'], 'Secondary vertical axis title': ['Naslov sekundarne okomite osi', 'Naslov sekundarne navpične osi'],
  'Secondary axis scale': ['Mjerilo sekundarne osi', 'Merilo sekundarne osi'], 'Major interval': ['Glavni interval', 'Glavni interval'],
  'Minor interval': ['Pomoćni interval', 'Pomožni interval'], 'Value axis scale': ['Mjerilo osi vrijednosti', 'Merilo osi vrednosti'],
  Minimum: ['Minimum', 'Najmanj'], Maximum: ['Maksimum', 'Največ'], 'Horizontal axis scale': ['Mjerilo vodoravne osi', 'Merilo vodoravne osi'],
  'Tick position': ['Položaj oznaka', 'Položaj oznak'], Outside: ['Izvana', 'Zunaj'], Inside: ['Iznutra', 'Znotraj'], Cross: ['Preko', 'Čez'],
  'Category / point': ['Kategorija / točka', 'Kategorija / točka'], 'Custom label': ['Vlastita oznaka', 'Lastna oznaka'],
  'Series color': ['Boja niza', 'Barva niza'], 'Line width': ['Debljina linije', 'Debelina črte'], 'Line style': ['Stil linije', 'Slog črte'],
  Solid: ['Puna', 'Polna'], Dashed: ['Crtkana', 'Črtkana'], Dotted: ['Točkasta', 'Pikčasta'], Trendline: ['Linija trenda', 'Črta trenda'],
  Linear: ['Linearna', 'Linearna'], Exponential: ['Eksponencijalna', 'Eksponentna'], Polynomial: ['Polinomna', 'Polinomska'],
  'Moving average': ['Pomični prosjek', 'Drseče povprečje'], 'Polynomial order': ['Red polinoma', 'Red polinoma'],
  'Moving average period': ['Razdoblje pomičnog prosjeka', 'Obdobje drsečega povprečja'], 'Series type': ['Vrsta niza', 'Vrsta niza'],
  'Secondary axis': ['Sekundarna os', 'Sekundarna os'], Display: ['Prikaz', 'Prikaz'], Value: ['Vrijednost', 'Vrednost'],
  Category: ['Kategorija', 'Kategorija'], Percentage: ['Postotak', 'Odstotek'], Font: ['Font', 'Pisava'], Style: ['Stil', 'Slog'],
  'Available chart styles': ['Dostupni stilovi grafikona', 'Razpoložljivi slogi grafikona'],
  Column: ['Stupčasti', 'Stolpčni'], Bar: ['Trakasti', 'Palični'], Line: ['Linijski', 'Črtni'], Pie: ['Tortni', 'Tortni'], Area: ['Površinski', 'Ploščinski'],
  Doughnut: ['Prstenasti', 'Kolobarni'], Scatter: ['Raspršeni', 'Raztreseni'], Combo: ['Kombinirani', 'Kombinirani'], Radar: ['Radarski', 'Radarski'],
};

export function panelLanguage(doc = globalThis.document) {
  const lang = String(doc?.documentElement?.getAttribute?.('lang') || '').toLowerCase().slice(0, 2);
  return lang === 'hr' || lang === 'sl' ? lang : 'en';
}

export function panelText(english, lang = panelLanguage()) {
  const entry = TEXTS[english];
  if (!entry || lang === 'en') return english;
  return entry[lang === 'hr' ? 0 : 1] || english;
}
