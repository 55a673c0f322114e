// What the evidence dialog shows, made from the summary that `getCurrentEvidence` answers.

import { EVIDENCE_TEXTS, textLanguage } from './texts.js';

export function signatureLine(summary) {
  if (!summary || typeof summary !== 'object') return 'unknown';
  const status = summary.verification && typeof summary.verification === 'object' ? summary.verification.status : undefined;
  if (status === 'verified') return 'signed';
  if (status === 'modified') return 'invalid';
  if (summary.available && status !== 'unsigned') return 'unknown';
  return 'unsigned';
}

export function storageLine(journalStatus, signature) {
  return journalStatus === 'ok' && signature !== 'invalid' ? 'saving' : 'failed';
}

// Who sealed a file whose signature verifies: the student owner's name, else the signing key's id;
// null for any other file (the seal of a changed file names no one that can be trusted).
export function signerLine(summary, texts) {
  if (signatureLine(summary) !== 'signed') return null;
  const owner = summary.authorship && typeof summary.authorship === 'object' ? summary.authorship.studentOwner : null;
  const name = owner && typeof owner.fullName === 'string' ? owner.fullName.trim() : '';
  if (name) return texts.signedBy.replace('{name}', () => name);
  const id = String(summary.verification.signerId || '').trim();
  return id ? texts.signedByKey.replace('{id}', () => id) : null;
}

export function evidenceLines(summary, journalStatus, language) {
  const texts = EVIDENCE_TEXTS[textLanguage(language)];
  const signature = signatureLine(summary);
  const signer = signerLine(summary, texts);
  return [texts[signature], ...(signer ? [signer] : []), texts[storageLine(journalStatus, signature)]];
}

// The detail of `veska:authorship-evidence-viewed`, or null when no package is current.
export function viewedDetail(summary) {
  if (!summary || !summary.available) return null;
  const manifest = summary.manifest && typeof summary.manifest === 'object' ? summary.manifest : {};
  const owner = summary.authorship && typeof summary.authorship === 'object' ? summary.authorship.studentOwner : null;
  const status = summary.verification && summary.verification.status;
  return {
    projectId: manifest.projectId,
    contentSha256: manifest.contentSha256,
    signed: status === 'verified' && !!owner && typeof owner.fullName === 'string' && owner.fullName.length > 0,
    dirty: summary.dirty === true,
  };
}
