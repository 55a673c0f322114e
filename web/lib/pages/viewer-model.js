// The viewer page's rules without the page: its modes from the URL, the settings each mode forces on
// the presentation, the resume progress kept in local storage, the images preloaded before a
// showing, the start button's look and the duration label of a recording.

// Modes in the order their payload is looked for (playback first, preview last).
export const VIEWER_MODES = Object.freeze([
  { flag: 'playback', className: 'viewer-playback-mode', missing: 'Recorded presentation data is unavailable.' },
  { flag: 'record', operation: 'getRecordingData', className: 'viewer-recording-mode', missing: 'Recording presentation data is unavailable.' },
  { flag: 'export', operation: 'getSlideExportData', className: 'viewer-export-mode', missing: 'Slide export data is unavailable.' },
  { flag: 'evidence', operation: 'getEvidencePreviewData', className: 'viewer-evidence-mode', missing: 'Evidence preview data is unavailable.' },
  { flag: 'preview', operation: 'getPreviewData', className: 'viewer-preview-mode', missing: 'Preview data is unavailable.' },
]);

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// Each flag is on when its query parameter is exactly "1".
export function viewerModes(search) {
  const params = new URLSearchParams(String(search ?? ''));
  const modes = {};
  for (const { flag } of VIEWER_MODES) modes[flag] = params.get(flag) === '1';
  modes.embedded = params.get('embedded') === '1';
  modes.transient = VIEWER_MODES.some(({ flag }) => modes[flag]);
  return modes;
}

// The first mode that is on, in payload order, or null in the standalone mode.
export function payloadMode(modes) {
  return VIEWER_MODES.find(({ flag }) => modes[flag]) || null;
}

export function modeClasses(modes) {
  return VIEWER_MODES.filter(({ flag }) => modes[flag]).map(({ className }) => className);
}

const QUIET_START = { showLoading: false, showStartScreen: false };
const NO_NAVIGATION = { show: false, showCounter: false, keyboard: false, clickAdvance: false };

// Applied in this order, later rows overriding earlier ones.
const FORCED = [
  ['preview', { startup: { autoFullscreen: true, ...QUIET_START } }],
  ['evidence', { startup: { autoFullscreen: false, ...QUIET_START } }],
  ['export', { startup: { autoFullscreen: false, ...QUIET_START }, navigation: NO_NAVIGATION }],
  ['record', { startup: { autoFullscreen: true, ...QUIET_START }, navigation: { show: false, showCounter: false, keyboard: true } }],
  ['playback', { startup: { autoFullscreen: false, ...QUIET_START }, navigation: NO_NAVIGATION }],
];

// A deep copy of the presentation with the settings of every mode that is on merged in.
export function forcedPresentation(project, modes) {
  const copy = globalThis.structuredClone(project);
  const settings = isRecord(copy.settings) ? copy.settings : {};
  copy.settings = settings;
  for (const [flag, row] of FORCED) {
    if (!modes[flag]) continue;
    for (const [group, values] of Object.entries(row)) {
      settings[group] = { ...(isRecord(settings[group]) ? settings[group] : {}), ...values };
    }
  }
  return copy;
}

// ----- resume progress -----

export const PROGRESS_PREFIX = 'veskaOrvaneProgress:';
export const RESUME_PREFIX = 'veskaOrvaneResume:';

export function progressKeys(project) {
  const id = String(project?.metadata?.id ?? '').trim();
  if (!id) return null;
  return { key: `${PROGRESS_PREFIX}${id}`, older: `${RESUME_PREFIX}${id}` };
}

const updatedAtText = (project) => {
  const value = project?.metadata?.updatedAt;
  return value === undefined || value === null ? '' : String(value);
};
const slideIds = (project) => new Set((Array.isArray(project?.slides) ? project.slides : []).map((s) => String(s?.id ?? '')));

export function resumeActive(project, modes) {
  return !modes.transient && project?.settings?.startup?.restartBehavior === 'resume';
}

// The saved state to resume from, or null. Storage and parse failures count as none.
export function loadProgress(storage, project) {
  const keys = progressKeys(project);
  if (!keys || !storage) return null;
  const ids = slideIds(project);
  try {
    const text = storage.getItem(keys.key);
    if (text !== null && text !== undefined) {
      let state = null;
      try { state = JSON.parse(text); } catch { state = null; }
      if (isRecord(state)) {
        const saved = state.projectUpdatedAt === undefined || state.projectUpdatedAt === null ? '' : String(state.projectUpdatedAt);
        const current = updatedAtText(project);
        if (saved && current && saved !== current) {
          storage.removeItem(keys.key);
        } else {
          const slideId = state.currentSlideId === undefined || state.currentSlideId === null ? '' : String(state.currentSlideId);
          if (!slideId || ids.has(slideId)) return state;
        }
      }
    }
    const older = storage.getItem(keys.older);
    if (typeof older === 'string' && ids.has(older)) return { version: 1, currentSlideId: older };
  } catch {
    return null;
  }
  return null;
}

export function saveProgress(storage, project, state, log = () => {}) {
  const keys = progressKeys(project);
  if (!keys || !storage || !isRecord(state)) return;
  try {
    storage.setItem(keys.key, JSON.stringify({ ...state, projectUpdatedAt: updatedAtText(project) }));
    storage.removeItem(keys.older);
  } catch (error) {
    log('Viewer progress could not be saved:', error);
  }
}

export function clearProgress(storage, project) {
  const keys = progressKeys(project);
  if (!keys || !storage) return;
  try {
    storage.removeItem(keys.key);
    storage.removeItem(keys.older);
  } catch { /* nothing stored */ }
}

// ----- screens -----

const PRELOADABLE = /^(data:image\/|https?:)/i;

// The image addresses to load before a showing, without duplicates: the cover, slide backgrounds,
// and the sources of images and video posters on the slides and the master.
export function preloadImageSources(project) {
  const found = new Set();
  const add = (value) => { if (typeof value === 'string' && PRELOADABLE.test(value)) found.add(value); };
  add(project?.metadata?.coverSrc);
  const objects = [];
  for (const slide of Array.isArray(project?.slides) ? project.slides : []) {
    add(slide?.background?.image);
    if (Array.isArray(slide?.objects)) objects.push(...slide.objects);
  }
  const master = project?.master;
  if (Array.isArray(master?.objects)) objects.push(...master.objects);
  if (Array.isArray(master?.topObjects)) objects.push(...master.topObjects);
  for (const object of objects) {
    if (object?.type === 'image') add(object?.content?.src);
    else if (object?.type === 'video') add(object?.content?.posterSrc);
  }
  return [...found];
}

export function progressPercentOf(done, total) {
  return total > 0 ? Math.min(100, Math.round((done / total) * 100)) : 100;
}

export const BUTTON_SHADOWS = Object.freeze({
  none: 'none',
  soft: '0 2px 6px rgba(16,24,40,.16)',
  medium: '0 4px 12px rgba(16,24,40,.20)',
  strong: '0 8px 20px rgba(16,24,40,.24)',
  floating: '0 12px 28px rgba(16,24,40,.26)',
});

// The inline style of the start button from the presentation's button and typography defaults.
export function startButtonStyle(settings) {
  const button = isRecord(settings?.buttonDefaults) ? settings.buttonDefaults : {};
  const radius = Number(button.radius);
  const size = Number(button.fontSize);
  const shadow = Object.prototype.hasOwnProperty.call(BUTTON_SHADOWS, button.shadow) ? BUTTON_SHADOWS[button.shadow] : 'none';
  return {
    background: String(button.fill || '#13875a'),
    color: String(button.color || '#ffffff'),
    border: 'none',
    borderRadius: `${Number.isFinite(radius) ? Math.max(0, radius) : 0}px`,
    boxShadow: shadow,
    fontFamily: String(settings?.typographyDefaults?.fontFamily || 'Inter'),
    fontSize: `${Number.isFinite(size) && size !== 0 ? Math.max(8, size) : 22}px`,
    fontWeight: String(button.fontWeight || 700),
    lineHeight: '1',
  };
}

// Milliseconds as whole minutes and seconds, each at least two digits ("00:00", "07:05", "125:40").
export function durationLabel(ms) {
  const n = Number(ms);
  const seconds = Number.isFinite(n) && n > 0 ? Math.floor(n / 1000) : 0;
  return `${String(Math.floor(seconds / 60)).padStart(2, '0')}:${String(seconds % 60).padStart(2, '0')}`;
}
