// Building and inspecting project packages (`VeskaPembrixPackageBrowser`): the manifest, the
// content entry and the sealed Creation Evidence, plus the entries of the previous package
// copied still compressed.

import { joinedParts, toBytes } from './bytes.js';
import { MAX_ENTRY } from './constants.js';
import { MAX_JSON_DEPTH, jsonShape } from './json-shape.js';
import { crc32 } from './crc32.js';
import { EVIDENCE_PATH, MANIFEST_PATH, buildManifest, jsonEntry, jsonEntryParts, packageOptions, readJsonEntry } from './manifest.js';
import { normalizeName } from './names.js';
import { mark } from '../platform/timeline.js';
import { sha256 as sha256Stream } from '@noble/hashes/sha2.js';
import { hex, sha256Hex } from '../evidence/hash.js';
import { appendEvent, createRecord, isObject, normalizeEvidenceEvent } from '../evidence/record.js';
import { createEvidence } from '../evidence/seal.js';
import { checkBinding, create as createOwner, hasLockEvent, sameNames } from '../evidence/student-owner.js';

export const VERSION = '0.19.0-WIP';

const CONTENT_LABELS = {
  presentation: 'Presentation content changed',
  document: 'Document content changed',
  spreadsheet: 'Workbook content changed',
};

// The digest of the stored content entry that whoever handed the archive over took of these very
// bytes (`options.storedContent`: { offset, size, sha256 } in the archive, as the desktop host
// gives it), when it names exactly the bytes read; else null (the page hashes them itself).
function givenDigest(options, bytes, stored) {
  const given = isObject(options) ? options.storedContent : null;
  if (!isObject(given) || typeof given.sha256 !== 'string' || !/^[0-9a-f]{64}$/.test(given.sha256)) return null;
  const at = stored.byteOffset - bytes.byteOffset;
  if (stored.buffer !== bytes.buffer || at !== given.offset || stored.length !== given.size) return null;
  return Promise.resolve(given.sha256);
}

export function createPackageBrowser({ global = globalThis, core, crypto, now, uuid, webIdentity } = {}) {
  const evidence = createEvidence({ global, crypto, now, uuid, webIdentity });
  const { env } = evidence;
  const getCore = () => core || (global && global.VeskaPackageCore) || null;
  const sha256 = (value) => sha256Hex(value, env.crypto);

  // Packages this runtime has read and checked, or built, by their bytes: a save over one of them
  // copies its entries without reading and hashing its content again.
  const checked = new WeakMap();
  const checkedKey = (opts) => `${opts.schema}\n${opts.version}\n${opts.contentPath}`;

  // Every check of an opened package, on its parsed entries; `contentSha256` is the hash of the
  // content entry as it is written again. Answers the verification.
  async function check({ opts, session, manifest, content, authorship, contentSha256, evidenceSha256 }) {
    const { app } = opts;
    if (!isObject(manifest) || !isObject(authorship)) throw new Error(`Invalid ${app} project package.`);

    if (manifest.schema !== opts.schema || Number(manifest.version) !== Number(opts.version)) {
      throw new Error(`Unsupported ${app} project version.`);
    }
    // The hashes cover the entries written again; bound what that writing can cost first.
    for (const value of [manifest, content, authorship]) {
      const shape = jsonShape(value);
      if (shape.tooDeep) throw new Error(`${app} project is nested more than ${MAX_JSON_DEPTH} levels deep and cannot be opened.`);
      if (shape.indent > MAX_ENTRY) throw new Error(`${app} project content is too large to open.`);
    }
    const contentHash = await contentSha256();
    if (manifest.contentSha256 !== contentHash) throw new Error(`${app} content integrity check failed.`);
    if (manifest.evidenceSha256 !== (await evidenceSha256())) {
      throw new Error(`${app} Creation Evidence hash does not match the package.`);
    }

    const verification = await evidence.verify(authorship);
    const owner = authorship.studentOwner;
    if (owner !== undefined && owner !== null) {
      if (verification.status !== 'verified' || !checkBinding(owner, manifest.projectId, verification.signerId) || !hasLockEvent(authorship)) {
        throw new Error(`${app} student signature or document ownership is invalid.`);
      }
      if ((await sha256(String(authorship.integrity.publicKey))).slice(0, 24) !== verification.signerId) {
        throw new Error(`${app} signer fingerprint does not match the public key.`);
      }
    }
    if (verification.status === 'modified') throw new Error(`${app} Creation Evidence signature or hash chain is invalid.`);

    const events = Array.isArray(authorship.events) ? authorship.events : [];
    const last = events[events.length - 1];
    if (isObject(last) && isObject(last.details) && last.details.contentSha256 !== undefined && last.details.contentSha256 !== null
      && last.details.contentSha256 !== contentHash) {
      throw new Error(`${app} Creation Evidence does not match current content.`);
    }

    const recording = manifest.recording;
    if (isObject(recording) && recording.path && recording.sha256) {
      if (!session.has(String(recording.path))) throw new Error(`${app} recording is missing from the project package.`);
      const data = await session.read(String(recording.path));
      if ((await sha256(data)) !== recording.sha256) throw new Error(`${app} recording integrity check failed.`);
    }
    return { ...verification, contentSha256: contentHash, eventCount: events.length };
  }

  async function inspect(input, options) {
    const opts = packageOptions(options);
    const { app, contentPath } = opts;
    const zip = getCore();
    if (!zip || typeof zip.open !== 'function') throw new Error('Veska package runtime is unavailable.');
    const bytes = toBytes(input);
    const session = await zip.open(bytes);

    for (const name of [MANIFEST_PATH, contentPath, EVIDENCE_PATH]) {
      if (!session.has(name)) throw new Error(`${app} project is missing ${name}.`);
    }
    let manifest;
    let entry;
    let content;
    let authorship;
    // The stored content entry is hashed while it is parsed (the digest runs beside the page); the
    // hash counts only when those bytes are exactly the entry's written form. Its long strings are
    // made from the stored bytes one by one, never one text of the whole entry.
    let storedHash = null;
    try {
      manifest = JSON.parse(await session.text(MANIFEST_PATH));
      const stored = await session.read(contentPath);
      storedHash = givenDigest(options, bytes, stored) ?? sha256(stored);
      storedHash.catch(() => {});
      entry = readJsonEntry(stored);
      content = entry.value;
      mark('inspect-parsed');
      authorship = JSON.parse(await session.text(EVIDENCE_PATH));
    } catch {
      throw new Error(`Invalid ${app} project package.`);
    }
    const verification = await check({
      opts, session, manifest, content, authorship,
      contentSha256: async () => (entry.asWritten() ? storedHash : sha256(jsonEntry(content))),
      evidenceSha256: () => sha256(jsonEntry(authorship)),
    });
    mark('inspect-checked');
    checked.set(bytes, { key: checkedKey(opts), contentPath: normalizeName(contentPath), manifest, authorship });
    return { manifest, content, authorship, verification, _package: session, _bytes: bytes };
  }

  // The previous package of a save: its manifest, evidence and entries (read lazily). A package
  // this runtime has checked already is not read and hashed again.
  async function previousPackage(input, opts) {
    const bytes = toBytes(input);
    const known = checked.get(bytes);
    if (!known || known.key !== checkedKey(opts)) return inspect(bytes, opts);
    return { manifest: known.manifest, authorship: known.authorship, _package: await getCore().open(bytes) };
  }

  function recordingPath(metadata) {
    const media = global && global.VeskaOrvaneRecordingMedia;
    const ext = media && typeof media.extensionForMime === 'function'
      ? media.extensionForMime(metadata && metadata.mimeType)
      : 'webm';
    return `recording/presentation.${ext}`;
  }

  async function build(content, options = {}) {
    if (!isObject(content)) throw new Error('Project content is required.');
    const given = isObject(options) ? options : {};
    const opts = packageOptions(given);
    const buildTime = given.timestamp ? (given.timestamp instanceof Date ? given.timestamp.toISOString() : String(given.timestamp))
      : env.now().toISOString();

    const previous = given.previousBytes !== undefined && given.previousBytes !== null
      ? await previousPackage(given.previousBytes, opts)
      : null;
    const projectId = String((previous && previous.manifest.projectId) || given.projectId || env.uuid());

    let owner = previous && isObject(previous.authorship.studentOwner) ? previous.authorship.studentOwner : null;
    const identity = await evidence.identity(owner ? owner.signerId : null);
    if (owner) {
      if (!checkBinding(owner, projectId, identity.signerId)) {
        throw new Error('Student identity is locked to the original signing key; this computer cannot change or re-sign it.');
      }
      if (given.studentOwner !== undefined && given.studentOwner !== null && !sameNames(owner, given.studentOwner)) {
        throw new Error('Student name is permanently locked after first save.');
      }
    } else if (given.studentOwnerMode === 'required') {
      owner = createOwner(given.studentOwner, projectId, identity.signerId, buildTime);
    }

    // The content entry is never made one array: its parts (the pictures' long strings themselves
    // among them) take their place in the archive's list of parts. They are encoded once here, a
    // piece at a time, for the entry's hash and CRC, and let go of at once. Where the caller can
    // stage bytes for the call that writes the package (`options.stageContent()`, the desktop
    // shell's), each of them goes there instead, hashed as it goes, and the staged bytes take the
    // entry's place in the archive: the entry is then made only that once.
    const stage = typeof given.stageContent === 'function' ? given.stageContent() : null;
    const digest = stage ? null : sha256Stream.create();
    let crc = 0;
    const contentEntry = jsonEntryParts(content, stage ? (chunk) => stage.add(chunk) : (piece) => {
      digest.update(piece);
      crc = crc32(piece, crc);
    });
    let contentSha256;
    let contentParts = contentEntry.parts;
    if (stage) {
      const staged = stage.finish();
      if (staged.size !== contentEntry.size) throw new Error('The project content could not be written whole.');
      contentSha256 = staged.sha256;
      crc = staged.crc32;
      contentParts = [staged.bytes];
    } else {
      contentSha256 = hex(digest.digest());
    }
    mark('build-hashed');

    let record = previous ? previous.authorship : createRecord(buildTime, env);
    const append = (event) => {
      record = appendEvent(record, { time: buildTime, ...event }, env);
    };
    if (owner && !isObject(record.studentOwner)) {
      const { integrity, ...rest } = record;
      record = { ...rest, studentOwner: owner, integrity: null };
      append({
        type: 'student-owner-locked',
        label: 'Student name registered and locked',
        details: {
          firstName: owner.firstName,
          lastName: owner.lastName,
          projectId: owner.projectId,
          signerId: owner.signerId,
          legacyDocument: !!previous,
        },
      });
    }
    if (previous && previous.manifest.contentSha256 !== contentSha256) {
      append({
        type: 'content-modified',
        label: CONTENT_LABELS[opts.kind] || 'Project content changed',
        details: { kind: opts.kind, previousContentSha256: previous.manifest.contentSha256, contentSha256 },
      });
    }
    const ids = new Set((Array.isArray(record.events) ? record.events : []).map((e) => (isObject(e) ? String(e.id) : '')));
    for (const extra of Array.isArray(given.extraEvidenceEvents) ? given.extraEvidenceEvents : []) {
      if (!isObject(extra)) continue;
      if (extra.id !== undefined && extra.id !== null && extra.id !== '' && ids.has(String(extra.id))) continue;
      const event = normalizeEvidenceEvent({ ...extra, time: extra.time || buildTime }, env);
      ids.add(event.id);
      record = appendEvent(record, event, env);
    }
    append({
      type: given.eventType ? String(given.eventType) : previous ? 'save' : 'create-and-save',
      label: previous ? 'Project saved' : 'Project created and saved',
      details: { contentSha256, kind: opts.kind },
    });

    const sealed = await evidence.seal(record, identity);
    const evidenceText = jsonEntry(sealed);

    const manifest = buildManifest({
      previous: previous && previous.manifest,
      options: opts,
      content,
      projectId,
      title: given.title,
      buildTime,
      contentSha256,
      evidenceSha256: await sha256(evidenceText),
      record: sealed,
    });

    const previousRecordingPath = previous && isObject(previous.manifest.recording) && previous.manifest.recording.path
      ? String(previous.manifest.recording.path) : '';
    const newRecording = isObject(given.recording) && given.recording.bytes != null ? given.recording : null;
    if (given.removeRecording) delete manifest.recording;
    let newRecordingPath = '';
    if (newRecording) {
      newRecordingPath = recordingPath(newRecording.metadata);
      manifest.recording = { ...(isObject(newRecording.metadata) ? newRecording.metadata : {}), path: newRecordingPath };
    }

    const manifestText = jsonEntry(manifest);
    const contentItem = { name: opts.contentPath, parts: contentParts, size: contentEntry.size, crc32: crc };
    const entries = [
      { name: MANIFEST_PATH, data: manifestText },
      contentItem,
      { name: EVIDENCE_PATH, data: evidenceText },
    ];
    if (previous) {
      const skip = new Set([MANIFEST_PATH, normalizeName(opts.contentPath), EVIDENCE_PATH]);
      if (previousRecordingPath && (newRecording || given.removeRecording)) skip.add(normalizeName(previousRecordingPath));
      if (newRecordingPath) skip.add(normalizeName(newRecordingPath));
      const session = previous._package;
      for (const name of session.list()) {
        if (!skip.has(name)) entries.push(session.compressedEntry(name));
      }
    }
    if (newRecording) entries.push({ name: newRecordingPath, data: toBytes(newRecording.bytes) });

    const zip = getCore();
    if (!zip || typeof zip.buildHybridParts !== 'function') throw new Error('Veska package runtime is unavailable.');
    const archive = zip.buildHybridParts(entries);
    // What a later save needs of this package (see `keep`), made at once from the same entries.
    const kept = zip.buildHybrid(entries.filter((entry) => entry !== contentItem));
    mark('build-archived');
    // The new package passes every check an open makes (so whatever saves also opens), on the
    // entries just written (stored as they are), without reading the content back.
    const written = { manifest: JSON.parse(manifestText), authorship: JSON.parse(evidenceText) };
    const verification = await check({
      opts, session: await zip.open(kept), content, ...written,
      contentSha256: async () => contentSha256,
      evidenceSha256: () => sha256(evidenceText),
    });
    const known = { key: checkedKey(opts), contentPath: normalizeName(opts.contentPath), ...written };
    checked.set(kept, known);
    const result = { ...written, verification, content, kept };
    // `options.asParts`: the package as its list of parts ({ parts, length }: byte arrays and ASCII
    // strings, written one after another, and the staged content), for a caller that writes them
    // out itself without one array of the whole package; else as one array, `buffer`.
    if (given.asParts || stage) return { ...result, parts: archive.parts, length: archive.length };
    const buffer = joinedParts(archive.parts);
    checked.set(buffer, known);
    return { ...result, buffer };
  }

  // What a later save needs of a package this runtime has checked or built, without its content
  // entry (which a save always writes anew): an archive of its other entries, copied still
  // compressed, known as checked like the package itself, so that holding on to it between saves
  // does not hold a whole copy of the project. Other bytes are answered as they are.
  async function keep(input) {
    const bytes = toBytes(input);
    const known = checked.get(bytes);
    const zip = getCore();
    if (!known || !zip || typeof zip.buildHybrid !== 'function') return bytes;
    const { contentPath } = known;
    const session = await zip.open(bytes);
    if (!session.has(contentPath)) return bytes;
    const entries = session.list((name) => name !== contentPath).map((name) => session.compressedEntry(name));
    const kept = zip.buildHybrid(entries);
    checked.set(kept, known);
    return kept;
  }

  return Object.freeze({
    VERSION,
    build,
    inspect,
    keep,
    sha256,
    createRecord: (createdAt) => createRecord(createdAt, env),
    appendEvent: (record, event) => appendEvent(record, event, env),
    seal: evidence.seal,
    verify: evidence.verify,
  });
}
