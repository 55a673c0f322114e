// The editor's colour picking: one UI kit picker for the whole page (recent colours, theme columns
// from the project colour, the project palette as user colours), swatch buttons in place of the
// page's native colour inputs (which would open the system colour dialog in the desktop web view),
// the page-wide `VeskaColorPicker` that the ribbon opens on its hidden inputs, and the eyedropper.
import { DEFAULT_PROJECT_COLOR, normalizeHexColor } from '../../model/colors.js';
import { addCanvasHook } from '../canvas/hooks.js';
import { bridge, editorGlobal, logWarning } from '../host.js';
import { label } from '../panels/html.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';

export const RECENT_COLORS_KEY = 'veskaSlidesLastColors';
export const RECENT_COLORS_LIMIT = 10;
export const PALETTE_COLORS_LIMIT = 30;
const DEFAULT_COLOR = DEFAULT_PROJECT_COLOR;
// Dialogs whose colour fields never get an eyedropper (a sampled colour there would be written
// into a document that the dialog has not applied yet).
const NO_EYEDROPPER_SCOPE = '#projectSettingsDialog, #textStylesDialog';
// Attributes that identify a colour input again after its panel was rebuilt.
const REFIND_ATTRIBUTES = ['data-gradient-stop-color', 'id', 'data-prop', 'data-format-field', 'data-toolbar-field', 'data-shape-field', 'data-text-style-field'];

let controller = null;
let lastAnchor = null;
// The running eyedropper: its colour input, its button and how to end its listening.
const eyedropper = { input: null, button: null, cleanup: null };

const kit = () => editorGlobal().VeskaUI || null;
const pageDocument = () => editorGlobal().document || null;
const text = (key, fallback) => label(key, fallback);

// ----- colour sources -----

export function projectColor(project = state.project) {
  return normalizeHexColor(project?.settings?.projectColor, DEFAULT_COLOR);
}

// The palette's valid colours, first occurrence kept.
export function paletteColors(project = state.project) {
  const entries = Array.isArray(project?.settings?.palette) ? project.settings.palette : [];
  const out = [];
  for (const entry of entries) {
    const color = normalizeHexColor(entry?.color, null);
    if (color && !out.includes(color)) out.push(color);
  }
  return out.slice(0, PALETTE_COLORS_LIMIT);
}

export function projectThemeColumns(project = state.project) {
  const columns = kit()?.hestralThemeColorColumns;
  return typeof columns === 'function' ? columns(projectColor(project)) : [];
}

// ----- finding an input again -----

function cssAttr(name, value) {
  const escape = editorGlobal().CSS?.escape || ((v) => String(v).replace(/["\\]/g, '\\$&'));
  return `[${name}="${escape(value)}"]`;
}

// The live input for one that may have been replaced by a rebuilt panel: found by its gradient-stop
// index, its id or its field attribute, when exactly one connected colour input matches.
export function liveColorInput(input) {
  const doc = pageDocument();
  if (!input || input.isConnected || !doc) return input;
  for (const name of REFIND_ATTRIBUTES) {
    const value = input.getAttribute?.(name);
    if (!value) continue;
    const found = doc.querySelectorAll(`input[type="color"]${cssAttr(name, value)}`);
    if (found.length === 1) return found[0];
  }
  return input;
}

// ----- the picker -----

function pickerOptions() {
  return {
    defaultColor: DEFAULT_COLOR,
    translate: text,
    transparentLabel: text('transparent', 'Transparent'),
    recentStorageKey: RECENT_COLORS_KEY,
    recentLimit: RECENT_COLORS_LIMIT,
    themeColumns: () => projectThemeColumns(),
    userColors: () => paletteColors(),
    outsideIgnoreSelector: '[data-color-menu-trigger]',
    resolveInput: (source) => liveColorInput(source),
    setValue: (target, color) => {
      const input = liveColorInput(target);
      input.removeAttribute('data-color-value');
      input.value = color;
    },
    notify: (target, final) => {
      const input = liveColorInput(target);
      if (input !== target && target.getAttribute('data-color-value') === 'transparent') input.setAttribute('data-color-value', 'transparent');
      // Writers listen for these events (panels, toolbars, the styles dialog), so a picked colour
      // goes through the same path as a typed one: input applies live, change commits.
      input.dispatchEvent(new Event('input', { bubbles: true }));
      if (final) input.dispatchEvent(new Event('change', { bubbles: true }));
    },
    eyedropper: (target, button) => toggleColorEyedropper(liveColorInput(target), button),
    onOpen: (target, node) => {
      if (target.closest?.('.modal-backdrop')) node.classList.add('modal-owned-popover');
      if (!eyedropperAllowed(target)) node.querySelector('.veska-color-pipette')?.remove();
    },
  };
}

function picker() {
  if (controller) return controller;
  const ui = kit();
  if (typeof ui?.createHestralColorPickerController !== 'function') return null;
  controller = ui.createHestralColorPickerController(pickerOptions());
  return controller;
}

export function openColorPicker(input, anchor) {
  stopColorEyedropper();
  const c = picker();
  if (!c || !input) return null;
  lastAnchor = anchor || input;
  return c.open(input, lastAnchor);
}

export function closeColorPicker() {
  return controller ? controller.close() : false;
}

export function repositionColorPicker() {
  const node = controller?.element?.();
  const anchor = lastAnchor && lastAnchor.isConnected ? lastAnchor : null;
  if (!node || !anchor || typeof kit()?.positionFloating !== 'function') return false;
  kit().positionFloating(node, anchor, { gap: 5, margin: 8 });
  return true;
}

// ----- proxies -----

function eyedropperAllowed(input) {
  if (!input || input.id === 'inkColorInput') return false;
  if (input.closest?.(NO_EYEDROPPER_SCOPE)) return false;
  return colorEyedropperAvailable();
}

// Turns the colour inputs under root into swatch buttons that open the editor's picker.
export function setupColorPickerProxies(root = pageDocument()) {
  const ui = kit();
  if (!root || typeof ui?.setupColorPickerProxies !== 'function') return 0;
  const fresh = [...(root.querySelectorAll?.('input[type="color"]:not([data-veska-color-proxy="1"]):not([data-color-trigger-only="1"])') || [])];
  // Nothing new: skip the kit's pass.
  if (!fresh.length) return 0;
  for (const input of fresh) {
    if (!eyedropperAllowed(input)) input.setAttribute('data-no-standalone-eyedropper', '1');
  }
  return ui.setupColorPickerProxies(root, {
    defaultColor: DEFAULT_COLOR,
    translate: text,
    openPicker: (input, button) => openColorPicker(input, button),
    onEyedropper: colorEyedropperAvailable() ? (input, button) => toggleColorEyedropper(input, button) : undefined,
    transparentLabel: text('transparent', 'Transparent'),
    colorLabel: text('colorSelectAria', 'Choose color'),
    eyedropperLabel: text('pickColorFromScreen', 'Eyedropper'),
    shouldOpenFromLabel: (input, event) => Boolean(event?.currentTarget?.classList?.contains('hestral-ribbon-color-button')),
  });
}

// A value written by code (not through the picker) fires no event; the swatch's own observer
// watches the attributes, so touching the value attribute makes it draw the current colour.
function resyncSwatch(input) {
  if (input.dataset.veskaColorProxy !== '1') return;
  const button = input.parentElement?.querySelector(':scope > .color-picker-proxy-button');
  if (!button) return;
  const shown = input.getAttribute('data-color-value') === 'transparent'
    ? text('transparent', 'Transparent') : normalizeHexColor(input.value, DEFAULT_COLOR);
  if (button.disabled === input.disabled && (button.getAttribute('aria-label') || '').endsWith(`: ${shown}`)) return;
  input.setAttribute('value', input.value);
}

// The colour inputs of the page: everywhere but under the canvas and the page list, which draw the
// document and hold none (a search of a page with a crowded slide visited every element of its
// objects, about a millisecond in the web view with every render). The branches that lead to them
// are followed child by child; every other branch is searched whole.
function colorInputs(doc) {
  const drawn = [els.canvas, els.slidesList].filter(Boolean);
  const found = [];
  const search = (node) => {
    for (let child = node.firstElementChild; child; child = child.nextElementSibling) {
      if (drawn.includes(child)) continue;
      if (drawn.some((area) => child.contains(area))) search(child);
      else if (child.matches('input[type="color"]')) found.push(child);
      else found.push(...child.querySelectorAll('input[type="color"]'));
    }
  };
  if (doc?.body) search(doc.body);
  return found;
}

// The page is searched once for its colour inputs: the kit's pass runs only when some of them are new.
export function updateColorPickerProxies(root = pageDocument()) {
  const doc = pageDocument();
  const inputs = colorInputs(doc);
  const fresh = inputs.some((input) => input.dataset.veskaColorProxy !== '1' && input.dataset.colorTriggerOnly !== '1'
    && (!root || root === doc || root.contains?.(input)));
  const count = fresh ? setupColorPickerProxies(root || doc) : 0;
  for (const input of inputs) resyncSwatch(input);
  return count;
}

// ----- eyedropper -----

export function colorEyedropperAvailable() {
  return typeof bridge()?.sampleColorAtPoint === 'function' || typeof editorGlobal().EyeDropper === 'function';
}

function markActive(input, button, on) {
  pageDocument()?.body?.classList.toggle('color-eyedropper-active', on);
  if (button) {
    button.classList.toggle('active', on);
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  eyedropper.input = on ? input : null;
  eyedropper.button = on ? button || null : null;
}

export function stopColorEyedropper() {
  if (!eyedropper.input) return false;
  eyedropper.cleanup?.();
  eyedropper.cleanup = null;
  markActive(eyedropper.input, eyedropper.button, false);
  return true;
}

// The first pixel of an image data URL as #rrggbb.
function firstPixel(url) {
  const global = editorGlobal();
  return new Promise((resolve, reject) => {
    const image = new global.Image();
    image.onload = () => {
      const canvas = global.document.createElement('canvas');
      canvas.width = 1;
      canvas.height = 1;
      const context = canvas.getContext('2d', { willReadFrequently: true });
      context.drawImage(image, 0, 0);
      const [r, g, b] = context.getImageData(0, 0, 1, 1).data;
      resolve(`#${[r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('')}`);
    };
    image.onerror = () => reject(new Error('sample image unreadable'));
    image.src = url;
  });
}

async function sampledColor(answer) {
  const direct = normalizeHexColor(typeof answer === 'string' ? answer : answer?.color, null);
  if (direct) return direct;
  const url = typeof answer === 'string' ? answer : answer?.dataUrl;
  if (typeof url === 'string' && url.startsWith('data:image/')) return normalizeHexColor(await firstPixel(url), null);
  return null;
}

function writeSample(input, color) {
  const target = liveColorInput(input);
  target.removeAttribute('data-color-value');
  target.value = color;
  target.dispatchEvent(new Event('input', { bubbles: true }));
  target.dispatchEvent(new Event('change', { bubbles: true }));
  repositionColorPicker();
}

const sampleFailed = (error) => {
  if (error) logWarning('[Veska Orvane] colour sampling failed:', error);
  showToast(text('colorSampleFailed', 'Color could not be sampled.'), 'error');
};

// Through the host: the page waits for the next press anywhere and samples the screen there.
function startHostEyedropper(input, button) {
  const doc = pageDocument();
  markActive(input, button, true);
  const onKey = (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    stopColorEyedropper();
  };
  const onPress = async (event) => {
    // A press on the active button itself ends the mode through its click, without sampling.
    if (button && button.contains(event.target)) return;
    event.preventDefault();
    event.stopPropagation();
    const { clientX, clientY } = event;
    stopColorEyedropper();
    try {
      const color = await sampledColor(await bridge().sampleColorAtPoint(clientX, clientY));
      if (!color) { sampleFailed(); return; }
      writeSample(input, color);
    } catch (error) {
      sampleFailed(error);
    }
  };
  doc.addEventListener('keydown', onKey, true);
  // The mode starts on a click, after the press that made it, so that press is never sampled.
  doc.addEventListener('pointerdown', onPress, true);
  eyedropper.cleanup = () => {
    doc.removeEventListener('keydown', onKey, true);
    doc.removeEventListener('pointerdown', onPress, true);
  };
}

// Through the browser's own screen eyedropper where the web view has one.
function startBrowserEyedropper(input, button) {
  const global = editorGlobal();
  markActive(input, button, true);
  const abort = typeof global.AbortController === 'function' ? new global.AbortController() : null;
  eyedropper.cleanup = () => abort?.abort();
  Promise.resolve()
    .then(() => new global.EyeDropper().open(abort ? { signal: abort.signal } : undefined))
    .then((result) => {
      if (eyedropper.input !== input) return;
      stopColorEyedropper();
      const color = normalizeHexColor(result?.sRGBHex, null);
      if (color) writeSample(input, color);
      else sampleFailed();
    })
    .catch((error) => {
      const cancelled = error?.name === 'AbortError';
      if (eyedropper.input === input) stopColorEyedropper();
      if (!cancelled) sampleFailed(error);
    });
}

// Activating the eyedropper again for the same input ends it.
export function toggleColorEyedropper(input, button) {
  if (!input) return false;
  if (eyedropper.input === input) {
    stopColorEyedropper();
    return false;
  }
  stopColorEyedropper();
  closeColorPicker();
  if (typeof bridge()?.sampleColorAtPoint === 'function') startHostEyedropper(input, button);
  else if (typeof editorGlobal().EyeDropper === 'function') startBrowserEyedropper(input, button);
  else {
    showToast(text('eyedropperUnavailable', 'Eyedropper is not available on this system.'), 'error');
    return false;
  }
  return true;
}

// ----- installation -----

export function installColorPicker() {
  const global = editorGlobal();
  addCanvasHook('colorProxies:update', (root) => updateColorPickerProxies(root));
  addCanvasHook('renderAll:end', () => updateColorPickerProxies());
  global.VeskaColorPicker = Object.freeze({
    open: (input, anchor) => openColorPicker(input, anchor),
    close: () => closeColorPicker(),
    reposition: () => repositionColorPicker(),
  });
}
