// A small reader of ZIP archives, enough to check a project package before it is handed to the
// pages or written to disk: end records (ZIP64 included), the central directory and the local
// headers. Nothing is decompressed. The archive is held in memory or read in pieces (the parts the
// check looks at), such as from the Base64 text a page sends or the sealed memfd it hands over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_source.h"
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

// The archive as the reader sees it: in memory, or read in pieces from where it lies.
using ArchiveBytes = core::ByteSource;
using ArchiveInMemory = core::BytesInMemory;

core::Result<ZipEnd> read_zip_end(ArchiveBytes& archive);
core::Result<std::vector<ZipEntry>> read_zip_directory(ArchiveBytes& archive, const ZipEnd& end);
core::Status open_zip_entry(ArchiveBytes& archive, const ZipEntry& entry);

// Finds the end-of-central-directory record (and the ZIP64 one when present).
core::Result<ZipEnd> read_zip_end(std::string_view archive);

// Reads end.entries central-directory headers, applying ZIP64 extra fields.
core::Result<std::vector<ZipEntry>> read_zip_directory(std::string_view archive, const ZipEnd& end);

// Checks the entry's local header and that its data lies inside the archive; refuses encrypted
// entries.
core::Status open_zip_entry(std::string_view archive, const ZipEntry& entry);

// Where the data of an entry stored as it is (no compression) lies in the archive.
struct StoredData {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// The data of the one entry named `name` when it is stored as it is; nothing when there is no such
// entry, more than one, or it is compressed. The archive's end, directory and that entry's local
// header are checked on the way.
core::Result<std::optional<StoredData>> stored_entry_data(std::string_view archive,
                                                          std::string_view name);

}  // namespace veska::commands
