#!/usr/bin/env node
// The look check of the animation engine and the media support: plays a deck with every entrance
// and exit type, sequence effects, motion paths, audio and video players with captions in headless
// Chromium and writes screenshots to a folder for a person to look at.
//
//   node web/test/player-anim/look.mjs [out folder, default /tmp/veska-look]
//
// A short WebM test video is made with /usr/bin/ffmpeg when it is there; otherwise the video
// objects play a WAV tone (black picture).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PHOTO } from '../player/deck.mjs';
import { openPlayerPage } from '../player/harness.mjs';
import { engineRuntimeScript, RUNTIME_PATH, wavDataUrl } from './engine.mjs';

const out = path.resolve(process.argv[2] || '/tmp/veska-look');
mkdirSync(out, { recursive: true });

function testVideo() {
  if (!existsSync('/usr/bin/ffmpeg')) return wavDataUrl(6);
  const dir = mkdtempSync(path.join(os.tmpdir(), 'veska-look-'));
  try {
    const file = path.join(dir, 'clip.webm');
    execFileSync('/usr/bin/ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'testsrc=size=320x180:rate=10', '-f', 'lavfi', '-i', 'sine=frequency=440',
      '-t', '6', '-c:v', 'libvpx', '-b:v', '200k', '-c:a', 'libopus', '-shortest', file]);
    return `data:video/webm;codecs=vp8,opus;base64,${readFileSync(file).toString('base64')}`;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const TYPES = ['fade', 'slide-up', 'slide-down', 'slide-left', 'slide-right', 'zoom', 'rotate', 'grow', 'spin', 'float', 'bounce'];
const label = (id, x, y, text, extra = {}) => ({
  id, type: 'shape', x, y, width: 200, height: 90, content: { shapeType: 'rectangle', text }, style: { fill: '#4f7cff', color: '#ffffff', fontSize: 18, radius: 10 }, ...extra,
});
const grid = (i) => ({ x: 40 + (i % 4) * 300, y: 60 + Math.floor(i / 4) * 190 });
const caption = 'WEBVTT\n\n00:00.000 --> 00:06.000\nCaptions read along with the video';

const video = testVideo();
const DECK = {
  metadata: { title: 'Look' },
  settings: { width: 1280, height: 720, projectColor: '#f5840b' },
  slides: [
    {
      id: 'enter',
      name: 'Entrances',
      background: { color: '#f4f6f8' },
      objects: TYPES.map((type, i) => label(`enter-${type}`, grid(i).x, grid(i).y, `enter ${type}`, {
        animation: { enter: { type, duration: 3 }, exit: { type, duration: 3 } },
      })),
    },
    {
      id: 'paths',
      name: 'Motion paths and sequence',
      background: { color: '#ffffff' },
      objects: [
        label('smooth', 80, 80, 'smooth path', { animation: { motionPath: { points: '300, 0\n300, 300\n600, 300', duration: 4 } } }),
        label('linear', 80, 520, 'linear path', { animation: { motionPath: { points: '300, -100; 500, 0', curve: 'linear', duration: 4 } } }),
        ...TYPES.slice(0, 6).map((type, i) => label(`seq-${type}`, 900, 40 + i * 110, `step ${type}`, { style: { fill: '#0e9f6e', color: '#fff', fontSize: 16, radius: 8 } })),
      ],
      animationSequence: TYPES.slice(0, 6).map((type, i) => ({
        objectId: `seq-${type}`, phase: i % 2 ? 'exit' : 'enter', type, trigger: i ? 'with-previous' : 'after-previous', duration: 3,
      })),
    },
    {
      id: 'media',
      name: 'Media',
      background: { color: '#e9eef2' },
      objects: [
        { id: 'video', type: 'video', x: 60, y: 60, width: 640, height: 360, content: { src: video, posterSrc: PHOTO }, accessibility: { captionsVtt: caption } },
        { id: 'small', type: 'video', x: 760, y: 60, width: 320, height: 180, content: { src: video, startTime: 1, endTime: 4 }, style: { radius: 16, borderWidth: 2, borderColor: '#f5840b' } },
        { id: 'audio', type: 'audio', x: 60, y: 480, width: 420, height: 52, content: { src: wavDataUrl(8), startTime: 2, endTime: 6 } },
        { id: 'audio2', type: 'audio', x: 540, y: 480, width: 420, height: 52, content: { src: wavDataUrl(8), volume: 0 }, style: { background: '#17202a', color: '#ffffff', fill: '#0e9f6e', trackColor: '#3b4754', borderColor: '#0e9f6e' } },
        { id: 'bare', type: 'video', x: 760, y: 280, width: 320, height: 180, content: { src: video, controls: false, showSeek: false, showDuration: false, showVolume: false } },
      ],
    },
  ],
};

const h = await openPlayerPage({ files: { [RUNTIME_PATH]: await engineRuntimeScript() } });
const { page } = h;
const shot = async (name) => {
  await page.screenshot({ path: path.join(out, `${name}.png`) });
  process.stdout.write(`${path.join(out, `${name}.png`)}\n`);
};
try {
  await page.evaluate((deck) => {
    window.player = VeskaPresentationRuntime.mount(document.getElementById('host'), deck, { customVideoPlayer: true });
  }, DECK);
  await page.waitForTimeout(1000);
  await shot('1-entrances-midway');
  await page.waitForTimeout(2500);
  await shot('2-entrances-done');
  await page.evaluate(() => window.player.next());
  await page.waitForTimeout(1000);
  await shot('3-exits-midway');
  await page.waitForTimeout(3000);
  await page.waitForTimeout(1200);
  await shot('4-paths-and-steps-midway');
  await page.waitForTimeout(3500);
  await shot('5-paths-and-steps-done');
  await page.evaluate(() => window.player.goToSlideInstant('media'));
  await page.waitForFunction(() => [...document.querySelectorAll('video')].every((v) => v.readyState >= 1));
  await page.evaluate(() => { const v = document.querySelector('[data-object-id="video"] video'); v.muted = true; return v.play(); });
  await page.waitForTimeout(1500);
  await page.hover('[data-object-id="video"] video');
  await shot('6-media');
  await page.setViewportSize({ width: 480, height: 400 });
  await page.waitForTimeout(500);
  await shot('7-media-narrow');
} finally {
  await h.close();
}
