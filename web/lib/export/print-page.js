// The print window's page: takes its print payload once, lays the slide pages out at the page
// size, waits for fonts and images, gives text in columns its columns for print, then opens the
// system's print dialog. The Print button stays for printing again from the same pages.
import { layOutPrintColumns } from './print-columns.js';

export const MISSING_PAYLOAD = 'Missing document print payload.';
const PRINT_LABELS = Object.freeze({ hr: 'Ispiši', sl: 'Natisni' });

export const printLabel = (locale) => PRINT_LABELS[locale] || 'Print';

// A page dimension in millimetres: the payload's number when positive, else the fallback.
export function pageDimension(value, fallback) {
  const number = Number(value);
  return typeof value === 'number' && Number.isFinite(number) && number > 0 ? number : fallback;
}

export function pageRule(page) {
  const width = pageDimension(page?.widthMm, 210);
  const height = pageDimension(page?.heightMm, 297);
  return `@page{size:${width}mm ${height}mm;margin:0}`;
}

const failureText = (error) => {
  if (typeof error === 'string') return error;
  if (error && typeof error.message === 'string') return error.message;
  return String(error ?? '');
};

function nextFrame(global) {
  return new Promise((resolve) => {
    if (typeof global.requestAnimationFrame === 'function') global.requestAnimationFrame(() => resolve());
    else global.setTimeout(resolve, 16);
  });
}

async function settle(global) {
  const doc = global.document;
  try {
    await doc.fonts?.ready;
  } catch {
    // fonts that failed keep their fallback
  }
  await Promise.all(Array.from(doc.images || []).map((image) => (typeof image.decode === 'function'
    ? image.decode().catch(() => {}) : undefined)));
  if (doc.readyState !== 'complete') {
    await new Promise((resolve) => global.addEventListener('load', resolve, { once: true }));
  }
}

// The room beside the slides on screen (the body's padding left and right, in CSS pixels).
export const SCREEN_SIDE_ROOM = 32;

// The screen scale at which slides `slideWidth` wide fit a window `windowWidth` wide, never above 1.
export function screenFit(windowWidth, slideWidth) {
  const room = Number(windowWidth) - SCREEN_SIDE_ROOM;
  const need = Number(slideWidth);
  if (!(room > 0) || !(need > 0)) return 1;
  return Math.min(1, room / need);
}

// Keeps the slides whole on screen: scaled to the window's width now and after every resize.
function fitSlidesToWindow(global, root) {
  const doc = global.document;
  doc.documentElement.classList.add('print-window-fit');
  const fit = () => {
    const widest = Math.max(0, ...Array.from(root.querySelectorAll('.veska-native-slide'), (slide) => parseFloat(slide.style.width) || 0));
    const scale = screenFit(doc.documentElement.clientWidth, widest);
    doc.documentElement.style.setProperty('--veska-print-fit', String(scale));
    doc.documentElement.style.setProperty('--veska-print-fit-gap', `${-root.offsetHeight * (1 - scale)}px`);
  };
  fit();
  global.addEventListener('resize', fit);
}

// deps: { global, shell (the wrapper of platform/shell.js, or null) }
export async function runPrintPage({ global, shell }) {
  const doc = global.document;
  const root = doc.getElementById('root');
  let payload = null;
  try {
    if (!shell) throw new Error(MISSING_PAYLOAD);
    payload = await shell.invoke('print_payload', {});
    if (!payload || typeof payload !== 'object') {
      payload = null;
      throw new Error(MISSING_PAYLOAD);
    }
    root.innerHTML = typeof payload.html === 'string' ? payload.html : '';
    const locale = typeof payload.locale === 'string' && payload.locale ? payload.locale : 'en';
    doc.documentElement.setAttribute('lang', locale);
    const rule = doc.createElement('style');
    rule.textContent = pageRule(payload.page);
    doc.head.append(rule);
    if (payload.nativePdf !== true) fitSlidesToWindow(global, root);
    await settle(global);
    layOutPrintColumns(root, global);
    if (payload.nativePdf !== true) {
      await nextFrame(global);
      await nextFrame(global);
    }
    void doc.body.offsetHeight;
    global.__veskaDocumentPdfReady = true;
    if (payload.nativePdf === true) {
      // The report is the last word: a refused report is not reported again.
      await shell.invoke('native_pdf_ready', {}).catch(() => {});
      return 'native';
    }
    const button = doc.getElementById('printAgain');
    if (button) {
      button.textContent = printLabel(locale);
      button.hidden = false;
      button.addEventListener('click', () => global.print());
    }
    global.print();
    return 'printed';
  } catch (error) {
    const message = failureText(error);
    global.__veskaDocumentPdfError = message;
    if (!payload || payload.nativePdf === true) {
      if (shell) shell.invoke('native_pdf_ready', { error: message }).catch(() => {});
      return 'failed';
    }
    root.textContent = message;
    return 'failed';
  }
}
