/*
 * Creates uniquely named folders and files under the system's temporary folder and deletes them
 * when their owning object goes. The path doubles as the ownership mark: a moved-from object has
 * an empty path, and an empty path means nothing to delete. Creation lets the kernel refuse a name
 * already taken, then retries with a new random one.
 */
#include "core/temp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/uuid.h"

namespace veska::core {

namespace {

std::filesystem::path temp_root() {
  std::error_code ec;
  auto root = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : root;
}

void remove_quietly(const std::filesystem::path& path) {
  if (path.empty()) return;
  // The error code form keeps file system errors from throwing, since a destructor and a noexcept
  // move call this.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

}  // namespace

Result<TempDir> TempDir::create(std::string_view prefix) {
  for (int attempt = 0; attempt < 256; ++attempt) {
    VESKA_TRY(auto suffix, random_alnum(10));
    auto path = temp_root() / (std::string(prefix) + suffix);
    if (::mkdir(path.c_str(), 0700) == 0) return TempDir(path);
    // Only a taken name is worth another try; a missing folder or a denied write would fail again.
    if (errno != EEXIST) return fail(std::strerror(errno));
  }
  return fail(std::strerror(EEXIST));
}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
  if (this != &other) {
    remove_quietly(path_);
    path_ = std::move(other.path_);
    // A moved-from path has an unspecified value; clear it so that other's destructor deletes
    // nothing.
    other.path_.clear();
  }
  return *this;
}

TempDir::~TempDir() {
  remove_quietly(path_);
}

Result<TempFile> TempFile::create(std::string_view prefix, std::string_view suffix) {
  for (int attempt = 0; attempt < 256; ++attempt) {
    VESKA_TRY(auto middle, random_alnum(10));
    auto path = temp_root() / (std::string(prefix) + middle + std::string(suffix));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return TempFile(path);
    }
    if (errno != EEXIST) return fail(std::strerror(errno));
  }
  return fail(std::strerror(EEXIST));
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

TempFile::~TempFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace veska::core
