// Small helpers shared by the player pages (preview, viewer, presenter): the page-level desktop
// object, catalogue texts with fallbacks, icons, animation frames and failure messages.

export const PRODUCT_NAME = 'Veska Orvane';

// The page's `veskaDesktop` member of that name as a function, or null (a missing object or member
// is tolerated everywhere).
export function desktopMember(global, name) {
  const desktop = global.veskaDesktop;
  return desktop && typeof desktop[name] === 'function' ? (...args) => desktop[name](...args) : null;
}

// Calls a desktop member when it exists; answers its promise, or a promise of undefined.
export function callDesktop(global, name, ...args) {
  const member = desktopMember(global, name);
  if (!member) return Promise.resolve(undefined);
  try {
    return Promise.resolve(member(...args));
  } catch (error) {
    return Promise.reject(error);
  }
}

// The error's own message; a native refusal (a bare text) and anything else give the fallback.
export function messageOf(error, fallback) {
  return error && typeof error === 'object' && typeof error.message === 'string' && error.message ? error.message : fallback;
}

export function texts(global) {
  const i18n = () => global.VeskaI18n;
  const fill = (template, vars) => String(template).replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name) => (
    vars && Object.prototype.hasOwnProperty.call(vars, name) && vars[name] !== undefined && vars[name] !== null ? String(vars[name]) : whole));
  function t(key, fallback) {
    const loader = i18n();
    if (loader && typeof loader.t === 'function') {
      try {
        const value = loader.t(key, fallback);
        if (typeof value === 'string' && value) return value;
      } catch { /* the fallback below */ }
    }
    return fallback === undefined ? key : fallback;
  }
  return { t, tf: (key, vars, fallback) => fill(t(key, fallback), vars) };
}

// Loads the catalogue without naming a language (English texts); a failure leaves the built-in texts.
export async function loadCatalogue(global) {
  const loader = global.VeskaI18n;
  if (!loader || typeof loader.load !== 'function') return;
  try {
    await loader.load();
  } catch (error) {
    global.console?.warn?.('Catalogue could not be loaded:', error);
  }
}

export function hydrateIcons(global, root) {
  const icons = global.VeskaIcons;
  if (icons && typeof icons.hydrate === 'function') icons.hydrate(root);
}

export function iconMarkup(global, name) {
  const icons = global.VeskaIcons;
  return icons && typeof icons.svg === 'function' ? String(icons.svg(name) || '') : '';
}

// Resolves after the given number of animation frames.
export function afterFrames(win, count = 1) {
  return new Promise((resolve) => {
    let left = count;
    const step = () => {
      left -= 1;
      if (left <= 0) resolve();
      else win.requestAnimationFrame(step);
    };
    win.requestAnimationFrame(step);
  });
}

export function runtime(global) {
  const player = global.VeskaPresentationRuntime;
  if (!player || typeof player.mount !== 'function') throw new Error('Veska Orvane runtime is not loaded.');
  return player;
}

export function setHidden(element, hidden) {
  if (element) element.classList.toggle('hidden', Boolean(hidden));
}
