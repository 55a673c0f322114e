/*
 * Grows byte buffers in an order that lets the huge-page advice take effect: reserve the memory,
 * advise it, and only then zero-fill it.
 */
#include "core/buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace veska::core {

namespace {
constexpr std::size_t kHugePage = 2u << 20;
}

void prefer_huge_pages(void* data, std::size_t size) {
  if (size < 4 * kHugePage) return;
  // Rounds begin up and end down to 2 MiB, keeping the advice inside the buffer: 1 to 11 MiB
  // becomes 2 to 10 MiB.
  auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

namespace {

template <typename Bytes>
void resize_bytes(Bytes& bytes, std::size_t size) {
  if (size > bytes.capacity()) {
    bytes.reserve(size);
    prefer_huge_pages(bytes.data(), bytes.capacity());
  }
  bytes.resize(size);
}

}  // namespace

void resize_large(std::string& s, std::size_t size) {
  resize_bytes(s, size);
}

void resize_large(std::vector<std::uint8_t>& v, std::size_t size) {
  resize_bytes(v, size);
}

}  // namespace veska::core
