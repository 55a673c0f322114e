// SHA-256 over bytes (OpenSSL).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

namespace veska::core {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);
std::string to_hex(const std::uint8_t* data, std::size_t size);  // lower case
inline std::string to_hex(const Sha256Digest& digest) {
  return to_hex(digest.data(), digest.size());
}

// SHA-256 over bytes given in pieces.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;
  bool ok() const { return ctx_ != nullptr; }  // false when SHA-256 is unavailable
  void update(std::string_view bytes);
  Sha256Digest finish();

 private:
  ::evp_md_ctx_st* ctx_;
};

// Streams the file through SHA-256 (never holds it in memory); fails with the system's text.
Result<Sha256Digest> sha256_file(const std::filesystem::path& path);
// The same over an open descriptor, from its current offset to its end.
Result<Sha256Digest> sha256_fd(int fd);

}  // namespace veska::core
