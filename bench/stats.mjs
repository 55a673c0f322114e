// Figures of a benchmark's samples and the line that prints them.
export const stats = (samples) => {
  const sorted = [...samples].sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: pick(0.5), p95: pick(0.95), max: sorted[sorted.length - 1], count: sorted.length };
};
export const ms = (v) => `${v.toFixed(2)} ms`.padStart(10);
export const row = (label, s) => console.log(`${label.padEnd(46)} median ${ms(s.median)}   p95 ${ms(s.p95)}   max ${ms(s.max)}   (${s.count})`);
