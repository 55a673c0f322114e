// The authorship journal: pending evidence events kept between two saves.
import { createAuthorshipJournal } from '../../../../../lib/evidence/journal.js';

const journal = createAuthorshipJournal();
journal.reset();
journal.attach(globalThis.document, globalThis);
globalThis.VeskaAuthorshipJournal = Object.freeze({
  reset: journal.reset,
  record: journal.record,
  paste: journal.paste,
  acknowledge: journal.acknowledge,
  discard: journal.discard,
  checkpointActivity: journal.checkpointActivity,
  pending: journal.pending,
  draftId: journal.draftId,
  status: journal.status,
});
