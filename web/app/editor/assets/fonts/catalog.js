// The font catalogue offered for new text, published as VeskaFontCatalog.
import { FONT_CATALOG } from '../../../../lib/fonts-ui/catalog-data.js';

globalThis.VeskaFontCatalog = FONT_CATALOG;
