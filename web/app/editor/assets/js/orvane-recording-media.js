// Recording media utilities of the editor and the recording window (`VeskaOrvaneRecordingMedia`).
import { createRecordingMedia } from '../../../../lib/recording-media/index.js';

globalThis.VeskaOrvaneRecordingMedia = createRecordingMedia(globalThis);
