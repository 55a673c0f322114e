// The font families offered for new text, by category, in catalogue order.

const BY_CATEGORY = [
  ['sans-serif', ['Inter', 'Roboto', 'Open Sans', 'Lato', 'Montserrat', 'Poppins', 'Nunito', 'Raleway', 'Ubuntu',
    'Noto Sans', 'Source Sans 3', 'Work Sans', 'DM Sans', 'Manrope', 'Fira Sans', 'PT Sans', 'IBM Plex Sans', 'Oswald',
    'Mulish', 'Rubik', 'Quicksand', 'Karla', 'Cabin', 'Barlow', 'Hind', 'Assistant', 'Exo 2', 'Titillium Web', 'Archivo',
    'Urbanist', 'Lexend', 'Sora', 'Space Grotesk', 'Roboto Condensed', 'Noto Sans Display', 'Libre Franklin',
    'Josefin Sans', 'Alegreya Sans', 'Merriweather Sans', 'Barlow Condensed', 'Figtree', 'Plus Jakarta Sans', 'Outfit',
    'Roboto Flex']],
  ['serif', ['Merriweather', 'Playfair Display', 'Libre Baskerville', 'Lora', 'Noto Serif', 'Source Serif 4',
    'PT Serif', 'Roboto Slab', 'Bitter', 'Crimson Text', 'EB Garamond', 'Cormorant Garamond', 'Spectral', 'Zilla Slab',
    'Arvo', 'Cinzel', 'Vollkorn', 'Cardo', 'Noto Serif Display', 'DM Serif Display']],
  ['display', ['Bebas Neue', 'Anton', 'Comfortaa', 'Abril Fatface', 'Lobster', 'Bangers', 'Righteous', 'Russo One',
    'Staatliches', 'Luckiest Guy', 'Alfa Slab One', 'Bungee', 'Fredoka', 'Black Ops One']],
  ['handwriting', ['Caveat', 'Pacifico', 'Dancing Script', 'Gloria Hallelujah', 'Indie Flower', 'Kalam',
    'Patrick Hand', 'Permanent Marker', 'Sacramento', 'Satisfy', 'Shadows Into Light', 'Great Vibes',
    'Architects Daughter', 'Cookie']],
  ['monospace', ['Fira Code', 'JetBrains Mono', 'Source Code Pro', 'IBM Plex Mono', 'Space Mono', 'Roboto Mono',
    'Inconsolata', 'Ubuntu Mono', 'Noto Sans Mono', 'Google Sans Code']],
];

export const FONT_CATALOG = Object.freeze(BY_CATEGORY.flatMap(([category, families]) =>
  families.map((family) => Object.freeze({ family, category }))));

export const FONT_CATEGORIES = Object.freeze(['sans-serif', 'serif', 'display', 'handwriting', 'monospace']);
