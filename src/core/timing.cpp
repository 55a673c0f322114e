/*
 * Logs a step's name and the current time, microseconds turned into milliseconds.
 */
#include "core/timing.h"

#include <glib.h>

namespace veska::core {

void log_timing(const char* step) {
  g_log("veska", G_LOG_LEVEL_DEBUG, "timing %s %.1f", step,
        static_cast<double>(g_get_real_time()) / 1000.0);
}

}  // namespace veska::core
