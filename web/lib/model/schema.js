// Content schema of the suite's project files: the identity check and format migration that the package
// reader and writer run on the document.
import { deepCopy, isPlainObject } from './util.js';

export const VERSION = '1.0.0';

export const DESCRIPTORS = Object.freeze({
  orvane: Object.freeze({
    app: 'Veska Orvane',
    schema: 'veska.orvane.presentation',
    projectType: 'presentation',
    versionField: 'formatVersion',
    currentVersion: 1,
  }),
});

// Per application, one step per format version, keyed by the version migrated from.
const MIGRATIONS = Object.freeze({
  orvane: Object.freeze({}),
});

function keyOf(app) {
  return typeof app === 'string' ? app.trim().toLowerCase() : '';
}

export function describe(app) {
  const key = keyOf(app);
  if (!Object.prototype.hasOwnProperty.call(DESCRIPTORS, key)) throw new Error(`Unknown Veska Pembrix schema: ${app}`);
  return DESCRIPTORS[key];
}

function missing(value) {
  return value === undefined || value === null || value === '';
}

function storedVersion(value, descriptor) {
  if (missing(value)) return descriptor.currentVersion;
  const n = typeof value === 'string' && /^\s*\d+\s*$/.test(value) ? Number(value) : value;
  if (typeof n !== 'number' || !Number.isSafeInteger(n) || n < 1) {
    throw new Error(`Invalid ${descriptor.app} project version.`);
  }
  return n;
}

export function migrate(app, content) {
  const descriptor = describe(app);
  if (!isPlainObject(content)) throw new Error(`${descriptor.app} project content is invalid.`);
  if (!missing(content.schema) && content.schema !== descriptor.schema) {
    throw new Error(`Unsupported ${descriptor.app} content schema.`);
  }
  if (!missing(content.projectType) && content.projectType !== descriptor.projectType) {
    throw new Error(`Unsupported ${descriptor.app} project type.`);
  }
  const fromVersion = storedVersion(content[descriptor.versionField], descriptor);
  const target = descriptor.currentVersion;
  if (fromVersion > target) {
    throw new Error(`${descriptor.app} project was created by a newer version of Veska Pembrix `
      + `(format ${fromVersion}; supported ${target}).`);
  }
  const steps = MIGRATIONS[keyOf(app)] || {};
  let migrated = deepCopy(content);
  const done = [];
  for (let version = fromVersion; version < target; version += 1) {
    const step = steps[version];
    if (typeof step !== 'function') {
      throw new Error(`${descriptor.app} project format ${version} cannot be migrated to ${target}.`);
    }
    migrated = step(migrated);
    done.push(`${version}->${version + 1}`);
  }
  migrated.schema = descriptor.schema;
  migrated.projectType = descriptor.projectType;
  migrated[descriptor.versionField] = target;
  return { content: migrated, fromVersion, toVersion: target, migrated: done.length > 0, steps: done, descriptor };
}

export function normalize(app, content) {
  return migrate(app, content).content;
}

export const VeskaPembrixSchema = Object.freeze({ VERSION, DESCRIPTORS, describe, migrate, normalize });
