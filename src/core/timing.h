// Debug lines with the wall-clock time of a step of an open or a save ("timing <step> <ms>", shown
// with G_MESSAGES_DEBUG=veska), read by the large-project benchmark beside the page's marks.
#pragma once

namespace veska::core {

void log_timing(const char* step);

}  // namespace veska::core
