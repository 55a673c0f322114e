// Recording media utilities for the pages that record camera and microphone and for the code that
// plays, exports and stores recordings.
import { createCaptureRecorderFactory } from './capture.js';
import { extensionForMime } from './formats.js';
import { createIdentify } from './identify.js';
import { createRecorderFactory } from './recorder.js';

export { baseMime, extensionForMime, formatExtensions, recordingFormats } from './formats.js';
export { EMPTY_RECORDING, UNKNOWN_FORMAT } from './identify.js';
export { captureFrameRate, expectedFrames, pcm16 } from './capture.js';
export { recordFormatSample } from './recorder.js';

// The four operations, bound to a page's global object (its MediaRecorder, Blob, clock, timers).
export function createRecordingMedia(global = globalThis) {
  const identify = createIdentify(global);
  return Object.freeze({
    createCaptureRecorder: createCaptureRecorderFactory(global),
    createRecorder: createRecorderFactory(global, identify),
    identify,
    extensionForMime,
  });
}
