// The browser clipboard primitive and the facade's clipboard over a host object.
import { base64Bytes } from './bytes.js';

export const HESTRAL_TYPE = 'application/x-veska-hestral';
const HESTRAL_WEB_TYPE = `web ${HESTRAL_TYPE}`;
const FIELD_TYPES = {
  text: ['text/plain'],
  html: ['text/html'],
  hestral: [HESTRAL_TYPE, HESTRAL_WEB_TYPE],
  svg: ['image/svg+xml'],
};

// The PNG rendering as a Blob; a promise of a data URL (a rendering still being made) becomes a
// promise of the Blob, so the clipboard write can start inside the user's key press.
function pngBlob(global, value) {
  if (!value) return null;
  if (typeof value.then === 'function') {
    return Promise.resolve(value).then((resolved) => {
      const blob = pngBlob(global, resolved);
      if (!blob || typeof blob.then === 'function') throw new Error('No PNG rendering.');
      return blob;
    });
  }
  if (typeof global.Blob === 'function' && value instanceof global.Blob) return value;
  const text = String(value);
  const prefix = 'data:image/png;base64,';
  if (text.slice(0, prefix.length).toLowerCase() !== prefix) return null;
  try {
    return new global.Blob([base64Bytes(text)], { type: 'image/png' });
  } catch {
    return null;
  }
}

export function createBrowserClipboard(global) {
  const api = () => global.navigator?.clipboard || null;

  async function readText() {
    try {
      const text = await api().readText();
      return typeof text === 'string' ? text : '';
    } catch {
      return '';
    }
  }

  async function writeText(text) {
    try {
      await api().writeText(String(text ?? ''));
      return true;
    } catch {
      return false;
    }
  }

  // The first of each type over all items; the browser's text alone when reading fails or finds none.
  async function read() {
    const result = { text: '', html: '', hestral: '', svg: '', items: [] };
    try {
      const items = Array.from((await api().read()) || []);
      const found = { text: '', html: '', hestral: '', svg: '' };
      const taken = new Set();
      for (const item of items) {
        for (const type of Array.from(item.types || [])) {
          const field = Object.keys(FIELD_TYPES).find((name) => FIELD_TYPES[name].includes(type));
          if (!field || taken.has(field)) continue;
          taken.add(field);
          found[field] = await (await item.getType(type)).text();
        }
      }
      if (found.text || found.html || found.hestral || found.svg) return { ...found, items };
    } catch {
      // Refused or unreadable: the plain text below.
    }
    result.text = await readText();
    return result;
  }

  async function write(payload = {}) {
    const text = String(payload?.text ?? '');
    const png = pngBlob(global, payload?.png);
    const rich = Boolean(payload?.html || payload?.hestral || payload?.svg || png);
    const Item = global.ClipboardItem;
    if (rich && typeof Item === 'function' && typeof api()?.write === 'function') {
      const blob = (value, type) => new global.Blob([String(value)], { type });
      const full = { 'text/plain': blob(text, 'text/plain') };
      if (payload.html) full['text/html'] = blob(payload.html, 'text/html');
      if (payload.hestral) full[HESTRAL_WEB_TYPE] = blob(payload.hestral, HESTRAL_TYPE);
      if (payload.svg) full['image/svg+xml'] = blob(payload.svg, 'image/svg+xml');
      if (png) full['image/png'] = png;
      try {
        await api().write([new Item(full)]);
        return true;
      } catch { /* retry with the common types only */ }
      const basic = { 'text/plain': full['text/plain'] };
      if (full['text/html']) basic['text/html'] = full['text/html'];
      if (png && typeof png.then !== 'function') basic['image/png'] = png;
      try {
        await api().write([new Item(basic)]);
        return true;
      } catch { /* plain text below */ }
    }
    return writeText(text);
  }

  return Object.freeze({ readText, writeText, read, write });
}

// Facade clipboard: host members first, then the browser primitive, then empty answers.
export function createFacadeClipboard(host, browser) {
  const member = (name) => (host && typeof host[name] === 'function' ? host[name].bind(host) : null);
  const hostReadText = member('clipboardReadText');
  const hostWriteText = member('clipboardWriteText');
  const hostReadHtml = member('clipboardReadHtml');
  const hostWriteHtml = member('clipboardWriteHtml');
  const hostRead = member('clipboardReadHestral');
  const hostWrite = member('clipboardWriteHestral');

  const clipboard = {
    async readText() {
      if (hostReadText) return hostReadText();
      return browser ? browser.readText() : '';
    },
    async writeText(text) {
      if (hostWriteText) return hostWriteText(text);
      return browser ? browser.writeText(text) : false;
    },
    async readHtml() {
      return hostReadHtml ? hostReadHtml() : '';
    },
    async writeHtml(html, text) {
      if (hostWriteHtml) return hostWriteHtml(html, text);
      return browser ? browser.write({ html, text }) : false;
    },
    async read() {
      if (hostRead) {
        const value = await hostRead();
        if (value && typeof value === 'object') return value;
      }
      if (browser) return browser.read();
      return { text: await clipboard.readText(), html: await clipboard.readHtml(), hestral: '' };
    },
    async write(payload = {}) {
      if (hostWrite) return hostWrite(payload);
      if (browser) return browser.write(payload);
      if (hostWriteHtml && payload?.html) return hostWriteHtml(payload.html, payload.text ?? '');
      if (hostWriteText) return hostWriteText(payload?.text ?? '');
      return false;
    },
  };
  return Object.freeze(clipboard);
}
