// Browser file pickers, saving and reading: File System Access where the page has it,
// otherwise a hidden file input and a download link.
import { fileExt, filterTypes, inputAccept } from './names.js';

const isAbort = (error) => error?.name === 'AbortError';

export function createFileAccess(global, config) {
  const appName = config.appName;
  const primary = config.primaryFormat;

  const canFsAccess = () => global.isSecureContext !== false
    && typeof global.showOpenFilePicker === 'function'
    && typeof global.showSaveFilePicker === 'function';

  // Settles with the chosen File or null; the input is removed once it settles.
  function fileInput(accept) {
    const doc = global.document;
    return new Promise((resolve) => {
      const input = doc.createElement('input');
      input.type = 'file';
      if (accept) input.accept = accept;
      input.style.cssText = 'position:fixed;left:-9999px;top:0;opacity:0;';
      let settled = false;
      let timer = null;
      const settle = (file) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        global.removeEventListener('focus', onFocus);
        input.remove();
        resolve(file || null);
      };
      const onFocus = () => {
        timer = setTimeout(() => {
          if (!input.files?.length) settle(null);
        }, 300);
      };
      input.addEventListener('change', () => settle(input.files?.[0] || null));
      input.addEventListener('cancel', () => settle(null));
      global.addEventListener('focus', onFocus);
      doc.body.appendChild(input);
      input.click();
    });
  }

  async function pickFile(filters, fallback) {
    const ext = fallback || primary;
    if (canFsAccess()) {
      let handles;
      try {
        handles = await global.showOpenFilePicker({
          multiple: false,
          excludeAcceptAllOption: false,
          types: filterTypes(filters, ext, appName),
        });
      } catch (error) {
        if (isAbort(error)) return null;
        throw error;
      }
      const handle = handles?.[0];
      return handle ? { handle, file: await handle.getFile() } : null;
    }
    const file = await fileInput(inputAccept(filters, ext, appName));
    return file ? { handle: null, file } : null;
  }

  async function chooseSaveHandle(name, filters) {
    try {
      return await global.showSaveFilePicker({
        suggestedName: name,
        types: filterTypes(filters, fileExt(name) || primary, appName),
      });
    } catch (error) {
      if (isAbort(error)) return null;
      throw error;
    }
  }

  async function writeHandle(handle, blob) {
    const writable = await handle.createWritable();
    try {
      await writable.write(blob);
      await writable.close();
    } catch (error) {
      try { await writable.abort(); } catch { /* already closed */ }
      throw error;
    }
  }

  function downloadBlob(blob, name) {
    const doc = global.document;
    const url = global.URL.createObjectURL(blob);
    const link = doc.createElement('a');
    link.href = url;
    link.download = name;
    link.rel = 'noopener';
    link.style.display = 'none';
    doc.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => global.URL.revokeObjectURL(url), 1500);
  }

  async function saveBlob(blob, name, filters, handle) {
    if (!canFsAccess()) {
      downloadBlob(blob, name);
      return { canceled: false, path: name, name, web: true, downloaded: true };
    }
    const target = handle || await chooseSaveHandle(name, filters);
    if (!target) return { canceled: true };
    await writeHandle(target, blob);
    return { canceled: false, path: target.name, name: target.name, handle: target, web: true };
  }

  function readDataUrl(file) {
    return new Promise((resolve, reject) => {
      if (typeof global.FileReader !== 'function') {
        reject(new Error('FileReader is unavailable.'));
        return;
      }
      const reader = new global.FileReader();
      reader.onload = () => resolve(String(reader.result || ''));
      reader.onerror = () => reject(reader.error || new Error('File could not be read.'));
      reader.readAsDataURL(file);
    });
  }

  return { canFsAccess, fileInput, pickFile, chooseSaveHandle, writeHandle, downloadBlob, saveBlob, readDataUrl };
}
