// Registration functions of the command areas (one per source file family).
#pragma once

#include "commands/command.h"

namespace veska::commands {

// Declare each area's function here when it lands, and call it from build_command_table().

}  // namespace veska::commands
