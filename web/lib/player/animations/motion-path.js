// Motion paths: the points of an object's path sampled along a polyline or a Catmull-Rom spline, and
// the `left`/`top` frames that move the object element through them.
import { parseMotionPathPoints } from '../animation-model.js';
import { num, record } from '../util.js';

export const SAMPLES_PER_SEGMENT = 14;

function catmullRom(p0, p1, p2, p3, t) {
  const t2 = t * t;
  const t3 = t2 * t;
  return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

// Offsets from the object's position along its path, starting at the origin. A linear curve, or a
// path of fewer than three points with the origin, is the polyline itself; otherwise a uniform
// Catmull-Rom spline through every point, 14 samples a segment.
export function sampleMotionPath(points, curve = 'smooth') {
  const list = [{ x: 0, y: 0 }, ...(Array.isArray(points) ? points : []).map((p) => ({ x: num(p.x, 0), y: num(p.y, 0) }))];
  if (curve === 'linear' || list.length < 3) return list;
  const out = [{ x: 0, y: 0 }];
  const last = list.length - 1;
  for (let i = 0; i < last; i += 1) {
    const p0 = list[Math.max(0, i - 1)];
    const p1 = list[i];
    const p2 = list[i + 1];
    const p3 = list[Math.min(last, i + 2)];
    for (let k = 1; k <= SAMPLES_PER_SEGMENT; k += 1) {
      const t = k / SAMPLES_PER_SEGMENT;
      out.push({ x: catmullRom(p0.x, p1.x, p2.x, p3.x, t), y: catmullRom(p0.y, p1.y, p2.y, p3.y, t) });
    }
  }
  return out;
}

// The element frames of an object's own motion path, or null when the path has no points.
export function motionPathFrames(object) {
  const path = record(record(object && object.animation).motionPath);
  const points = parseMotionPathPoints(path.points);
  if (!points.length) return null;
  const x = num(object.x, 0);
  const y = num(object.y, 0);
  return sampleMotionPath(points, path.curve).map((p) => ({ left: `${x + p.x}px`, top: `${y + p.y}px` }));
}
