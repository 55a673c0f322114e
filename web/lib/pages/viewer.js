// The viewer page: one full-window page that shows one presentation with the slide player, in the
// mode its URL asks for (record, playback, export, evidence, preview, or standalone without one).
// It owns the page shell: boot, the empty, loading and start screens, the settings each mode forces,
// mounting, fullscreen, keys, preview navigation and resume progress.
//
// The recording window's capture and the recorded playback share this page; they plug in as hooks
// (factories given the page API below) so that this module stays free of them:
//   hooks.recording(page) -> { attach(), keepConfig(config), playerOptions() -> {onSlideChange,
//                              onInteraction}, launched(), escape(event), unload() }   (record mode)
//   hooks.playback(page)  -> { attach(), prepare(payload), escape(event) }   (playback mode and the
//                              overlay button's recorded playback of the active presentation)
// Every member is optional.
import {
  afterFrames, callDesktop, desktopMember, hydrateIcons, iconMarkup, loadCatalogue, messageOf, runtime,
  setHidden, texts,
} from './common.js';
import {
  clearProgress, durationLabel, forcedPresentation, loadProgress, modeClasses, payloadMode, preloadImageSources,
  progressPercentOf, resumeActive, saveProgress, startButtonStyle, viewerModes,
} from './viewer-model.js';

const ELEMENT_IDS = [
  'viewerApp', 'viewerWindowShell', 'viewerContent', 'viewerEmpty', 'openButton', 'viewerHost', 'presenterBlankScreen',
  'viewerLoading', 'loadingCover', 'loadingTitle', 'loadingProgress', 'loadingProgressBar', 'loadingLabel',
  'viewerStartScreen', 'startCover', 'startTitle', 'startDescription', 'startPresentationButton', 'startPresentationLabel',
  'viewerControls', 'viewerOpenButton', 'viewerRecordingButton', 'viewerFullscreenButton',
];

export function createViewerPage({ global = globalThis, hooks = {} } = {}) {
  const doc = global.document;
  const win = global;
  const { t, tf } = texts(global);
  const els = Object.fromEntries(ELEMENT_IDS.map((id) => [id, doc.getElementById(id)]));
  const modes = viewerModes(global.location?.search);
  const storage = (() => {
    try { return global.localStorage || null; } catch { return null; }
  })();
  const log = (...args) => global.console?.warn?.(...args);

  let player = null;
  let pending = null;
  let active = null;
  let loadToken = 0;
  let viewerFullscreenActive = false;

  const page = {
    global,
    modes,
    elements: els,
    t,
    tf,
    desktop: (name) => desktopMember(global, name),
    player: () => player,
    activePresentation: () => active,
    showProject: (project) => showProject(project),
    durationLabel,
  };
  const recording = (modes.record && typeof hooks.recording === 'function' && hooks.recording(page)) || {};
  const playback = (typeof hooks.playback === 'function' && hooks.playback(page)) || {};

  // ----- screens -----

  function fillCover(host, src) {
    if (!host) return;
    host.replaceChildren();
    if (src) {
      const img = doc.createElement('img');
      img.alt = '';
      img.src = String(src);
      host.appendChild(img);
    } else {
      const span = doc.createElement('span');
      span.className = 'viewer-cover-icon';
      span.innerHTML = iconMarkup(global, 'presentation');
      host.appendChild(span);
    }
  }

  function setLoadingProgress(done, total) {
    const percent = progressPercentOf(done, total);
    if (els.loadingProgressBar) els.loadingProgressBar.style.width = `${percent}%`;
    if (els.loadingProgress) els.loadingProgress.setAttribute('aria-valuenow', String(percent));
    if (total > 0 && els.loadingLabel) els.loadingLabel.textContent = tf('preparingPresentationProgress', { done, total }, 'Preparing presentation… {done} / {total}');
  }

  function preloadImages(project, token) {
    const sources = preloadImageSources(project);
    if (!sources.length) {
      setLoadingProgress(0, 0);
      return Promise.resolve(true);
    }
    let done = 0;
    return Promise.all(sources.map((src) => new Promise((resolve) => {
      const finish = () => {
        done += 1;
        if (token === loadToken) setLoadingProgress(done, sources.length);
        resolve();
      };
      const img = new win.Image();
      img.onload = finish;
      img.onerror = finish;
      img.src = src;
      if (img.complete) {
        img.onload = null;
        img.onerror = null;
        finish();
      }
    }))).then(() => token === loadToken);
  }

  function hideProjectScreens() {
    setHidden(els.viewerLoading, true);
    setHidden(els.viewerStartScreen, true);
  }

  function showStartScreen(project) {
    pending = project;
    hideProjectScreens();
    setHidden(els.viewerEmpty, true);
    setHidden(els.viewerHost, true);
    setHidden(els.viewerControls, true);
    const metadata = project.metadata || {};
    const settings = project.settings || {};
    fillCover(els.startCover, metadata.coverSrc);
    if (els.startTitle) els.startTitle.textContent = metadata.title || t('presentation', 'Presentation');
    const description = String(metadata.description ?? '').trim();
    if (els.startDescription) {
      els.startDescription.textContent = description ? String(metadata.description) : '';
      setHidden(els.startDescription, !description);
    }
    const label = settings.startup?.startButtonText || t('start', 'Start');
    if (els.startPresentationLabel) els.startPresentationLabel.textContent = label;
    if (els.startPresentationButton) {
      Object.assign(els.startPresentationButton.style, startButtonStyle(settings));
      setHidden(els.viewerStartScreen, false);
      els.startPresentationButton.focus({ preventScroll: true });
    } else {
      setHidden(els.viewerStartScreen, false);
    }
  }

  async function enterLaunchFullscreen(project) {
    if (modes.evidence || project.settings?.startup?.autoFullscreen !== true) return;
    const enter = desktopMember(global, 'enterFullscreen');
    if (!enter) return;
    try {
      await enter();
      viewerFullscreenActive = true;
    } catch (error) {
      log('Fullscreen was not entered:', error);
    }
  }

  async function launch(project) {
    hideProjectScreens();
    await enterLaunchFullscreen(project);
    mountProject(project);
    if (typeof recording.launched === 'function') recording.launched();
  }

  // ----- the player -----

  function destroyPlayer() {
    if (!player) return;
    const old = player;
    player = null;
    try { old.destroy(); } catch (error) { log('Player could not be destroyed:', error); }
  }

  function mountProject(project) {
    destroyPlayer();
    active = project;
    setHidden(els.viewerHost, false);
    setHidden(els.viewerControls, false);
    const resume = resumeActive(project, modes);
    const options = {
      initialState: resume ? loadProgress(storage, project) : null,
      onStateChange: (state) => { if (resume) saveProgress(storage, project, state, log); },
    };
    if (modes.record && typeof recording.playerOptions === 'function') Object.assign(options, recording.playerOptions() || {});
    if (modes.preview) options.onCloseWindow = () => callDesktop(global, 'closeWindow');
    player = runtime(global).mount(els.viewerHost, project, options);
    win.requestAnimationFrame(() => {
      const root = els.viewerHost.querySelector('.veska-runtime');
      if (root) root.focus({ preventScroll: true });
    });
    const mark = modes.evidence ? 'data-evidence-ready' : (modes.export ? 'data-slide-export-ready' : null);
    if (mark) afterFrames(win, 2).then(() => doc.body.setAttribute(mark, '1'));
    return player;
  }

  // ----- showing a presentation -----

  async function showProject(source) {
    if (!source || typeof source !== 'object' || source.projectType !== 'presentation') {
      throw new Error(t('unsupportedProjectType', 'Unsupported project type.'));
    }
    const project = modes.transient ? forcedPresentation(source, modes) : source;
    for (const name of modeClasses(modes)) doc.documentElement.classList.add(name);
    const settings = project.settings || {};
    const metadata = project.metadata || {};
    if (!resumeActive(project, modes) && !modes.transient) clearProgress(storage, project);
    setHidden(els.viewerFullscreenButton, settings.viewerDoNotScale === true);
    const title = metadata.title || t('presentation', 'Presentation');
    if (!modes.record && !modes.playback && !modes.export && !modes.evidence) {
      callDesktop(global, 'configureViewerWindow', {
        width: settings.width, height: settings.height, doNotScale: settings.viewerDoNotScale === true, title,
        iconDataUrl: metadata.iconSrc || '',
      }).catch((error) => log('Viewer window configuration was not applied:', error));
    }
    doc.title = title;
    if (els.viewerRecordingButton) {
      const show = !modes.transient && Boolean(project.recording);
      setHidden(els.viewerRecordingButton, !show);
      if (show) {
        els.viewerRecordingButton.title = tf('playRecordedPresentationDuration', { duration: durationLabel(project.recording.durationMs) },
          'Recorded presentation duration');
      }
    }
    doc.documentElement.style.setProperty('--viewer-screen-bg', String(settings.viewerBackground || '#0b0f14'));
    doc.documentElement.style.setProperty('--viewer-project-color', String(settings.projectColor || '#f5840b'));

    loadToken += 1;
    const token = loadToken;
    pending = null;
    destroyPlayer();
    setHidden(els.viewerEmpty, true);
    setHidden(els.viewerHost, true);
    setHidden(els.viewerControls, true);
    hideProjectScreens();

    if (modes.evidence) {
      if (!await preloadImages(project, token)) return;
    } else if (settings.startup?.showLoading !== false) {
      fillCover(els.loadingCover, metadata.coverSrc);
      if (els.loadingTitle) els.loadingTitle.textContent = metadata.title || t('loading', 'Loading…');
      if (els.loadingLabel) els.loadingLabel.textContent = t('preparingPresentation', 'Preparing presentation…');
      if (els.loadingProgressBar) els.loadingProgressBar.style.width = '0%';
      setHidden(els.viewerLoading, false);
      if (!await preloadImages(project, token)) return;
    }
    if (token !== loadToken) return;
    if (settings.startup?.showStartScreen === true) showStartScreen(project);
    else await launch(project);
  }

  // ----- buttons, keys, navigation -----

  async function openFromDialog() {
    try {
      const result = await callDesktop(global, 'openProject');
      if (result && !result.canceled) await showProject(result.data);
    } catch (error) {
      win.alert(messageOf(error, t('projectCouldNotOpen', 'Project could not be opened.')));
    }
  }

  async function toggleFullscreen() {
    const enter = desktopMember(global, 'enterFullscreen');
    if (enter) {
      if (viewerFullscreenActive) {
        const exit = desktopMember(global, 'exitFullscreen');
        if (exit) await exit();
        viewerFullscreenActive = false;
      } else {
        await enter();
        viewerFullscreenActive = true;
      }
      return;
    }
    if (doc.fullscreenElement) await doc.exitFullscreen();
    else await doc.documentElement.requestFullscreen();
  }

  async function openCurrentRecording() {
    try {
      const recordingData = await callDesktop(global, 'getCurrentRecordingPlaybackData');
      if (recordingData && recordingData.sourceUrl && active && typeof playback.prepare === 'function') {
        await playback.prepare({ project: active, recording: recordingData });
      }
    } catch (error) {
      win.alert(messageOf(error, 'Recorded presentation could not be opened.'));
    }
  }

  function closePlayback() {
    const parent = win.parent && win.parent !== win ? win.parent : null;
    let handoff = null;
    try { handoff = parent ? parent.VeskaOrvaneEmbeddedPlayback : null; } catch { handoff = null; }
    if (handoff && typeof handoff.close === 'function') handoff.close();
    else callDesktop(global, 'closeWindow').catch(() => {});
  }

  function onKeyDown(event) {
    if (event.key === 'Escape') {
      if (modes.record) {
        event.preventDefault();
        if (typeof recording.escape === 'function') recording.escape(event);
        else callDesktop(global, 'cancelRecording').catch(() => {});
        return;
      }
      if (modes.playback) {
        event.preventDefault();
        if (typeof playback.escape === 'function') playback.escape(event);
        else closePlayback();
        return;
      }
      if (modes.preview) {
        callDesktop(global, 'closeWindow').catch(() => {});
        return;
      }
    }
    if (event.key === 'F11') {
      event.preventDefault();
      const button = els.viewerFullscreenButton;
      if (button && !button.classList.contains('hidden')) button.click();
    }
  }

  function onPreviewNavigate(message) {
    if (!player || !message || typeof message !== 'object') return;
    const { action, target } = message;
    if (action === 'next' || action === 'previous' || action === 'restart') player[action]();
    else if (action === 'goto') player.goToSlide(target);
    else if (action === 'blank') setHidden(els.presenterBlankScreen, target !== true);
  }

  function onUnload() {
    if (player && active && resumeActive(active, modes)) saveProgress(storage, active, player.exportState(), log);
    if (modes.record && typeof recording.unload === 'function') recording.unload();
  }

  function wire() {
    for (const button of [els.openButton, els.viewerOpenButton]) if (button) button.addEventListener('click', () => { openFromDialog(); });
    if (els.viewerFullscreenButton) {
      els.viewerFullscreenButton.addEventListener('click', () => {
        toggleFullscreen().catch((error) => log('Fullscreen could not be changed:', error));
      });
    }
    if (els.viewerRecordingButton) els.viewerRecordingButton.addEventListener('click', () => { openCurrentRecording(); });
    if (els.startPresentationButton) {
      els.startPresentationButton.addEventListener('click', () => {
        if (!pending) return;
        const project = pending;
        pending = null;
        launch(project).catch((error) => win.alert(messageOf(error, t('projectCouldNotOpen', 'Project could not be opened.'))));
      });
    }
    doc.addEventListener('keydown', onKeyDown);
    win.addEventListener('pagehide', onUnload);
  }

  // ----- boot -----

  async function fetchPayload(mode) {
    if (mode.flag === 'playback') {
      let payload = null;
      try {
        const parent = win.parent && win.parent !== win ? win.parent : null;
        payload = parent && parent.VeskaOrvaneEmbeddedPlayback ? parent.VeskaOrvaneEmbeddedPlayback.payload : null;
      } catch { payload = null; }
      if (!payload) payload = await callDesktop(global, 'getRecordingPlaybackData');
      if (!payload || !payload.project || !payload.recording) throw new Error(mode.missing);
      return payload;
    }
    const payload = await callDesktop(global, mode.operation);
    if (!payload || !payload.project) throw new Error(mode.missing);
    return payload;
  }

  async function boot() {
    await loadCatalogue(global);
    hydrateIcons(global, doc);
    wire();
    if (modes.transient) {
      for (const el of [els.viewerOpenButton, els.openButton, els.viewerFullscreenButton, els.viewerControls]) setHidden(el, true);
    }
    if (typeof recording.attach === 'function') recording.attach();
    if (typeof playback.attach === 'function') playback.attach();
    const navigate = desktopMember(global, 'onPreviewNavigate');
    if (modes.preview && navigate) navigate(onPreviewNavigate);
    const openPath = desktopMember(global, 'onOpenProjectPath');
    if (openPath) {
      openPath(async (path) => {
        try {
          const result = await callDesktop(global, 'openProjectPath', path);
          if (result) await showProject(result.data);
        } catch (error) {
          win.alert(messageOf(error, t('projectCouldNotOpen', 'Project could not be opened.')));
        }
      });
    }
    try {
      const mode = payloadMode(modes);
      if (mode) {
        const payload = await fetchPayload(mode);
        if (mode.flag === 'record' && typeof recording.keepConfig === 'function') {
          recording.keepConfig(payload.config && typeof payload.config === 'object' ? payload.config : {});
        }
        await showProject(payload.project);
        if (mode.flag === 'playback' && typeof playback.prepare === 'function') await playback.prepare(payload);
        return;
      }
      const path = await callDesktop(global, 'getLaunchProject');
      if (path) {
        const result = await callDesktop(global, 'openProjectPath', path);
        if (result) await showProject(result.data);
      }
    } catch (error) {
      win.alert(messageOf(error, t('projectCouldNotOpen', 'Project could not be opened.')));
    }
  }

  page.boot = boot;
  page.mountProject = mountProject;
  return page;
}

export function startViewerPage(options) {
  const page = createViewerPage(options);
  const ready = page.boot();
  return { page, ready };
}
