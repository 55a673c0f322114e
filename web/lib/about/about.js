// The About dialog: product name, icon, version and disclaimer, with a link to the maker's web site.
import { WEBSITE_URL, isPublishedAddress, openBrowserWindow } from './addresses.js';
import { isTabKey } from '../ui/dom.js';

export const ABOUT_TEXT = Object.freeze({
  en: Object.freeze({ version: 'Version', website: 'Web site', close: 'Close', disclaimer: '' }),
  hr: Object.freeze({ version: 'Verzija', website: 'Web stranica', close: 'Zatvori', disclaimer: '' }),
  sl: Object.freeze({ version: 'Različica', website: 'Spletna stran', close: 'Zapri', disclaimer: '' }),
});

export const DEFAULT_ABOUT_CONFIG = Object.freeze({
  product: 'Veska Orvane', version: '0.9.11', icon: 'assets/images/veska-orvane-icon.png',
});

export function aboutLanguage(lang) {
  const code = String(lang || '').split('-')[0].toLowerCase();
  return Object.prototype.hasOwnProperty.call(ABOUT_TEXT, code) ? code : 'en';
}

export function createAbout(win = globalThis, { website = WEBSITE_URL } = {}) {
  const config = Object.freeze({ ...DEFAULT_ABOUT_CONFIG, ...(win.VeskaAboutConfig || {}) });
  let overlay = null;
  let previous = null;
  let parts = null;

  const el = (tag, cls, attrs = {}) => {
    const node = win.document.createElement(tag);
    if (cls) node.className = cls;
    for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
    return node;
  };

  function build() {
    const doc = win.document;
    overlay = el('div', 'veska-about-overlay', { role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'veskaAboutTitle', hidden: '' });
    const card = el('div', 'veska-about-dialog');
    const header = el('div', 'veska-about-header');
    const headerName = el('strong', 'veska-about-header-name');
    headerName.textContent = config.product;
    const closeButton = el('button', 'veska-about-close', { type: 'button' });
    const closeIcon = el('span', '', { 'data-lucide': 'x', 'aria-hidden': 'true' });
    closeButton.append(closeIcon);
    header.append(headerName, closeButton);
    const body = el('div', 'veska-about-body');
    const icon = el('img', 'veska-about-icon', { alt: '', src: config.icon, width: '88', height: '88' });
    const title = el('h2', 'veska-about-title', { id: 'veskaAboutTitle' });
    title.textContent = config.product;
    const version = el('p', 'veska-about-version');
    const disclaimer = el('p', 'veska-about-disclaimer');
    body.append(icon, title, version, disclaimer);
    const footer = el('div', 'veska-about-footer');
    const websiteButton = el('button', 'veska-about-button veska-about-website', { type: 'button' });
    websiteButton.hidden = !isPublishedAddress(website);
    const ok = el('button', 'veska-about-button primary veska-about-ok', { type: 'button' });
    ok.textContent = 'OK';
    footer.append(websiteButton, ok);
    card.append(header, body, footer);
    overlay.append(card);
    doc.body.append(overlay);
    closeButton.addEventListener('click', close);
    ok.addEventListener('click', close);
    overlay.addEventListener('click', (event) => { if (event.target === overlay) close(); });
    overlay.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        close();
        return;
      }
      if (!isTabKey(event)) return;
      const buttons = Array.from(card.querySelectorAll('button')).filter((b) => !b.disabled && !b.hidden);
      const i = buttons.indexOf(doc.activeElement);
      event.preventDefault();
      const next = event.shiftKey ? (i <= 0 ? buttons.length - 1 : i - 1) : (i < 0 || i >= buttons.length - 1 ? 0 : i + 1);
      buttons[next].focus();
    });
    websiteButton.addEventListener('click', () => {
      const platform = win.VeskaPlatform;
      if (platform && typeof platform.openExternal === 'function') {
        Promise.resolve(platform.openExternal(website)).catch((error) => console.error('[Veska Orvane] web site could not be opened:', error));
      } else {
        openBrowserWindow(website, win);
      }
    });
    if (win.VeskaIcons && typeof win.VeskaIcons.hydrate === 'function') win.VeskaIcons.hydrate(overlay);
    parts = { closeButton, version, disclaimer, website: websiteButton, ok };
  }

  function localize() {
    const T = ABOUT_TEXT[aboutLanguage(win.document.documentElement.getAttribute('lang'))];
    parts.closeButton.setAttribute('aria-label', T.close);
    parts.closeButton.setAttribute('title', T.close);
    parts.version.textContent = `${T.version} ${config.version}`;
    parts.disclaimer.textContent = T.disclaimer;
    parts.disclaimer.hidden = !T.disclaimer;
    parts.website.textContent = T.website;
  }

  function open() {
    if (!overlay) build();
    localize();
    if (overlay.hidden) previous = win.document.activeElement;
    overlay.hidden = false;
    parts.ok.focus({ preventScroll: true });
    return true;
  }

  function close() {
    if (!overlay || overlay.hidden) return false;
    overlay.hidden = true;
    const target = previous;
    previous = null;
    if (target && target.isConnected && typeof target.focus === 'function') target.focus({ preventScroll: true });
    return true;
  }

  return { open, close, config };
}

export function installAbout(win = globalThis) {
  const about = createAbout(win);
  win.VeskaAbout = about;
  const doc = win.document;
  doc.addEventListener('veska:about', () => about.open());
  doc.addEventListener('click', (event) => {
    const button = event.target && event.target.closest && event.target.closest('#aboutButton');
    if (button) about.open();
  });
  return about;
}
