/*
 * Pairs a temporary file with one open descriptor and does its input and output through that
 * descriptor. create and open both end in the private constructor, so a MediaFile starts out with
 * a valid handle; moving from it leaves -1 behind. Writes go to the end of the file while reads
 * name their own offset, so the two can be mixed freely.
 */
#include "recording/media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace veska::recording {

using core::fail;

std::string at_path(const std::filesystem::path& path) {
  return " at path \"" + path.string() + "\"";
}

core::Result<MediaFile> MediaFile::create() {
  VESKA_TRY(core::TempFile file, core::TempFile::create("veska-media-"));
  return open(std::move(file));
}

// The file is not truncated, since an encoder's output must keep its contents. On failure the
// parameter still owns the file and deletes it.
core::Result<MediaFile> MediaFile::open(core::TempFile file) {
  // O_APPEND: every write lands at the end, whatever reads happened in between.
  int fd = ::open(file.path().c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno) + at_path(file.path()));
  return MediaFile(std::move(file), fd);
}

MediaFile::MediaFile(MediaFile&& other) noexcept
    : file_(std::move(other.file_)), fd_(std::exchange(other.fd_, -1)) {}

MediaFile& MediaFile::operator=(MediaFile&& other) noexcept {
  // Without this test, assigning an object to itself would close its own handle.
  if (this != &other) {
    close_handle();
    file_ = std::move(other.file_);  // deletes the file this one held
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

MediaFile::~MediaFile() {
  close_handle();
}  // then file_ deletes the file

void MediaFile::close_handle() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

core::Result<std::uint64_t> MediaFile::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return fail(std::strerror(errno));
  return static_cast<std::uint64_t>(st.st_size);
}

core::Status MediaFile::append(std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take only part of the data: if 6 of 10 bytes are accepted, the next round sends
    // the other 4. After an error, the bytes already written stay in the file.
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno) + at_path(path()));
    }
    // Treated as an I/O error, because repeating a write that makes no progress could loop
    // forever.
    if (n == 0) return fail(std::strerror(EIO) + at_path(path()));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

core::Result<std::string> MediaFile::read_at(std::uint64_t offset, std::uint64_t length) const {
  VESKA_TRY(std::uint64_t size, this->size());
  // This return also guarantees that the subtraction below cannot wrap.
  if (offset >= size || length == 0) return std::string();
  std::uint64_t want = std::min(length, size - offset);
  std::string out(static_cast<std::size_t>(want), '\0');
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n =
        ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<std::size_t>(n);
  }
  // Cuts off the zero bytes that were reserved but never filled.
  out.resize(done);
  return out;
}

}  // namespace veska::recording
