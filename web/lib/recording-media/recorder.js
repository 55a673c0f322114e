// A media recorder of the web view with the first container format that works, optionally proven
// by recording a short sample first.
import { recordingFormats, streamKinds } from './formats.js';

const PROBE_STOP_MS = 900;
const PROBE_LATE_DATA_MS = 220;
const PROBE_LIMIT_MS = 2500;

// Records a short sample with the recorder; every failure gives an empty sample.
export function recordFormatSample(recorder, global = globalThis) {
  return new Promise((resolve) => {
    const chunks = [];
    let done = false;
    let stopTimer = 0;
    let lateTimer = 0;
    let limitTimer = 0;
    const onData = (event) => {
      if (event?.data && event.data.size > 0) chunks.push(event.data);
    };
    const onStop = () => {
      lateTimer = global.setTimeout(() => finish(true), PROBE_LATE_DATA_MS);
    };
    const onError = () => finish(false);
    function finish(keep) {
      if (done) return;
      done = true;
      global.clearTimeout(stopTimer);
      global.clearTimeout(lateTimer);
      global.clearTimeout(limitTimer);
      recorder.removeEventListener('dataavailable', onData);
      recorder.removeEventListener('stop', onStop);
      recorder.removeEventListener('error', onError);
      try {
        if (recorder.state !== 'inactive') recorder.stop();
      } catch { /* already stopping */ }
      resolve(new global.Blob(keep ? chunks : [], { type: recorder.mimeType || '' }));
    }
    recorder.addEventListener('dataavailable', onData);
    recorder.addEventListener('stop', onStop);
    recorder.addEventListener('error', onError);
    try {
      recorder.start();
    } catch {
      finish(false);
      return;
    }
    stopTimer = global.setTimeout(() => {
      try {
        if (recorder.state !== 'inactive') recorder.stop();
      } catch {
        finish(false);
      }
    }, PROBE_STOP_MS);
    limitTimer = global.setTimeout(() => finish(false), PROBE_LIMIT_MS);
  });
}

export function createRecorderFactory(global, identify) {
  return async function createRecorder(stream, options = {}) {
    const probe = Boolean(options && options.probe);
    const camera = streamKinds(stream).video;
    for (const type of recordingFormats(stream, global)) {
      try {
        const Recorder = global.MediaRecorder;
        const recorder = type ? new Recorder(stream, { mimeType: type }) : new Recorder(stream);
        if (!probe) return { recorder, mimeType: recorder.mimeType || type };
        const sample = await recordFormatSample(recorder, global);
        const identified = await identify(sample, { camera });
        return { recorder, mimeType: recorder.mimeType || type || identified.type };
      } catch (error) {
        global.console?.debug?.('Recording format did not start:', type || 'default', error);
      }
    }
    return null;
  };
}
