// libFuzzer target: the native check of a project archive (end records, ZIP64 records, central
// directory, local headers, entry limits) must answer a value or a text for any bytes, never
// crash, hang or read outside them. Built with -DVESKA_FUZZ=ON and clang; run by scripts/fuzz-zip.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/package_zip.h"
#include "commands/project_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)veska::commands::validate_package(bytes);
  return 0;
}
