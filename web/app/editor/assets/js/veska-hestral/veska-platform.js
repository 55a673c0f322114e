// Platform module of the suite: file names, Base64, browser primitives and the facade.
import { platformModule } from '../../../../../lib/platform/index.js';

globalThis.VeskaHestralPlatform = platformModule;
