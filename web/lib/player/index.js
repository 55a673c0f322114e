// The slide player's public operations. createRuntime takes optional extension factories (the
// animation engine and the media support, see extensions.js) and answers {mount, normalizeProject}.
import { mountPlayer } from './player.js';
import { normalizeProject } from './normalize.js';

export const MISSING_CORE = 'Veska Presentation Core is not loaded.';

export function createRuntime(factories = {}) {
  const plugins = { animations: factories.animations || null, media: factories.media || null };
  return {
    mount: (host, document, options) => mountPlayer(host, document, options, plugins),
    normalizeProject: (document) => normalizeProject(document),
  };
}
