// The media support of the slide player (plugged in through createRuntime's `media` factory): audio
// and video configuration, WebVTT captions, the custom audio and video players, and media sources
// whose object URLs live as long as their slide.
import { record } from '../util.js';
import { mountCustomAudioPlayer, mountCustomVideoPlayer } from './controls.js';
import { configureMediaElement } from './element.js';
import { captionTrack } from './model.js';
import { assignRuntimeMediaSource } from './source.js';

export { audioTransportIcon, mountCustomAudioPlayer, mountCustomVideoPlayer } from './controls.js';
export { configureMediaElement, effectiveMediaDuration, setMediaCurrentTimeReliable } from './element.js';
export { captionText, captionTrack, mediaClock, stripCodecsParameter } from './model.js';
export { assignRuntimeMediaSource } from './source.js';

// Adds the caption track of a video whose object carries valid WebVTT text; a default track is
// switched to showing once the video knows its metadata.
export function attachCaptionTrack(video, object, presentationLanguage) {
  const caption = captionTrack(record(object && object.accessibility), presentationLanguage);
  if (!caption) return null;
  const track = video.ownerDocument.createElement('track');
  track.kind = caption.kind;
  track.srclang = caption.srclang;
  track.label = caption.label;
  track.default = caption.default;
  track.src = caption.src;
  video.appendChild(track);
  if (caption.default) {
    video.addEventListener('loadedmetadata', () => {
      if (track.track) track.track.mode = 'showing';
    }, { once: true });
  }
  return track;
}

// Stops a media element of a slide that is being left and lets go of its data.
function release(element) {
  try {
    element.pause();
    element.removeAttribute('src');
    element.load();
  } catch { /* already gone */ }
}

export function createMedia(ctx) {
  const settings = record(ctx.project && ctx.project.settings);
  const language = record(settings.accessibility).language;
  let elements = new Set();

  return {
    configure(element, object) {
      elements.add(element);
      configureMediaElement(element, object, { audioPreference: ctx.audioPreference ?? ctx.options?.audioPreference });
    },
    attachCaptions(video, object) {
      attachCaptionTrack(video, object, language);
    },
    mountAudioPlayer(inner, audio, object) {
      mountCustomAudioPlayer(inner, audio, object, settings.projectColor);
    },
    mountVideoPlayer(inner, video, object) {
      mountCustomVideoPlayer(inner, video, object, settings.projectColor);
    },
    assignSource(element, src) {
      elements.add(element);
      return assignRuntimeMediaSource(element, src, ctx);
    },
    slideLeave() {
      const leaving = elements;
      elements = new Set();
      for (const element of leaving) release(element);
    },
    destroy() {
      const leaving = elements;
      elements = new Set();
      for (const element of leaving) release(element);
    },
  };
}
