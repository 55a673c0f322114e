// The student owner: the names entered at the first signed save, bound to the project id
// and the signer id, and locked from then on.

const NAME_RE = /^\p{L}[\p{L}\p{M} .\-'\u2019]*$/u;

export const OWNER_MESSAGES = Object.freeze({
  required: 'First name and family name are required.',
  invalid: 'Enter a valid first name and family name (2–80 characters each).',
  binding: 'A project ID and signing identity are required.',
});

export function cleanName(value) {
  return (value == null ? '' : String(value)).normalize('NFC').trim().replace(/\s+/g, ' ');
}

export function validName(name) {
  return typeof name === 'string' && name.length >= 2 && name.length <= 80 && NAME_RE.test(name);
}

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

export function names(input) {
  if (!isObject(input)) throw new Error(OWNER_MESSAGES.required);
  const firstName = cleanName(input.firstName);
  const lastName = cleanName(input.lastName);
  if (!validName(firstName) || !validName(lastName)) throw new Error(OWNER_MESSAGES.invalid);
  return { firstName, lastName };
}

export function create(input, projectId, signerId, lockedAt) {
  const { firstName, lastName } = names(input);
  if (typeof projectId !== 'string' || !projectId || typeof signerId !== 'string' || !signerId) {
    throw new Error(OWNER_MESSAGES.binding);
  }
  return {
    version: 1,
    firstName,
    lastName,
    fullName: `${firstName} ${lastName}`,
    projectId,
    signerId,
    lockedAt: lockedAt instanceof Date ? lockedAt.toISOString() : String(lockedAt ?? new Date().toISOString()),
  };
}

export function sameNames(owner, candidate) {
  const wanted = names(candidate);
  return isObject(owner) && owner.firstName === wanted.firstName && owner.lastName === wanted.lastName;
}

export function checkBinding(owner, projectId, signerId) {
  try {
    if (!isObject(owner)) return false;
    const { firstName, lastName } = owner;
    if (!validName(firstName) || !validName(lastName)) return false;
    if (cleanName(firstName) !== firstName || cleanName(lastName) !== lastName) return false;
    if (Number(owner.version) !== 1) return false;
    if (owner.fullName !== `${firstName} ${lastName}`) return false;
    if (typeof projectId !== 'string' || !projectId || owner.projectId !== projectId) return false;
    if (typeof signerId !== 'string' || !signerId || owner.signerId !== signerId) return false;
    return typeof owner.lockedAt === 'string' && owner.lockedAt.length > 0;
  } catch {
    return false;
  }
}

export function hasLockEvent(record) {
  if (!isObject(record) || !isObject(record.studentOwner) || !Array.isArray(record.events)) return false;
  const owner = record.studentOwner;
  return record.events.some((event) => isObject(event) && event.type === 'student-owner-locked' && isObject(event.details)
    && ['firstName', 'lastName', 'projectId', 'signerId'].every((key) => event.details[key] === owner[key]));
}
