/*
 * Looks up embedded page assets by served path and unpacks them into memory on each call, without
 * caching.
 */
#include "manifest/assets.h"

#include <brotli/decode.h>

#include <algorithm>

namespace veska::manifest {

const EmbeddedAsset* find_asset(std::string_view path) {
  auto assets = embedded_assets();
  auto it = std::lower_bound(assets.begin(), assets.end(), path,
                             [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
  // The search stops at the first path not below the wanted one, which may be a different asset.
  if (it == assets.end() || it->path != path) return nullptr;
  return &*it;
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
  std::string out(asset.original_size, '\0');
  std::size_t decoded = out.size();
  auto* target = reinterpret_cast<std::uint8_t*>(out.data());
  // Brotli takes the buffer's capacity in `decoded` and returns the length written.
  if (BrotliDecoderDecompress(asset.size, asset.data, &decoded, target) != BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != asset.original_size) {
    return std::nullopt;
  }
  return out;
}

}  // namespace veska::manifest
