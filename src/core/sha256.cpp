/*
 * Computes SHA-256 in one call for bytes in memory, or piece by piece through an OpenSSL context.
 * Hashing a path opens it, hands the descriptor to the loop that reads blocks into the stream
 * object, and closes it afterwards. A null context marks the stream as unusable, so callers check
 * ok() before using a digest.
 */
#include "core/sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veska::core {

Sha256Digest sha256(std::string_view bytes) {
  Sha256Digest digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return digest;
}

std::string to_hex(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    // High four bits first: 0xa7 becomes 'a', then '7'.
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 15];
  }
  return out;
}

Sha256Stream::Sha256Stream() : ctx_(EVP_MD_CTX_new()) {
  if (ctx_ && EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(ctx_);
    ctx_ = nullptr;
  }
}

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(ctx_); }

void Sha256Stream::update(std::string_view bytes) {
  if (ctx_) EVP_DigestUpdate(ctx_, bytes.data(), bytes.size());
}

// Ends the context without starting it again, so call it once, after the last update. With no
// context the digest stays all zeros.
Sha256Digest Sha256Stream::finish() {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (ctx_) EVP_DigestFinal_ex(ctx_, digest.data(), &length);
  return digest;
}

Result<Sha256Digest> sha256_fd(int fd) {
  Sha256Stream hash;
  if (!hash.ok()) return fail("SHA-256 is unavailable");
  char buffer[1 << 16];  // on the stack: hashing a file allocates nothing that can fail
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any byte arrived, so try again.
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    hash.update(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return hash.finish();
}

Result<Sha256Digest> sha256_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  // Kept in a variable so that the descriptor is closed on failure too.
  auto digest = sha256_fd(fd);
  ::close(fd);
  return digest;
}

}  // namespace veska::core
