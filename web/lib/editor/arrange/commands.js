// The editor commands of stacking, alignment, distribution and grouping (they answer nothing).
import { registerCommand } from '../commands.js';
import { alignSelected, distributeSelected } from './align.js';
import { groupSelected, ungroupSelected } from './grouping.js';
import { moveLayer, moveLayerExtreme } from './stacking.js';

const LAYER_ACTIONS = Object.freeze({
  back: () => moveLayerExtreme(false),
  backward: () => moveLayer(-1),
  forward: () => moveLayer(1),
  front: () => moveLayerExtreme(true),
});

export function registerArrangeCommands() {
  registerCommand('layer', ({ action }) => {
    if (Object.hasOwn(LAYER_ACTIONS, action)) LAYER_ACTIONS[action]();
  });
  registerCommand('align', ({ mode }) => {
    alignSelected(mode);
  });
  registerCommand('distribute', ({ axis }) => {
    distributeSelected(axis);
  });
  registerCommand('group', () => {
    groupSelected();
  });
  registerCommand('ungroup', () => {
    ungroupSelected();
  });
}
