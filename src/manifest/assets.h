// The page assets compiled into the program (Brotli-compressed), and the script hashes that the
// security policy needs. The table itself is generated at build time from the served page tree.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veska::manifest {

struct EmbeddedAsset {
  std::string_view path;          // absolute served path, e.g. "/editor/index-pembrix.html"
  std::string_view mime;          // bare MIME type, e.g. "text/javascript"
  std::string_view content_type;  // full Content-Type header value
  const unsigned char* data;      // Brotli-compressed bytes
  std::size_t size;               // compressed size
  std::size_t original_size;      // size after decompression
};

struct PageHash {
  std::string_view page;  // served path of an HTML page
  std::string_view hash;  // "'sha256-…'" of one of its inline scripts
};

// Sorted by path.
std::span<const EmbeddedAsset> embedded_assets();
// "'sha256-…'" of every served script, sorted.
std::span<const std::string_view> script_hashes();
std::span<const PageHash> page_hashes();

// Lookup by absolute path (binary search over the sorted table).
const EmbeddedAsset* find_asset(std::string_view path);
// Decompressed bytes of an asset; nullopt when the data is corrupt.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace veska::manifest
