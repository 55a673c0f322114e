// The presenter page script (web/lib/pages/presenter.js).
import { startPresenterPage } from '../../lib/pages/presenter.js';

startPresenterPage({ global: globalThis });
