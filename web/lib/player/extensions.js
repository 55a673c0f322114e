// Extension points of the player core, and the built-in stand-ins used until richer ones are plugged
// in (createRuntime in index.js takes `animations` and `media` factories).
//
// A factory is called once per mounted player with the player context (see `playerContext` in
// player.js: project, options, root, stage, reducedMotion, audioPreference, currentIndex(),
// currentSlide(), previousIndex(), isDestroyed(), renderToken(), objectElement(id), goRelative(),
// renderSlide(), trackObjectUrl(url, token)) and answers an object with these members (all optional):
//
// animations
//   enterSlide(slide, index)   a slide render begins; its sequence is slide.animationSequence
//                              (already normalised against the slide's own objects)
//   objectBuilt(element, object, visual)
//                              an object element was built (class-based entrance, motion path)
//   prepare()                  all objects are on the stage (hide enter-step objects, automatic group)
//   advance() -> boolean       play the next click group; true when the advance was taken (also
//                              while a group runs), false to let the player move to the next slide
//   playExits() -> Promise     exit animations before a relative move leaves the slide
//   clear()                    at every render and at destroy: cancel timers, reset sequence state
//   destroy()
//
// media
//   configure(element, object)             rate, volume, muting, segment, poster
//   attachCaptions(video, object)          caption track
//   mountVideoPlayer(inner, video, object) custom controls (mount option customVideoPlayer true)
//   mountAudioPlayer(inner, audio, object) audio controls (always)
//   assignSource(element, src)             the media source; object URLs made for it are handed to
//                                          context.trackObjectUrl(url, token) with the renderToken()
//                                          taken when the work started, so they are released when the
//                                          slide is left (or at once when it was left meanwhile)
//   slideLeave(index)                      the slide is about to be replaced or the player destroyed
//   destroy()

export function createPlainAnimations() {
  return {
    enterSlide() {},
    objectBuilt() {},
    prepare() {},
    advance: () => false,
    playExits: () => undefined,
    clear() {},
    destroy() {},
  };
}

// Native controls and a direct source until the media support is plugged in.
export function createPlainMedia() {
  return {
    configure() {},
    attachCaptions() {},
    mountVideoPlayer(inner, video) {
      video.controls = true;
      inner.appendChild(video);
    },
    mountAudioPlayer(inner, audio) {
      audio.controls = true;
      inner.appendChild(audio);
    },
    assignSource(element, src) {
      if (src) element.setAttribute('src', src);
      else element.removeAttribute('src');
    },
    slideLeave() {},
    destroy() {},
  };
}

const ANIMATION_MEMBERS = Object.keys(createPlainAnimations());
const MEDIA_MEMBERS = Object.keys(createPlainMedia());

function complete(instance, fallback, members) {
  const out = {};
  for (const name of members) {
    out[name] = instance && typeof instance[name] === 'function' ? instance[name].bind(instance) : fallback[name];
  }
  return out;
}

export function createExtensions(factories, context) {
  const make = (factory) => (typeof factory === 'function' ? factory(context) : null);
  return {
    animations: complete(make(factories.animations), createPlainAnimations(), ANIMATION_MEMBERS),
    media: complete(make(factories.media), createPlainMedia(), MEDIA_MEMBERS),
  };
}
