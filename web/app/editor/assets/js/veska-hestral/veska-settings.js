// The settings module of the suite pages: published as VeskaHestralSettings; `install` makes it VeskaSettings.
import { createSettingsModule } from '../../../../../lib/settings-dialog/module.js';

globalThis.VeskaHestralSettings = createSettingsModule();
