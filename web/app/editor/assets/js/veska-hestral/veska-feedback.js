// The "Report a bug" button and the feedback queue, published as VeskaFeedback.
import { createFeedback } from '../../../../../lib/about/feedback.js';

const feedback = createFeedback(globalThis);
globalThis.VeskaFeedback = Object.freeze({
  open: feedback.open, openForm: feedback.openForm, closeForm: feedback.closeForm, submit: feedback.submit, flushPending: feedback.flushPending,
  technicalInfo: feedback.technicalInfo, endpoint: feedback.endpoint,
});
if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', () => feedback.setup(), { once: true });
else feedback.setup();
