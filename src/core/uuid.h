// Random version-4 UUIDs (OpenSSL RAND_bytes).
#pragma once

#include <string>

#include "core/result.h"

namespace veska::core {

// Lower-case hyphenated text, such as "0f8fad5b-d9cb-469f-a165-70867728950e".
Result<std::string> uuid_v4();

// n random ASCII letters and digits, for temporary file names.
Result<std::string> random_alnum(std::size_t n);

// Fills the buffer from the operating system's random source.
Status random_bytes(void* buffer, std::size_t size);

}  // namespace veska::core
