#include "core/buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace veska::core {

namespace {
constexpr std::size_t kHugePage = 2u << 20;
}

void prefer_huge_pages(void* data, std::size_t size) {
  if (size < 4 * kHugePage) return;
  auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void resize_large(std::string& s, std::size_t size) {
  if (size > s.capacity()) {
    s.reserve(size);
    prefer_huge_pages(s.data(), s.capacity());
  }
  s.resize(size);
}

}  // namespace veska::core
