// Standard Base64 with padding (RFC 4648 section 4), strict on input: only the 64 letters, '='
// only as final padding, the length a multiple of four, no whitespace, unused bits zero.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace veska::core {

std::string base64_encode(std::string_view bytes);

// Fails with a text naming the fault ("Invalid symbol ...", "Invalid padding", "Invalid length").
Result<std::string> base64_decode(std::string_view text);

// The number of bytes text decodes to, without decoding (text must already be well formed in
// length; used to refuse oversized input early).
std::size_t base64_decoded_size(std::string_view text);

// Strict decoding of a large text in pieces, without a copy of the whole: `over` checks the
// text's form (length, padding, the last symbol's unused bits); each `read` checks the symbols it
// decodes. A text that passes `over` and every read of all its bytes is what base64_decode accepts.
class Base64Reader {
 public:
  static Result<Base64Reader> over(std::string_view text);
  std::size_t size() const { return size_; }  // the decoded length
  // Bytes [offset, offset + size) of the decoded data into `out` (resized to them); the range
  // must lie inside the data.
  Status read(std::size_t offset, std::size_t size, std::string& out) const;

 private:
  Base64Reader(std::string_view text, std::size_t padding)
      : text_(text), padding_(padding), size_(text.size() / 4 * 3 - padding) {}
  std::string_view text_;
  std::size_t padding_;
  std::size_t size_;
};

}  // namespace veska::core
