// The editor's main script (classic script, bundled): starts the slide editor.
import { runEditor } from '../../../../lib/editor/main.js';

runEditor(globalThis);
