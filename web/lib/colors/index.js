import * as colors from './colors.js';
import { createStore } from './store.js';

export const VERSION = '1.8.0';
export * from './colors.js';
export { createStore };

export function createColorsApi() {
  return Object.freeze({ VERSION, ...colors, createStore });
}
