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

}  // namespace veska::core
