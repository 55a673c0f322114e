// The program's command table. Each area registers the commands whose bodies it holds.
#include "commands/command.h"
#include "commands/registry.h"

namespace veska::commands {

CommandTable build_command_table() {
  CommandTable table;
  // Each area adds its line here when its bodies land.
  return table;
}

}  // namespace veska::commands
