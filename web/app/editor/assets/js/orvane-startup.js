// Starts the settings module once its script has loaded.
import { startSettings } from '../../../../lib/bridge/startup.js';

startSettings(globalThis);
