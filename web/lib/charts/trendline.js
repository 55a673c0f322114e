// Trendline samples over (x, y) pairs.
import { clamp } from './util.js';

const SAMPLES = 60;

function pairsOf(xValues, yValues) {
  const xs = Array.isArray(xValues) ? xValues : [];
  const ys = Array.isArray(yValues) ? yValues : [];
  const pairs = [];
  for (let i = 0; i < Math.min(xs.length, ys.length); i += 1) {
    const x = xs[i]; const y = ys[i];
    if (typeof x === 'number' && Number.isFinite(x) && typeof y === 'number' && Number.isFinite(y)) pairs.push([x, y]);
  }
  return pairs;
}

function leastSquares(points) {
  const n = points.length;
  if (n < 2) return null;
  let sx = 0; let sy = 0; let sxx = 0; let sxy = 0;
  for (const [x, y] of points) { sx += x; sy += y; sxx += x * x; sxy += x * y; }
  const d = n * sxx - sx * sx;
  if (Math.abs(d) < 1e-12) return null;
  const b = (n * sxy - sx * sy) / d;
  const a = (sy - b * sx) / n;
  return { a, b };
}

function sample(pairs, fn) {
  const xs = pairs.map((p) => p[0]);
  const lo = Math.min(...xs);
  const hi = Math.max(...xs);
  const out = [];
  for (let i = 0; i < SAMPLES; i += 1) {
    const x = lo + ((hi - lo) * i) / (SAMPLES - 1);
    const y = fn(x);
    if (y !== null && Number.isFinite(y)) out.push({ x, y });
  }
  return out;
}

function solve(matrix, rhs) {
  const n = rhs.length;
  const m = matrix.map((row, i) => [...row, rhs[i]]);
  for (let col = 0; col < n; col += 1) {
    let pivot = col;
    for (let r = col + 1; r < n; r += 1) if (Math.abs(m[r][col]) > Math.abs(m[pivot][col])) pivot = r;
    if (Math.abs(m[pivot][col]) < 1e-12) return null;
    [m[col], m[pivot]] = [m[pivot], m[col]];
    const p = m[col][col];
    for (let c = col; c <= n; c += 1) m[col][c] /= p;
    for (let r = 0; r < n; r += 1) {
      if (r === col) continue;
      const f = m[r][col];
      if (f === 0) continue;
      for (let c = col; c <= n; c += 1) m[r][c] -= f * m[col][c];
    }
  }
  return m.map((row) => row[n]);
}

export function trendlinePoints(xValues, yValues, type, order = 2, period = 2) {
  const pairs = pairsOf(xValues, yValues);
  if (pairs.length < 2 || !type || type === 'none') return [];
  if (type === 'movingAverage') {
    const p = clamp(Math.round(Number(period) || 2), 2, 100);
    const out = [];
    for (let i = p - 1; i < pairs.length; i += 1) {
      let sum = 0;
      for (let k = i - p + 1; k <= i; k += 1) sum += pairs[k][1];
      out.push({ x: pairs[i][0], y: sum / p });
    }
    return out;
  }
  if (type === 'linear') {
    const fit = leastSquares(pairs);
    return fit ? sample(pairs, (x) => fit.a + fit.b * x) : [];
  }
  if (type === 'exponential') {
    const fit = leastSquares(pairs.filter(([, y]) => y > 0).map(([x, y]) => [x, Math.log(y)]));
    return fit ? sample(pairs, (x) => Math.exp(fit.a + fit.b * x)) : [];
  }
  if (type === 'logarithmic') {
    const fit = leastSquares(pairs.filter(([x]) => x > 0).map(([x, y]) => [Math.log(x), y]));
    return fit ? sample(pairs, (x) => (x > 0 ? fit.a + fit.b * Math.log(x) : null)) : [];
  }
  if (type === 'polynomial') {
    const d = clamp(Math.round(Number(order) || 2), 2, 6);
    if (pairs.length < d + 1) return [];
    const size = d + 1;
    const powers = new Array(2 * d + 1).fill(0);
    const rhs = new Array(size).fill(0);
    for (const [x, y] of pairs) {
      let xp = 1;
      for (let k = 0; k <= 2 * d; k += 1) {
        powers[k] += xp;
        if (k < size) rhs[k] += y * xp;
        xp *= x;
      }
    }
    const matrix = Array.from({ length: size }, (_, r) => Array.from({ length: size }, (__, c) => powers[r + c]));
    const coeffs = solve(matrix, rhs);
    if (!coeffs) return [];
    return sample(pairs, (x) => coeffs.reduce((acc, c, k) => acc + c * x ** k, 0));
  }
  return [];
}
