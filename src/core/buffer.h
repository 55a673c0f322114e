// Large byte buffers (whole projects, their Base64 text). Touching a fresh page costs a fault;
// for buffers of many megabytes, asking for transparent huge pages first makes filling them
// several times faster on machines where faults are expensive (virtual machines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veska::core {

// Advises huge pages for [data, data + size) where the range is large enough; harmless otherwise.
void prefer_huge_pages(void* data, std::size_t size);

// s.resize(size) (zero-filled), with huge pages advised before the new bytes are touched.
void resize_large(std::string& s, std::size_t size);
void resize_large(std::vector<std::uint8_t>& v, std::size_t size);

}  // namespace veska::core
