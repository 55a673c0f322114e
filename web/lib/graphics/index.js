// The graphics helpers as one API object (published as VeskaGraphics by the served script).
import * as shapes from './shapes.js';
import * as vocab from './vocab.js';
import * as effects from './effects.js';
import * as bounds from './bounds.js';
import * as arrange from './arrange.js';
import * as draw from './draw.js';
import * as transform from './transform.js';
import * as crop from './crop.js';
import * as connectors from './connectors.js';
import * as handles from './handles.js';
import { normalizeObject } from './normalize-object.js';

export const VERSION = '1.23.0';

export function createGraphicsApi() {
  return Object.freeze({
    VERSION,
    ...shapes,
    ...vocab,
    ...effects,
    ...bounds,
    ...arrange,
    ...draw,
    ...transform,
    ...crop,
    ...connectors,
    ...handles,
    normalizeObject,
  });
}
