// Value axis scaling, ticks and number formatting.
import { finiteOrNull, isRecord } from './util.js';

export function niceAxisStep(raw, integerPreferred) {
  const value = Number(raw);
  if (!Number.isFinite(value) || value <= 0) return 1;
  const e = Math.floor(Math.log10(Math.abs(value)));
  const p = 10 ** e;
  const m = Math.abs(value) / p;
  let factor;
  if (integerPreferred) {
    factor = m <= 1.5 ? 1 : m <= 3 ? 2 : m <= 7 ? 5 : 10;
    const step = factor * p;
    return step < 1 ? 1 : step;
  }
  factor = m <= 1 ? 1 : m <= 2 ? 2 : m <= 2.5 ? 2.5 : m <= 5 ? 5 : 10;
  return factor * p;
}

function finiteValues(values) {
  const out = [];
  for (const v of Array.isArray(values) ? values : []) {
    if (typeof v === 'number' && Number.isFinite(v)) out.push(v);
  }
  return out;
}

export function numericBounds(values, includeZero) {
  const list = finiteValues(values);
  if (!list.length) return { min: 0, max: 1, span: 1, integerPreferred: true, autoMajorUnit: null };
  const integerPreferred = list.every((v) => Number.isInteger(v));
  let min = Math.min(...list);
  let max = Math.max(...list);
  if (min === max) {
    const v = min;
    if (includeZero && v >= 0) { min = 0; max = Math.max(1, v); }
    else if (includeZero && v <= 0) { min = Math.min(-1, v); max = 0; }
    else {
      const d = v === 0 ? 0.1 : Math.abs(v) * 0.1;
      min = v - d; max = v + d;
    }
  }
  let step;
  if (includeZero && min >= 0) {
    step = niceAxisStep(Math.max(max, 1) / 5, integerPreferred);
    min = 0;
    max = Math.max(step, Math.ceil(max / step - 1e-9) * step);
  } else if (includeZero && max <= 0) {
    step = niceAxisStep(Math.max(Math.abs(min), 1) / 5, integerPreferred);
    min = Math.min(-step, Math.floor(min / step + 1e-9) * step);
    max = 0;
  } else {
    if (includeZero) { min = Math.min(min, 0); max = Math.max(max, 0); }
    const pad = (max - min) * 0.04;
    min -= pad; max += pad;
    step = niceAxisStep((max - min) / 5, integerPreferred);
    if (includeZero) {
      min = Math.floor(min / step + 1e-9) * step;
      max = Math.ceil(max / step - 1e-9) * step;
    }
  }
  return { min: clean(min), max: clean(max), span: clean(max - min), integerPreferred, autoMajorUnit: step };
}

function clean(v) {
  const r = Number(v.toPrecision(12));
  return Object.is(r, -0) ? 0 : r;
}

export function axisBounds(values, includeZero, manualMin, manualMax) {
  const auto = numericBounds(values, includeZero);
  const lo = finiteOrNull(manualMin);
  const hi = finiteOrNull(manualMax);
  const min = lo === null ? auto.min : lo;
  let max = hi === null ? auto.max : hi;
  if (!(max > min)) max = min + (min === 0 ? 0.1 : Math.abs(min) * 0.1);
  return {
    min,
    max: clean(max),
    span: clean(max - min),
    integerPreferred: auto.integerPreferred,
    autoMajorUnit: lo === null && hi === null ? auto.autoMajorUnit : null,
  };
}

export function tickValues(bound, unit) {
  const b = isRecord(bound) ? bound : { min: 0, max: 1, span: 1 };
  const min = Number(b.min);
  const max = Number(b.max);
  const span = Number.isFinite(b.span) ? b.span : max - min;
  let step = finiteOrNull(unit, true);
  if (step === null) step = finiteOrNull(b.autoMajorUnit, true);
  if (step === null) step = niceAxisStep(span / 5, b.integerPreferred);
  const ticks = [];
  if (Number.isFinite(min) && Number.isFinite(max) && step > 0) {
    const first = Math.ceil(min / step - 1e-12);
    for (let i = 0; ticks.length < 40; i += 1) {
      const v = (first + i) * step;
      if (v > max + 1e-9 * step) break;
      ticks.push(clean(v));
    }
  }
  if (!ticks.length && Number.isFinite(min) && Number.isFinite(max)) {
    for (let i = 0; i < 5; i += 1) ticks.push(clean(min + ((max - min) * i) / 4));
  }
  return ticks;
}

export function tickLength(chart) {
  const position = isRecord(chart) ? chart.axisTickPosition : undefined;
  if (position === 'inside') return -4;
  if (position === 'cross') return 3;
  if (position === 'none') return 0;
  return 4;
}

const formatters = new Map();
function formatterFor(locale) {
  if (!formatters.has(locale)) {
    let f = null;
    try { f = new Intl.NumberFormat(locale, { maximumFractionDigits: 6 }); } catch { f = null; }
    formatters.set(locale, f);
  }
  return formatters.get(locale);
}

export function formatNumber(value, locale = 'en-US') {
  const x = typeof value === 'number' ? value : Number(value);
  if (!Number.isFinite(x) || value === null || value === '' || typeof value === 'boolean') return '';
  const a = Math.abs(x);
  if (a >= 1e9) return `${Number((x / 1e9).toPrecision(4))}B`;
  if (a >= 1e6) return `${Number((x / 1e6).toPrecision(4))}M`;
  if (a > 0 && a < 1e-4) return x.toExponential(2);
  const rounded = Number(x.toPrecision(8));
  const f = formatterFor(locale);
  return f ? f.format(rounded) : String(rounded);
}
