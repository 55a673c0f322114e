// The student owner's name rule and owner object.
import { checkBinding, create, hasLockEvent, names, sameNames } from '../../../../../lib/evidence/student-owner.js';

globalThis.VeskaStudentOwner = Object.freeze({ names, create, sameNames, checkBinding, hasLockEvent });
