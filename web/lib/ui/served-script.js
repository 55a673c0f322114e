// Scripts that most sessions never need (the formula library, the PDF library) are served like
// every other script but are not named by the page: they are loaded the first time they are needed.
// One load per address; a failed load may be tried again.
const loads = new Map();

// Resolves once the classic script at `src` (relative to the page) has run.
export function loadServedScript(src, doc = globalThis.document) {
  const url = new URL(src, doc.baseURI).href;
  let load = loads.get(url);
  if (!load) {
    load = new Promise((resolve, reject) => {
      const script = doc.createElement('script');
      script.src = url;
      script.async = false;
      script.onload = () => resolve();
      script.onerror = () => {
        loads.delete(url);
        script.remove();
        reject(new Error(`${src} could not be loaded.`));
      };
      doc.head.appendChild(script);
    });
    loads.set(url, load);
  }
  return load;
}
