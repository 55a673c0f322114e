// Suite services of the suite: registry, recent list, intents, updates and settings.
import { suiteModule } from '../../../../../lib/suite/services.js';

globalThis.VeskaHestralSuiteServices = suiteModule;
