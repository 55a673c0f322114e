// Letting go of a live camera or microphone: the video element that shows a stream is paused and
// let go of it before the stream's tracks stop. Drawn without compositing, WebKit can leave the
// window waiting for ever for the next frame of a video whose tracks were stopped while it still
// showed them.

// Pauses `video` (when given) and clears its stream, then stops every track of every stream given
// (empty entries are skipped). Each step stands alone: a failure of one leaves the rest done.
export function releaseMedia(video, ...streams) {
  if (video) {
    try { video.pause(); } catch { /* not playing */ }
    try { video.srcObject = null; } catch { /* never shown */ }
  }
  for (const stream of streams) {
    if (!stream) continue;
    for (const track of stream.getTracks()) {
      try { track.stop(); } catch { /* already stopped */ }
    }
  }
}
