// Measurement units: every geometry field shows and takes document pixels in the project's unit.
import { finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { setAttribute } from '../../ui/writes.js';
import { state } from '../state.js';

export const MEASUREMENT_UNITS = Object.freeze({
  px: Object.freeze({ unit: 'px', abbreviation: 'px', pixelsPerUnit: 1, decimals: 2, step: 1 }),
  mm: Object.freeze({ unit: 'mm', abbreviation: 'mm', pixelsPerUnit: 96 / 25.4, decimals: 2, step: 0.1 }),
  inch: Object.freeze({ unit: 'inch', abbreviation: 'in', pixelsPerUnit: 96, decimals: 3, step: 0.01 }),
});

export function normalizeMeasurementUnit(value) {
  return value === 'mm' || value === 'inch' ? value : 'px';
}

// The project's unit (the open document unless another is given).
export function measurementUnit(project = state.project) {
  const settings = isPlainObject(project) && isPlainObject(project.settings) ? project.settings : {};
  return normalizeMeasurementUnit(settings.measurementUnit);
}

export function measurementSpec(project = state.project) {
  return MEASUREMENT_UNITS[measurementUnit(project)];
}

export function pxToMeasurement(px, project) {
  return (finiteNumber(px) ?? 0) / measurementSpec(project).pixelsPerUnit;
}

// A value typed in the project's unit as pixels; a non-numeric value gives the fallback.
export function measurementToPx(value, fallbackPx, project) {
  const n = typeof value === 'number' ? value : finiteNumber(String(value ?? '').trim().replace(',', '.'));
  if (n === undefined || !Number.isFinite(n)) return fallbackPx;
  return n * measurementSpec(project).pixelsPerUnit;
}

// Pixels as text in the unit: rounded to the unit's (or the given) decimals, without trailing
// zeros; with `suffix`, followed by a blank and the abbreviation.
export function formatMeasurement(px, { suffix = false, decimals } = {}, project) {
  const info = measurementSpec(project);
  const places = finiteNumber(decimals) ?? info.decimals;
  const text = String(roundTo(pxToMeasurement(px, project), places));
  return suffix ? `${text} ${info.abbreviation}` : text;
}

export function configureMeasurementInput(input, { minPx, maxPx, step } = {}, project) {
  if (!input) return input;
  const info = measurementSpec(project);
  // Written only where they differ: every render of the panels configures its fields again.
  setAttribute(input, 'step', String(finiteNumber(step) ?? info.step));
  setAttribute(input, 'min', finiteNumber(minPx) !== undefined ? formatMeasurement(minPx, {}, project) : null);
  setAttribute(input, 'max', finiteNumber(maxPx) !== undefined ? formatMeasurement(maxPx, {}, project) : null);
  setAttribute(input, 'data-measurement-unit', info.unit);
  return input;
}

export function setMeasurementInputValue(input, px, options = {}, project) {
  if (!input) return input;
  configureMeasurementInput(input, options, project);
  const text = formatMeasurement(px, { decimals: options.decimals }, project);
  if (input.value !== text) input.value = text;
  return input;
}
