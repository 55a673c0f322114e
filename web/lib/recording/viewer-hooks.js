// The viewer page's hooks for the recording window's capture and the recorded playback; the two
// share one playback instance (the capture previews a finished take with it).
import { createRecordingCapture } from './capture.js';
import { createRecordedPlayback } from './playback.js';

export function recordingViewerHooks() {
  let playback = null;
  const playbackFor = (page) => {
    if (!playback) playback = createRecordedPlayback(page);
    return playback;
  };
  return {
    playback: (page) => playbackFor(page),
    recording: (page) => createRecordingCapture(page, playbackFor(page)),
  };
}
