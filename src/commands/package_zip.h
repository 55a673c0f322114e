// A small reader of ZIP archives held in memory, enough to check a project package before it is
// handed to the pages or written to disk: end records (ZIP64 included), the central directory and
// the local headers. Nothing is decompressed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace veska::commands {

struct ZipEnd {
  std::uint64_t entries = 0;
  std::uint64_t directory_offset = 0;
  std::uint64_t directory_size = 0;
};

struct ZipEntry {
  std::string name;  // bytes as stored
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_header_offset = 0;
};

// Finds the end-of-central-directory record (and the ZIP64 one when present).
core::Result<ZipEnd> read_zip_end(std::string_view archive);

// Reads end.entries central-directory headers, applying ZIP64 extra fields.
core::Result<std::vector<ZipEntry>> read_zip_directory(std::string_view archive, const ZipEnd& end);

// Checks the entry's local header and that its data lies inside the archive; refuses encrypted
// entries.
core::Status open_zip_entry(std::string_view archive, const ZipEntry& entry);

}  // namespace veska::commands
