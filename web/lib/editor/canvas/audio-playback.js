// Sound objects play on the canvas: the play button of a sound object's drawn player starts and
// pauses its sound. The sound plays in an audio element of its own, kept in a hidden holder off the
// canvas (the canvas builds an object's element again when the object or its selection changes,
// and a media element taken out of the page stops), configured from the object as the slide player
// does it (segment, loop, speed, volume). The drawn player shows the state: the pause icon while it
// plays, the progress along its track and the time. The sound stops when its object is no longer
// drawn on the canvas (another page shown, the object deleted) or its sound was replaced, and when
// another document is loaded.
//
// A press on the play button selects the object and may drag it like a press anywhere else on it;
// only a press that did not move the object plays or pauses (`installCanvasAudioPlayback`). The
// button is a keyboard stop as well, played and paused with Enter or Space.
import { isPlainObject } from '../../model/util.js';
import { configureMediaElement, effectiveMediaDuration } from '../../player/media/element.js';
import {
  dataUrlType, isMediaDataUrl, mediaClock, mediaSegment, progressPercent, stripCodecsParameter,
} from '../../player/media/model.js';
import { dataUrlBytes } from '../../player/media/source.js';
import { els, state } from '../state.js';

const record = (value) => (isPlainObject(value) ? value : {});
const TOGGLE = '.editor-audio-toggle';
// A press that travels further than this (in screen pixels) is a drag, not a press on the button.
const PRESS_SLOP = 4;

// object id → { audio, src, url, object }
const players = new Map();
let holder = null;

function holderIn(doc) {
  if (holder && holder.ownerDocument === doc && holder.isConnected) return holder;
  holder = doc.createElement('div');
  holder.className = 'canvas-audio-holder';
  holder.hidden = true;
  doc.body.appendChild(holder);
  return holder;
}

// What the drawn player of the object shows: whether it plays, the time and the progress in percent
// along its segment (or its whole length). Without a sound started on the canvas: nothing.
export function canvasAudioView(objectId) {
  const player = players.get(objectId);
  if (!player) return null;
  const { audio, object } = player;
  const { start, end, hint } = mediaSegment(record(object).content);
  const duration = effectiveMediaDuration(audio, hint);
  const last = end > start ? end : duration;
  const now = Number(audio.currentTime) || 0;
  return {
    playing: !audio.paused && !audio.ended,
    time: `${mediaClock(Math.max(0, now - start))} / ${mediaClock(Math.max(0, last - start))}`,
    progress: progressPercent(now, start, last),
  };
}

const STOPPED = Object.freeze({ playing: false, time: '0:00 / 0:00', progress: 0 });

// Writes what is shown into a drawn player's parts (the toggle's icon is swapped by `icon`); without
// it, the player of a sound that is not playing.
export function paintAudioParts(inner, shown, icon) {
  const view = shown || STOPPED;
  const toggle = inner.querySelector(TOGGLE);
  if (toggle) {
    const name = view.playing ? 'pause' : 'play';
    if (toggle.dataset.state !== name) {
      toggle.dataset.state = name;
      toggle.setAttribute('aria-pressed', String(view.playing));
      toggle.replaceChildren(icon(inner.ownerDocument, name));
    }
  }
  const track = inner.querySelector('.editor-audio-track');
  if (track) track.style.setProperty('--audio-progress', `${Math.round(view.progress * 10) / 10}%`);
  const time = inner.querySelector('.editor-audio-time');
  if (time && time.textContent !== view.time) time.textContent = view.time;
}

let paintIcon = null;

function paintDrawn(objectId) {
  if (!els.canvas || !paintIcon) return;
  const view = canvasAudioView(objectId);
  for (const node of els.canvas.querySelectorAll('.canvas-object.object-audio')) {
    if (node.dataset.objectId !== objectId) continue;
    const inner = node.querySelector(':scope > .object-content');
    if (inner) paintAudioParts(inner, view, paintIcon);
  }
}

function release(objectId) {
  const player = players.get(objectId);
  if (!player) return;
  players.delete(objectId);
  const { audio, url } = player;
  audio.pause();
  audio.removeAttribute('src');
  audio.load();
  audio.remove();
  if (url) audio.ownerDocument.defaultView?.URL?.revokeObjectURL?.(url);
}

// Stops every sound started on the canvas.
export function stopCanvasAudio() {
  for (const id of [...players.keys()]) {
    release(id);
    paintDrawn(id);
  }
}

function startPlayer(doc, object) {
  const src = stripCodecsParameter(record(object.content).src);
  if (!src) return null;
  const win = doc.defaultView || globalThis;
  const audio = doc.createElement('audio');
  audio.dataset.objectId = object.id;
  configureMediaElement(audio, object);
  let url = '';
  try {
    url = isMediaDataUrl(src) ? win.URL.createObjectURL(new win.Blob([dataUrlBytes(src)], { type: dataUrlType(src) })) : '';
  } catch {
    url = '';
  }
  audio.setAttribute('src', url || src);
  const player = { audio, src: record(object.content).src, url, object };
  players.set(object.id, player);
  for (const type of ['play', 'pause', 'ended', 'timeupdate', 'durationchange', 'loadedmetadata']) {
    audio.addEventListener(type, () => {
      if (players.get(object.id) === player) paintDrawn(object.id);
    });
  }
  holderIn(doc).appendChild(audio);
  return player;
}

// Plays or pauses the sound of the object (an audio object with a source); answers whether it plays.
export function toggleCanvasAudio(object, doc = els.canvas?.ownerDocument) {
  if (!doc || !isPlainObject(object) || object.type !== 'audio') return false;
  let player = players.get(object.id);
  if (player && player.src !== record(object.content).src) {
    release(object.id);
    player = null;
  }
  if (!player) player = startPlayer(doc, object);
  if (!player) return false;
  player.object = object;
  const { audio } = player;
  if (!audio.paused && !audio.ended) {
    audio.pause();
    paintDrawn(object.id);
    return false;
  }
  Promise.resolve(audio.play()).catch(() => paintDrawn(object.id));
  paintDrawn(object.id);
  return true;
}

// After a canvas render: sounds whose object is no longer drawn, or whose sound was replaced, stop.
export function settleCanvasAudio(objectOf) {
  for (const [id, player] of [...players]) {
    const drawn = [...(els.canvas?.querySelectorAll('.canvas-object.object-audio') || [])].some((node) => node.dataset.objectId === id);
    const object = drawn ? objectOf(id) : null;
    if (!object || object.type !== 'audio' || record(object.content).src !== player.src) {
      release(id);
      continue;
    }
    player.object = object;
  }
}

// The press on a play button that is under way: { objectId, pointerId, x, y }.
let press = null;

function toggleUnder(event) {
  const target = event.target;
  const direct = target && target.closest ? target.closest(TOGGLE) : null;
  if (direct) return direct;
  const doc = els.canvas?.ownerDocument;
  if (!doc || typeof doc.elementsFromPoint !== 'function') return null;
  for (const element of doc.elementsFromPoint(Number(event.clientX) || 0, Number(event.clientY) || 0)) {
    const toggle = element.closest ? element.closest(TOGGLE) : null;
    if (toggle) return toggle;
  }
  return null;
}

// Listens on the canvas before its own handlers (capture): a press that starts on a sound object's
// play button and ends without moving the object plays or pauses it. `objectOf` finds a drawn object
// by id; `icon` builds an icon element (document, name).
export function installCanvasAudioPlayback(canvas, { objectOf, icon }) {
  paintIcon = icon;
  canvas.addEventListener('pointerdown', (event) => {
    press = null;
    if (event.button !== 0) return;
    const toggle = toggleUnder(event);
    const node = toggle && canvas.contains(toggle) ? toggle.closest('.canvas-object.object-audio') : null;
    if (!node) return;
    press = { objectId: node.dataset.objectId, pointerId: event.pointerId, x: event.clientX, y: event.clientY };
  }, true);
  const finish = (event) => {
    const pressed = press;
    press = null;
    if (!pressed || event.type !== 'pointerup' || event.pointerId !== pressed.pointerId) return;
    if (Math.hypot(event.clientX - pressed.x, event.clientY - pressed.y) > PRESS_SLOP) return;
    const interaction = state.interaction;
    if (interaction && interaction.moved) return;
    const object = objectOf(pressed.objectId);
    if (object) toggleCanvasAudio(object, canvas.ownerDocument);
  };
  canvas.addEventListener('pointerup', finish, true);
  canvas.addEventListener('pointercancel', finish, true);
  // The button holding the keyboard: Enter or Space plays or pauses (a held key's repeats do
  // nothing), and the key goes no further (Enter would start editing the selection).
  canvas.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    if (event.ctrlKey || event.metaKey || event.altKey || event.shiftKey || event.isComposing) return;
    const toggle = event.target && event.target.closest ? event.target.closest(TOGGLE) : null;
    const node = toggle && canvas.contains(toggle) ? toggle.closest('.canvas-object.object-audio') : null;
    if (!node) return;
    event.preventDefault();
    event.stopPropagation();
    if (event.repeat) return;
    const object = objectOf(node.dataset.objectId);
    if (object) toggleCanvasAudio(object, canvas.ownerDocument);
  });
}
