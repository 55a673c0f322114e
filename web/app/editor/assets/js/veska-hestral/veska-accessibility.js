// VeskaAccessibility: focus and keyboard binders, the live region, object accessibility metadata,
// the WebVTT check, contrast arithmetic, the object audit and its report dialog.
import { createAccessibilityApi } from '../../../../../lib/accessibility/index.js';

globalThis.VeskaAccessibility = createAccessibilityApi(globalThis);
