// Letting go of a live camera or microphone: the video element that shows a stream lets go of it
// before the stream's tracks stop, and is never paused first. Drawn without compositing, WebKit's
// player hands each frame to the page's thread and waits until it is drawn: a video whose tracks
// were stopped while it still showed them, or a live picture paused while its next frame was
// already on the way, left the window waiting for ever (a pause raced the camera's next frame about
// once in a hundred closes). Letting go of the stream ends the player, which first releases any
// frame still waiting.

// Clears the stream of `video` (when given), then stops every track of every stream given (empty
// entries are skipped). Each step stands alone: a failure of one leaves the rest done.
export function releaseMedia(video, ...streams) {
  if (video) {
    try { video.srcObject = null; } catch { /* never shown */ }
  }
  for (const stream of streams) {
    if (!stream) continue;
    for (const track of stream.getTracks()) {
      try { track.stop(); } catch { /* already stopped */ }
    }
  }
}
