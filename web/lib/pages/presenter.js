// The presenter console: current and next slide, speaker notes, a timer, a slide menu and navigation
// buttons. It drives the audience's display only through its host (the page-level `veskaDesktop`):
// it sends navigation actions and shows the slide the host reports.
import {
  callDesktop, desktopMember, hydrateIcons, iconMarkup, loadCatalogue, PRODUCT_NAME, runtime, setHidden,
} from './common.js';
import {
  counterText, oneSlideProject, presenterKeyAction, slideOptions, startIndex, timerElapsed, timerText, validSlideIndex,
} from './presenter-model.js';

export const TIMER_INTERVAL_MS = 500;

const IDS = [
  'presenterTitle', 'presenterCounter', 'presenterSlideSelect', 'presenterTimer', 'presenterTimerPause', 'presenterTimerReset',
  'presenterCurrentHost', 'presenterNextHost', 'presenterEnd', 'presenterNotes', 'presenterPrevious', 'presenterRestart',
  'presenterBlack', 'presenterNext',
];

export function createPresenterPage({ global = globalThis } = {}) {
  const doc = global.document;
  const els = Object.fromEntries(IDS.map((id) => [id, doc.getElementById(id)]));
  const now = () => global.Date.now();
  const log = (...args) => global.console?.error?.(...args);

  let project = null;
  let slides = [];
  let currentIndex = 0;
  let currentPlayer = null;
  let nextPlayer = null;
  let black = false;
  let menu = null;
  const timer = { start: now(), pausedAt: 0, pausedTotal: 0, paused: false };

  const navigate = (action, ...target) => callDesktop(global, 'presenterNavigate', action, ...target)
    .catch((error) => log('Presenter navigation failed:', error));

  // ----- previews -----

  function unmount(which) {
    const old = which === 'current' ? currentPlayer : nextPlayer;
    if (which === 'current') currentPlayer = null;
    else nextPlayer = null;
    if (old) {
      try { old.destroy(); } catch { /* gone */ }
    }
    const host = which === 'current' ? els.presenterCurrentHost : els.presenterNextHost;
    if (host) host.replaceChildren();
  }

  function mountSlide(host, index) {
    const single = oneSlideProject(project, index);
    return single ? runtime(global).mount(host, single, { customVideoPlayer: false }) : null;
  }

  function render() {
    unmount('current');
    currentPlayer = mountSlide(els.presenterCurrentHost, currentIndex);
    unmount('next');
    const hasNext = currentIndex + 1 < slides.length;
    setHidden(els.presenterEnd, hasNext);
    setHidden(els.presenterNextHost, !hasNext);
    if (hasNext) nextPlayer = mountSlide(els.presenterNextHost, currentIndex + 1);
    const slide = slides[currentIndex] || {};
    els.presenterNotes.textContent = slide.notesText === undefined || slide.notesText === null ? '' : String(slide.notesText);
    els.presenterCounter.textContent = counterText(currentIndex, slides.length);
    els.presenterSlideSelect.value = String(slide.id ?? '');
    els.presenterPrevious.disabled = currentIndex <= 0;
    els.presenterNext.disabled = currentIndex >= slides.length - 1;
  }

  function slideChanged(report) {
    const index = report && typeof report === 'object' ? report.index : undefined;
    if (!validSlideIndex(index, slides.length)) return;
    currentIndex = index;
    render();
  }

  // ----- timer -----

  function showTimer() {
    els.presenterTimer.textContent = timerText(timerElapsed(timer, now()));
  }

  function setPauseLook() {
    const button = els.presenterTimerPause;
    button.classList.toggle('active', timer.paused);
    button.innerHTML = iconMarkup(global, timer.paused ? 'play' : 'pause');
  }

  function togglePause() {
    if (timer.paused) {
      timer.pausedTotal += now() - timer.pausedAt;
      timer.paused = false;
    } else {
      timer.pausedAt = now();
      timer.paused = true;
    }
    setPauseLook();
    showTimer();
  }

  function resetTimer() {
    Object.assign(timer, { start: now(), pausedAt: 0, pausedTotal: 0, paused: false });
    setPauseLook();
    showTimer();
  }

  // ----- slide menu -----

  function closeMenu() {
    if (!menu) return;
    const open = menu;
    menu = null;
    try { open.close(); } catch { /* already closed */ }
  }

  function toggleMenu() {
    if (menu && menu.node && menu.node.isConnected) {
      closeMenu();
      return;
    }
    menu = null;
    const ui = global.VeskaUI;
    if (!ui || typeof ui.openSelectPicker !== 'function') return;
    menu = ui.openSelectPicker(els.presenterSlideSelect, { className: 'select-picker-popover presenter-slide-menu', minWidth: 250 }) || null;
  }

  function wireMenu() {
    const select = els.presenterSlideSelect;
    select.addEventListener('mousedown', (event) => { if (event.button === 0) event.preventDefault(); });
    select.addEventListener('click', () => toggleMenu());
    select.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ' || event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        toggleMenu();
      }
    });
    select.addEventListener('change', () => navigate('goto', select.value));
    doc.addEventListener('pointerdown', (event) => {
      if (!menu) return;
      const target = event.target;
      if (select.contains(target) || (menu.node && menu.node.contains(target))) return;
      closeMenu();
    }, true);
    global.addEventListener('resize', closeMenu);
  }

  // ----- wiring -----

  function wire() {
    els.presenterPrevious.addEventListener('click', () => navigate('previous'));
    els.presenterNext.addEventListener('click', () => navigate('next'));
    els.presenterRestart.addEventListener('click', () => navigate('restart'));
    els.presenterBlack.addEventListener('click', () => {
      black = !black;
      els.presenterBlack.classList.toggle('active', black);
      els.presenterBlack.setAttribute('aria-pressed', String(black));
      navigate('blank', black);
    });
    els.presenterTimerPause.addEventListener('click', togglePause);
    els.presenterTimerReset.addEventListener('click', resetTimer);
    wireMenu();
    doc.addEventListener('keydown', (event) => {
      const action = presenterKeyAction(event);
      if (!action) return;
      event.preventDefault();
      navigate(action);
    });
    global.addEventListener('pagehide', () => {
      unmount('current');
      unmount('next');
    });
  }

  async function start() {
    await loadCatalogue(global);
    hydrateIcons(global, doc);
    const data = await callDesktop(global, 'getPresenterData');
    if (!data || !data.project) return false;
    project = globalThis.structuredClone(data.project);
    slides = Array.isArray(project.slides) ? project.slides : [];
    currentIndex = startIndex(project);
    els.presenterTitle.textContent = data.title || project.metadata?.title || PRODUCT_NAME;
    els.presenterSlideSelect.replaceChildren(...slideOptions(project).map(({ value, text }) => {
      const option = doc.createElement('option');
      option.value = value;
      option.textContent = text;
      return option;
    }));
    wire();
    const listen = desktopMember(global, 'onPresenterSlideChanged');
    if (listen) listen(slideChanged);
    resetTimer();
    global.setInterval(showTimer, TIMER_INTERVAL_MS);
    render();
    try {
      await callDesktop(global, 'openPreviewWindow', project, data.title || project.metadata?.title || 'Presentation');
      await callDesktop(global, 'focusPresenter');
    } catch (error) {
      log('Presenter preview could not be opened.', error);
    }
    return true;
  }

  return { start };
}

export function startPresenterPage(options) {
  const page = createPresenterPage(options);
  return { page, ready: page.start() };
}
