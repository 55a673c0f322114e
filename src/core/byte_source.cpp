/*
 * Serves pieces of a sealed file descriptor: adopt checks the seals before the size, since a size
 * measured earlier could still change, and read then relies on those bounds while it refills one
 * buffer.
 */
#include "core/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace veska::core {

Result<std::unique_ptr<SealedFileBytes>> SealedFileBytes::adopt(int fd, std::uint64_t size,
                                                                std::uint64_t start) {
  if (fd < 0) return fail("the call's data is missing");
  // From here the source owns fd, so every failure return below closes it through the destructor.
  std::unique_ptr<SealedFileBytes> source(new SealedFileBytes(fd, size, start));
  constexpr int kNeeded = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
  const int seals = ::fcntl(fd, F_GET_SEALS);
  if (seals < 0 || (seals & kNeeded) != kNeeded) return fail("the call's data is not sealed");
  struct stat st {};
  // start is compared first because the unsigned subtraction that follows would wrap for a start
  // past the end.
  if (::fstat(fd, &st) != 0 || start > static_cast<std::uint64_t>(st.st_size) ||
      static_cast<std::uint64_t>(st.st_size) - start != size)
    return fail("the call's data has the wrong size");
  return source;
}

SealedFileBytes::~SealedFileBytes() { ::close(fd_); }

Result<std::string_view> SealedFileBytes::read(std::uint64_t offset, std::size_t size) {
  if (offset > size_ || size > size_ - offset) return fail("the call's data cannot be read");
  piece_.resize(size);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n =
        ::pread(fd_, piece_.data() + got, size - got, static_cast<off_t>(start_ + offset + got));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended early; without this the loop would never finish.
    if (n <= 0) return fail("the call's data cannot be read");
    got += static_cast<std::size_t>(n);
  }
  return std::string_view(piece_);
}

}  // namespace veska::core
