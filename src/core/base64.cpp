#include "core/base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/buffer.h"

namespace veska::core {

namespace {

// 0..63 for the standard alphabet, 64 for '=', 255 for everything else.
constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = 255;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i)
    t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  t['='] = 64;
  return t;
}
constexpr auto kTable = make_table();

std::string invalid_symbol(std::size_t offset, unsigned char byte) {
  return "Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
}

// Decodes whole groups of checked symbols into out (3 bytes a group, padding as zero bytes);
// answers the bytes written.
Result<std::size_t> decode_groups(std::string_view text, char* out) {
  // EVP_DecodeBlock takes an int length: feed it in pieces of whole groups.
  constexpr std::size_t kChunk = 4 * (1u << 24);
  std::size_t written = 0;
  for (std::size_t in = 0; in < text.size();) {
    std::size_t n = std::min(kChunk, text.size() - in);
    int got = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out + written),
                              reinterpret_cast<const unsigned char*>(text.data() + in),
                              static_cast<int>(n));
    if (got < 0) return fail("Invalid padding");
    written += static_cast<std::size_t>(got);
    in += n;
  }
  return written;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  resize_large(out, (bytes.size() + 2) / 3 * 4);
  // EVP_EncodeBlock takes an int length: feed it in whole groups of three bytes.
  constexpr std::size_t kChunk = 3 * (1u << 24);
  std::size_t in = 0, written = 0;
  while (in < bytes.size()) {
    std::size_t n = std::min(kChunk, bytes.size() - in);
    written += static_cast<std::size_t>(EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(out.data() + written),
        reinterpret_cast<const unsigned char*>(bytes.data() + in), static_cast<int>(n)));
    in += n;
  }
  out.resize(written);
  return out;
}

std::size_t base64_decoded_size(std::string_view text) {
  std::size_t size = text.size() / 4 * 3;
  if (!text.empty() && text.back() == '=') --size;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
  return size;
}

Result<std::string> base64_decode(std::string_view text) {
  // Check everything first; OpenSSL's decoder is lenient about whitespace and padding.
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    std::uint8_t v = kTable[c];
    if (v == 255) return fail(invalid_symbol(i, c));
    if (v == 64) {
      // '=' is allowed only as the last one or two characters of a full group.
      std::size_t from_end = text.size() - i;
      if (from_end > 2 || text.size() % 4 != 0) return fail("Invalid padding");
      if (from_end == 2 && text[i + 1] != '=') return fail("Invalid padding");
      padding = std::max(padding, from_end);
    }
  }
  if (text.size() % 4 != 0) return fail("Invalid input length.");
  if (text.empty()) return std::string();
  // The bits that the last symbol carries beyond the data must be zero (one encoding per value).
  std::size_t last = text.size() - 1 - padding;
  std::uint8_t last_value = kTable[static_cast<unsigned char>(text[last])];
  if ((padding == 1 && (last_value & 0x03) != 0) || (padding == 2 && (last_value & 0x0f) != 0))
    return fail("Invalid last symbol " + std::to_string(static_cast<unsigned char>(text[last])) +
                ", offset " + std::to_string(last) + ".");

  std::string out;
  resize_large(out, text.size() / 4 * 3);
  VESKA_TRY(std::size_t written, decode_groups(text, out.data()));
  out.resize(written - padding);  // EVP_DecodeBlock counts the padding as zero bytes
  return out;
}

Result<Base64Reader> Base64Reader::over(std::string_view text) {
  if (text.size() % 4 != 0) return fail("Invalid input length.");
  std::size_t padding = 0;
  while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) return fail("Invalid padding");
  if (padding > 0) {
    std::size_t last = text.size() - 1 - padding;
    std::uint8_t value = kTable[static_cast<unsigned char>(text[last])];
    if (value < 64 && ((padding == 1 && (value & 0x03) != 0) || (padding == 2 && (value & 0x0f) != 0)))
      return fail("Invalid last symbol " + std::to_string(static_cast<unsigned char>(text[last])) +
                  ", offset " + std::to_string(last) + ".");
  }
  return Base64Reader(text, padding);
}

Status Base64Reader::read(std::size_t offset, std::size_t size, std::string& out) const {
  if (offset > size_ || size > size_ - offset) return fail("Invalid read range.");
  out.clear();
  if (size == 0) return {};
  // Whole groups of four symbols hold the range; the padding stays outside the checked symbols.
  const std::size_t first = offset / 3, end = (offset + size + 2) / 3;
  const std::size_t from = first * 4, to = std::min(end * 4, text_.size() - padding_);
  for (std::size_t i = from; i < to; ++i) {
    auto c = static_cast<unsigned char>(text_[i]);
    std::uint8_t v = kTable[c];
    if (v == 255) return fail(invalid_symbol(i, c));
    if (v == 64) return fail("Invalid padding");
  }
  out.resize((end - first) * 3);
  VESKA_TRY_STATUS(decode_groups(text_.substr(from, end * 4 - from), out.data()));
  out.erase(0, offset - first * 3);
  out.resize(size);
  return {};
}

}  // namespace veska::core
