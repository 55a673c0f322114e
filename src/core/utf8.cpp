#include "core/utf8.h"

#include <glib.h>

namespace veska::core {

bool is_valid_utf8(std::string_view bytes) {
  // Refuses NUL bytes too, which no path or file name holds.
  return g_utf8_validate_len(bytes.data(), bytes.size(), nullptr);
}

}  // namespace veska::core
