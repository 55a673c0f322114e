// The preview window's page script (web/lib/pages/preview.js).
import { startPreviewPage } from '../../lib/pages/preview.js';

startPreviewPage({ global: globalThis });
