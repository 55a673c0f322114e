// Short media files for program tests, made with /usr/bin/ffmpeg in `folder` and answered as data
// URLs (as a user's inserted files are kept, inside the document): a 3 s H.264/AAC MP4 of a test
// picture with a tone, and a 3 s MP3 tone.
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

export async function makeMedia(folder) {
  const mp4 = path.join(folder, 'clip.mp4');
  const mp3 = path.join(folder, 'tone.mp3');
  const ffmpeg = (...args) => execFileSync('/usr/bin/ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args]);
  ffmpeg('-f', 'lavfi', '-i', 'testsrc=size=320x180:rate=25:duration=3', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=3',
    '-c:v', 'libx264', '-profile:v', 'baseline', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-b:a', '64k', '-movflags', '+faststart', '-shortest', mp4);
  ffmpeg('-f', 'lavfi', '-i', 'sine=frequency=660:duration=3', '-c:a', 'libmp3lame', '-b:a', '64k', mp3);
  const dataUrl = async (file, type) => `data:${type};base64,${(await readFile(file)).toString('base64')}`;
  return { video: await dataUrl(mp4, 'video/mp4'), audio: await dataUrl(mp3, 'audio/mpeg') };
}
