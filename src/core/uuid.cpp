/*
 * Draws bytes from OpenSSL's random generator and turns them into UUID text or letters and digits.
 * Both text makers go through random_bytes and pass its failure on, so no caller gets partial
 * text. No state is kept here between calls.
 */
#include "core/uuid.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <cstdint>

namespace veska::core {

Status random_bytes(void* buffer, std::size_t size) {
  // RAND_bytes takes an int, so a larger size would not survive the cast below.
  if (size > static_cast<std::size_t>(INT_MAX)) return fail("random request too large");
  if (RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(size)) != 1) {
    char text[256];
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return fail(std::string("the system's random source failed: ") + text);
  }
  return {};
}

Result<std::string> uuid_v4() {
  std::array<std::uint8_t, 16> b{};
  VESKA_TRY_STATUS(random_bytes(b.data(), b.size()));
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 split the 32 digits as 8-4-4-4-12, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kDigits[b[i] >> 4]);
    out.push_back(kDigits[b[i] & 15]);
  }
  return out;
}

Result<std::string> random_alnum(std::size_t n) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  out.reserve(n);
  while (out.size() < n) {
    std::array<std::uint8_t, 32> pool{};
    VESKA_TRY_STATUS(random_bytes(pool.data(), pool.size()));
    for (auto byte : pool) {
      if (out.size() == n) break;
      if (byte >= 248) continue;  // 248 = 4 * 62: keep the choice uniform
      // 61 gives '9', 62 wraps round to 'A' and 247 gives '9' again.
      out.push_back(kAlphabet[byte % 62]);
    }
  }
  return out;
}

}  // namespace veska::core
