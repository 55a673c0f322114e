// The platform module as one object (published by the page as `VeskaHestralPlatform`).
import { base64Bytes, bytesBase64, bytesText, textBlob } from './bytes.js';
import { VERSION, createFacade, install } from './facade.js';
import {
  MIME, fileExt, filterTypes, inputAccept, mimeForExt, normalizeConfig, safeBase,
} from './names.js';
import { createWebPrimitives } from './primitives.js';

export const platformModule = Object.freeze({
  VERSION,
  MIME,
  fileExt,
  safeBase,
  normalizeConfig,
  mimeForExt,
  filterTypes,
  inputAccept,
  base64Bytes,
  bytesBase64,
  bytesText,
  textBlob,
  createWebPrimitives,
  createFacade,
  install,
});
