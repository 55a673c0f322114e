// VeskaCodeGenerator: QR Codes and linear barcodes as self-contained SVG images.
import { createCodeGenerator } from '../../../../../lib/codegen/index.js';

globalThis.VeskaCodeGenerator = createCodeGenerator();
