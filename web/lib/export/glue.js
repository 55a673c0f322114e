// The editor's native export glue: renders slides off-screen with the slide player, cuts each
// rendered stage out as a self-contained piece of HTML and hands the pieces to the native print
// and export commands. Files are chosen with `pick_save` and written with `write_project`, the
// last step, so a failure never touches the chosen file.
import { base64Bytes, bytesBase64 } from '../platform/bytes.js';
import { baseName } from '../platform/names.js';
import { archiveEntryName, pxToMm, slideSize } from './names.js';
import { prepare } from './prepare.js';
import { loadServedScript, slidePlayer } from '../ui/served-script.js';

export const PDF_LIBRARY_SCRIPT = 'assets/vendor/pdf-lib/pdf-lib.min.js';
export const MAX_ARCHIVE_BYTES = 250 * 1024 * 1024;
// How long an exported slide waits for a video without a poster to decode the frame it shows.
export const VIDEO_FRAME_WAIT_MS = 5000;

export const MESSAGES = Object.freeze({
  noStage: 'Could not render a presentation slide.',
  noSlides: 'There are no slides to export.',
  archiveTooLarge: 'The image archive exceeds 250 MB.',
  rgbOnly: 'This edition supports RGB PDF export at slide size.',
});

// deps: { global (the editor page's global object), shell (the wrapper of platform/shell.js) }
export function createNativeExport({ global, shell }) {
  const doc = () => global.document;

  async function runtime() {
    try {
      return await slidePlayer(global);
    } catch {
      throw new Error(MESSAGES.noStage);
    }
  }

  async function settle(stageHost) {
    try {
      await doc().fonts?.ready;
    } catch {
      // a font that failed to load is drawn with its fallback
    }
    const images = Array.from(stageHost.querySelectorAll('img'));
    await Promise.all(images.map((image) => (typeof image.decode === 'function'
      ? image.decode().catch(() => {}) : undefined)));
  }

  // Resolves once `video` shows a decoded frame (or failed, or the wait ran out).
  function frameShown(video) {
    const shown = () => video.readyState >= 2 && !video.seeking;
    if (shown() || video.error) return Promise.resolve();
    return new Promise((resolve) => {
      const events = ['loadeddata', 'seeked', 'error'];
      const end = () => {
        global.clearTimeout(timer);
        for (const type of events) video.removeEventListener(type, check);
        resolve();
      };
      const check = () => { if (shown() || video.error) end(); };
      const timer = global.setTimeout(end, VIDEO_FRAME_WAIT_MS);
      for (const type of events) video.addEventListener(type, check);
      video.preload = 'auto';
    });
  }

  // The frame a video without a poster shows on the rendered slide, as a picture (JPEG data URL),
  // or '' when it has none to give.
  async function videoFrame(video) {
    if (video.getAttribute('poster')) return '';
    await frameShown(video);
    if (video.readyState < 2 || !video.videoWidth || !video.videoHeight) return '';
    try {
      const canvas = doc().createElement('canvas');
      canvas.width = video.videoWidth;
      canvas.height = video.videoHeight;
      canvas.getContext('2d').drawImage(video, 0, 0, canvas.width, canvas.height);
      return canvas.toDataURL('image/jpeg', 0.9);
    } catch {
      return '';
    }
  }

  // The stage copy without scripts, embedded pages and live media; a video leaves its poster image
  // in its place, or without one the frame it shows (`frames`, in the stage's order of videos), so
  // that a printed or exported slide does not show an empty box where the clip is.
  function cutStage(stage, frames = []) {
    const copy = stage.cloneNode(true);
    const videos = [...copy.querySelectorAll('video')];
    for (const element of copy.querySelectorAll('iframe, script, audio, video')) {
      const poster = element.tagName === 'VIDEO' ? (element.getAttribute('poster') || frames[videos.indexOf(element)] || '') : '';
      if (poster) {
        const image = doc().createElement('img');
        image.src = poster;
        image.alt = '';
        const style = element.getAttribute('style');
        if (style) image.setAttribute('style', style);
        element.replaceWith(image);
      } else {
        element.remove();
      }
    }
    copy.style.transform = 'none';
    copy.style.margin = '0';
    copy.style.left = '0';
    copy.style.top = '0';
    return copy;
  }

  function wrap(stageCopy, width, height) {
    const section = doc().createElement('section');
    section.className = 'veska-native-slide veska-runtime';
    section.style.width = `${width}px`;
    section.style.height = `${height}px`;
    section.append(stageCopy);
    return section.outerHTML;
  }

  // Yields one rendered slide at a time: { page, html, locale, width, height, slide }.
  async function* renderSlides(project, slideId = null) {
    const copy = prepare(project);
    const { width, height } = slideSize(copy);
    const page = { widthMm: pxToMm(width), heightMm: pxToMm(height) };
    const locale = doc().documentElement.getAttribute('lang') || 'en';
    const host = doc().createElement('div');
    host.setAttribute('aria-hidden', 'true');
    host.style.cssText = `position:fixed;left:-100000px;top:0;width:${width}px;height:${height}px;pointer-events:none`;
    doc().body.append(host);
    let player = null;
    try {
      player = (await runtime()).mount(host, copy, { respectViewerSizing: false, customVideoPlayer: false });
      const slides = Array.isArray(copy.slides) ? copy.slides : [];
      for (let index = 0; index < slides.length; index += 1) {
        const slide = slides[index];
        if (slideId !== null && slideId !== undefined && slide?.id !== slideId) continue;
        // By position: a slide id made of digits would otherwise be read as a position.
        player.goToSlide(index + 1);
        player.refreshLayout?.();
        await settle(host);
        const stage = host.querySelector('.veska-runtime-stage');
        if (!stage) throw new Error(MESSAGES.noStage);
        const frames = await Promise.all([...stage.querySelectorAll('video')].map(videoFrame));
        yield { page, html: wrap(cutStage(stage, frames), width, height), locale, width, height, slide };
      }
    } finally {
      try {
        player?.destroy?.();
      } finally {
        host.remove();
      }
    }
  }

  async function snapshots(project) {
    const pages = [];
    for await (const rendered of renderSlides(project, null)) {
      pages.push({ page: rendered.page, html: rendered.html, locale: rendered.locale });
    }
    if (!pages.length) throw new Error(MESSAGES.noSlides);
    return pages;
  }

  async function pdf(project, title, options = {}) {
    const settings = options || {};
    if (settings.colorMode === 'cmyk' || (settings.profile === 'print' && (settings.includeBleed || settings.cropMarks))) {
      throw new Error(MESSAGES.rgbOnly);
    }
    const target = await shell.invoke('pick_save', { kind: 'pdf', title });
    if (!target) return { canceled: true };
    const pages = await snapshots(project);
    // The PDF library joins the pages; it is loaded the first time a PDF of several pages is made.
    if (pages.length > 1 && !global.PDFLib) await loadServedScript(PDF_LIBRARY_SCRIPT, global.document);
    const library = global.PDFLib;
    const merged = pages.length > 1 ? await library.PDFDocument.create() : null;
    let single = '';
    for (const record of pages) {
      const part = await shell.invoke('export_pdf_part', { payload: record });
      if (!merged) {
        single = part;
        continue;
      }
      const source = await library.PDFDocument.load(base64Bytes(part));
      const [copied] = await merged.copyPages(source, [0]);
      merged.addPage(copied);
    }
    const content = merged ? bytesBase64(await merged.save()) : single;
    await shell.invoke('write_project', { token: target.token, bytesBase64: content });
    return { canceled: false, path: target.path, name: baseName(target.path) };
  }

  async function print(project) {
    const pages = await snapshots(project);
    const payload = { ...pages[0], html: pages.map((record) => record.html).join('') };
    await shell.invoke('start_print', { payload });
    return { success: true, canceled: false };
  }

  async function image(project, slideId, format, title, options = {}) {
    const slides = Array.isArray(project?.slides) ? project.slides : [];
    const all = (slideId === null || slideId === undefined) && slides.length > 1;
    const target = await shell.invoke('pick_save', { kind: all ? 'zip' : format, title });
    if (!target) return { canceled: true };
    const percent = options?.percent ?? 100;
    const quality = options?.quality ?? 92;
    const entries = [];
    let last = '';
    let total = 0;
    let count = 0;
    for await (const rendered of renderSlides(project, all ? null : slideId)) {
      const encoded = await shell.invoke('export_slide_image', {
        html: rendered.html, width: rendered.width, height: rendered.height, percent, format, quality,
      });
      count += 1;
      if (!all) {
        last = encoded;
        continue;
      }
      const data = base64Bytes(encoded);
      total += data.length;
      if (total > MAX_ARCHIVE_BYTES) throw new Error(MESSAGES.archiveTooLarge);
      entries.push({ name: archiveEntryName(count, slides.length, rendered.slide?.name, format), data });
    }
    if (!count) throw new Error(MESSAGES.noSlides);
    const content = all ? bytesBase64(await global.VeskaPackageCore.buildStored(entries)) : last;
    await shell.invoke('write_project', { token: target.token, bytesBase64: content });
    return { canceled: false, path: target.path, count };
  }

  return Object.freeze({ pdf, print, image, prepare, renderSlides, snapshots });
}
