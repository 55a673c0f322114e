// Browser-test support: the player runtime with the animation engine and the media support plugged
// in (as the editor's runtime script publishes it), bundled like a served script, and small media
// files made in memory.
import path from 'node:path';
import * as esbuild from 'esbuild';
import { REPO_ROOT } from '../support/server.mjs';

export const RUNTIME_PATH = '/editor/assets/js/runtime.js';

// A classic script publishing VeskaPresentationRuntime with both engines.
export async function engineRuntimeScript() {
  const result = await esbuild.build({
    stdin: {
      resolveDir: path.join(REPO_ROOT, 'web', 'test', 'player-anim'),
      sourcefile: 'engine-runtime.js',
      contents: `
        import { createRuntime } from '../../lib/player/index.js';
        import { createAnimations } from '../../lib/player/animations/index.js';
        import { createMedia } from '../../lib/player/media/index.js';
        if (!globalThis.VeskaPresentationCore) throw new Error('Veska Presentation Core is not loaded.');
        const runtime = createRuntime({ animations: createAnimations, media: createMedia });
        globalThis.VeskaPresentationRuntime = Object.freeze({ mount: runtime.mount, normalizeProject: runtime.normalizeProject });
      `,
    },
    bundle: true, format: 'iife', platform: 'browser', target: ['es2022'], write: false, logLevel: 'silent',
  });
  return Buffer.from(result.outputFiles[0].contents);
}

// A mono 16-bit PCM WAV of the given seconds: a quiet tone, so the media has a real duration.
export function wavBytes(seconds, rate = 8000) {
  const samples = Math.round(seconds * rate);
  const buffer = Buffer.alloc(44 + samples * 2);
  buffer.write('RIFF', 0, 'ascii');
  buffer.writeUInt32LE(36 + samples * 2, 4);
  buffer.write('WAVEfmt ', 8, 'ascii');
  buffer.writeUInt32LE(16, 16);
  buffer.writeUInt16LE(1, 20);
  buffer.writeUInt16LE(1, 22);
  buffer.writeUInt32LE(rate, 24);
  buffer.writeUInt32LE(rate * 2, 28);
  buffer.writeUInt16LE(2, 32);
  buffer.writeUInt16LE(16, 34);
  buffer.write('data', 36, 'ascii');
  buffer.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i += 1) buffer.writeInt16LE(Math.round(Math.sin((i / rate) * 2 * Math.PI * 440) * 600), 44 + i * 2);
  return buffer;
}

export function wavDataUrl(seconds, type = 'audio/wav') {
  return `data:${type};base64,${wavBytes(seconds).toString('base64')}`;
}

// A classic script publishing the media helpers for direct checks (window.VeskaMediaProbe).
export async function mediaProbeScript() {
  const result = await esbuild.build({
    stdin: {
      resolveDir: path.join(REPO_ROOT, 'web', 'test', 'player-anim'),
      sourcefile: 'media-probe.js',
      contents: `
        import { effectiveMediaDuration, setMediaCurrentTimeReliable } from '../../lib/player/media/index.js';
        globalThis.VeskaMediaProbe = { effectiveMediaDuration, setMediaCurrentTimeReliable };
      `,
    },
    bundle: true, format: 'iife', platform: 'browser', target: ['es2022'], write: false, logLevel: 'silent',
  });
  return Buffer.from(result.outputFiles[0].contents);
}
