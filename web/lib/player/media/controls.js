// The player's own compact media controls: the audio player (always used for audio objects) and the
// video player (mount option customVideoPlayer). Both update only on media events.
import { icon } from '../env.js';
import { clamp, num, record } from '../util.js';
import { effectiveMediaDuration, setMediaCurrentTimeReliable } from './element.js';
import {
  audioPlayerBorder, mediaClock, mediaControls, mediaSegment, playerCustomProperties, progressPercent,
} from './model.js';

const SVG_NS = 'http://www.w3.org/2000/svg';
const PLAY_PATH = 'M4.5 3.2v9.6a.7.7 0 0 0 1.06.6l7.7-4.8a.7.7 0 0 0 0-1.2l-7.7-4.8a.7.7 0 0 0-1.06.6z';

// The 16 by 16 play or pause drawing of the custom players, filled with the current colour.
export function audioTransportIcon(doc, kind) {
  const svg = doc.createElementNS(SVG_NS, 'svg');
  const pause = kind === 'pause';
  svg.setAttribute('class', `audio-transport-icon audio-transport-icon-${pause ? 'pause' : 'play'}`);
  svg.setAttribute('viewBox', '0 0 16 16');
  svg.setAttribute('width', '16');
  svg.setAttribute('height', '16');
  svg.setAttribute('fill', 'currentColor');
  svg.setAttribute('aria-hidden', 'true');
  svg.setAttribute('focusable', 'false');
  if (pause) {
    for (const x of ['3.25', '9.25']) {
      const bar = doc.createElementNS(SVG_NS, 'rect');
      for (const [name, value] of [['x', x], ['y', '2.5'], ['width', '3.5'], ['height', '11'], ['rx', '0.7']]) bar.setAttribute(name, value);
      svg.appendChild(bar);
    }
  } else {
    const path = doc.createElementNS(SVG_NS, 'path');
    path.setAttribute('d', PLAY_PATH);
    svg.appendChild(path);
  }
  return svg;
}

const stop = (event) => event.stopPropagation();

// A control pressed with the pointer hands the keyboard back to the slide show once the press is
// over: the player leaves keys aimed at a button or a slider to it, so after a clip was started
// with the mouse the arrow keys, Page Down and a presenter's remote would otherwise move nothing
// until the slide itself was clicked. A control reached with Tab keeps the keyboard.
function returnKeysAfterPress(player) {
  const win = player.ownerDocument.defaultView;
  player.addEventListener('pointerup', () => {
    win.setTimeout(() => {
      const show = player.closest('.veska-runtime');
      if (show && player.contains(player.ownerDocument.activeElement)) show.focus({ preventScroll: true });
    }, 0);
  }, true);
}

function button(doc, className, label) {
  const b = doc.createElement('button');
  b.type = 'button';
  b.className = className;
  b.setAttribute('aria-label', label);
  return b;
}

function range(doc, className, label, { min, max, step, value }) {
  const input = doc.createElement('input');
  input.type = 'range';
  input.className = className;
  input.setAttribute('aria-label', label);
  input.step = String(step);
  input.min = String(min);
  if (max !== undefined) input.max = String(max);
  input.value = String(value);
  return input;
}

// Builds the five controls of a player (classes runtime-<kind>-…), wires their views (custom
// properties on the player element) and actions to the media element and answers {parts: the
// controls to show, in order, refresh()}.
function buildControls(kind, media, object, player) {
  const doc = media.ownerDocument;
  const content = record(object.content);
  const { start, end, hint, hasSegment } = mediaSegment(content);
  const shown = mediaControls(content);
  const toggle = button(doc, `runtime-${kind}-toggle`, 'Play');
  const seek = range(doc, `runtime-${kind}-seek`, 'Seek', { min: start, step: 0.01, value: start });
  const time = doc.createElement('span');
  time.className = `runtime-${kind}-time`;
  time.textContent = '0:00 / 0:00';
  const mute = button(doc, `runtime-${kind}-mute`, 'Mute');
  mute.innerHTML = icon('volume-2');
  const volume = range(doc, `runtime-${kind}-volume`, 'Volume', { min: 0, max: 1, step: 0.01, value: media.volume });

  let lastAudible = media.volume > 0 ? media.volume : clamp(num(content.volume, 100), 1, 100) / 100;
  const isMuted = () => media.muted || media.volume === 0;
  const setProperty = (name, value) => player.style.setProperty(name, value);

  function segmentEnd() {
    return hasSegment ? end : Math.max(start, effectiveMediaDuration(media, hint));
  }

  function seekView() {
    const last = Math.max(start, segmentEnd());
    const now = clamp(num(media.currentTime, 0), start, last);
    seek.min = String(start);
    seek.max = String(last || start);
    seek.value = String(now);
    setProperty(`--${kind}-progress`, `${progressPercent(now, start, last)}%`);
    time.textContent = `${mediaClock(now - start)} / ${mediaClock(last - start)}`;
  }

  function playView() {
    const playing = !media.paused && !media.ended;
    toggle.replaceChildren(audioTransportIcon(doc, playing ? 'pause' : 'play'));
    toggle.setAttribute('aria-label', playing ? 'Pause' : 'Play');
  }

  function volumeView() {
    const muted = isMuted();
    const value = muted ? 0 : media.volume;
    if (!muted && media.volume > 0) lastAudible = media.volume;
    volume.value = String(value);
    setProperty(`--${kind}-volume-progress`, `${value * 100}%`);
    let name = 'volume-2';
    if (muted) name = 'volume-x';
    else if (media.volume < 0.5) name = 'volume-1';
    mute.innerHTML = icon(name);
    mute.setAttribute('aria-label', muted ? 'Unmute' : 'Mute');
  }

  for (const type of ['loadedmetadata', 'durationchange', 'timeupdate', 'seeking']) media.addEventListener(type, seekView);
  for (const type of ['play', 'pause', 'ended']) media.addEventListener(type, playView);
  media.addEventListener('volumechange', volumeView);

  toggle.addEventListener('click', (event) => {
    event.stopPropagation();
    if (media.paused) {
      try {
        Promise.resolve(media.play()).catch(() => {});
      } catch { /* refused */ }
    } else {
      media.pause();
    }
  });
  const onSeek = (event) => {
    event.stopPropagation();
    setMediaCurrentTimeReliable(media, Number(seek.value), start, end);
    seekView();
  };
  seek.addEventListener('input', onSeek);
  seek.addEventListener('change', onSeek);
  mute.addEventListener('click', (event) => {
    event.stopPropagation();
    if (isMuted()) {
      media.muted = false;
      if (media.volume === 0) media.volume = clamp(lastAudible || 1, 0.01, 1);
    } else {
      if (media.volume > 0) lastAudible = media.volume;
      media.muted = true;
    }
  });
  volume.addEventListener('input', (event) => {
    event.stopPropagation();
    const value = clamp(num(volume.value, 0), 0, 1);
    media.muted = false;
    media.volume = value;
    if (value > 0) lastAudible = value;
  });

  const parts = [];
  if (shown.toggle) parts.push(toggle);
  if (shown.seek) parts.push(seek);
  if (shown.time) parts.push(time);
  if (shown.volume) parts.push(mute, volume);
  return {
    parts,
    refresh() {
      seekView();
      playView();
      volumeView();
    },
  };
}

function applyProperties(element, props) {
  for (const [name, value] of Object.entries(props)) element.style.setProperty(name, value);
}

export function mountCustomAudioPlayer(inner, audio, object, projectColor) {
  const doc = inner.ownerDocument;
  const player = doc.createElement('div');
  player.className = 'runtime-audio-player';
  applyProperties(player, playerCustomProperties('audio', record(object.style), projectColor));
  player.style.border = audioPlayerBorder(record(object.style));
  player.style.boxSizing = 'border-box';
  player.addEventListener('pointerdown', stop);
  player.addEventListener('click', stop);
  returnKeysAfterPress(player);
  audio.classList.add('runtime-audio-native');
  const controls = buildControls('audio', audio, object, player);
  player.append(...controls.parts, audio);
  inner.appendChild(player);
  controls.refresh();
  return player;
}

// Keeps caption cues that the author did not place clear of the control bar (which lies 10 px above
// the video's bottom edge and is at least 38 px high): they move up by whole caption lines, whose
// height follows the video's (web views draw captions at 5 % of it).
export const CAPTION_CLEARANCE_PX = 58;
const CAPTION_LINE_SHARE = 0.06;

function liftCaptions(video, bar, object) {
  for (const track of video.querySelectorAll('track')) {
    track.addEventListener('load', () => {
      const cues = track.track && track.track.cues;
      const height = video.clientHeight || num(object.height, 0);
      if (!cues || !(height > 0)) return;
      const clearance = Math.max(CAPTION_CLEARANCE_PX, bar.offsetHeight + 20);
      const line = -1 - Math.ceil(clearance / (height * CAPTION_LINE_SHARE));
      for (const cue of Array.from(cues)) {
        if (cue.line !== 'auto') continue;
        cue.snapToLines = true;
        cue.line = line;
      }
    });
  }
}

export function mountCustomVideoPlayer(inner, video, object, projectColor) {
  const doc = inner.ownerDocument;
  const player = doc.createElement('div');
  player.className = 'runtime-video-player';
  applyProperties(player, playerCustomProperties('video', record(object.style), projectColor));
  video.controls = false;
  video.disablePictureInPicture = true;
  video.setAttribute('disablepictureinpicture', '');
  video.setAttribute('disableremoteplayback', '');
  try { video.disableRemotePlayback = true; } catch { /* not offered */ }
  video.setAttribute('controlslist', 'nodownload noremoteplayback noplaybackrate');
  const bar = doc.createElement('div');
  bar.className = 'runtime-video-controls';
  bar.setAttribute('role', 'group');
  bar.setAttribute('aria-label', 'Video player');
  bar.addEventListener('pointerdown', stop);
  bar.addEventListener('click', stop);
  returnKeysAfterPress(bar);
  const controls = buildControls('video', video, object, player);
  // the seek bar takes the free width, and may shrink below a range input's own width
  const seek = controls.parts.find((part) => part.classList.contains('runtime-video-seek'));
  if (seek) seek.style.minWidth = '0';
  bar.append(...controls.parts);
  if (controls.parts.length) liftCaptions(video, bar, object);
  else bar.style.display = 'none';
  player.append(video, bar);
  inner.appendChild(player);
  controls.refresh();
  return player;
}
