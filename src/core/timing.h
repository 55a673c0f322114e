// Debug lines with the wall-clock time of a step of the start, an open or a save ("timing <step>
// <ms>", shown with G_MESSAGES_DEBUG=veska), read by the start-up and large-project benchmarks
// beside the page's marks.
#pragma once

namespace veska::core {

void log_timing(const char* step);

}  // namespace veska::core
