#include "core/atomic_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/uuid.h"

namespace veska::core {

namespace {

std::string os_text(int err) {
  return std::strerror(err);
}

std::string at_path(int err, const std::filesystem::path& temp) {
  return os_text(err) + " at path \"" + temp.string() + "\"";
}

int rename_noreplace(const char* from, const char* to) {
#ifdef SYS_renameat2
  if (syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // The file system cannot rename without replacing: a hard link never replaces either.
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

void sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the file itself is already on disk
  ::close(fd);
}

}  // namespace

Status write_file_atomically(const std::filesystem::path& destination, std::string_view bytes,
                             AtomicWriteOptions options) {
  if (options.already_exists) *options.already_exists = false;
  std::filesystem::path folder = destination.parent_path();
  if (folder.empty()) folder = ".";

  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 256 && fd < 0; ++attempt) {
    VESKA_TRY(auto suffix, random_alnum(6));
    temp = folder / (".tmp" + suffix);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return fail(at_path(errno, temp));
  }
  if (fd < 0) return fail(at_path(EEXIST, temp));

  auto abandon = [&](int err) -> Status {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return fail(at_path(err, temp));
  };

  if (::fchmod(fd, 0600) != 0) return abandon(errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if ((options.sync == Sync::Full ? ::fsync(fd) : ::fdatasync(fd)) != 0) return abandon(errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon(errno);

  int renamed = options.replace == Replace::Allow
                    ? ::rename(temp.c_str(), destination.c_str())
                    : rename_noreplace(temp.c_str(), destination.c_str());
  if (renamed != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    if (err == EEXIST && options.already_exists) *options.already_exists = true;
    return fail(kPersistFailedPrefix + os_text(err));
  }
  sync_folder(folder);
  return {};
}

Result<std::optional<std::string>> read_file_bounded(const std::filesystem::path& path,
                                                     std::size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return fail(std::strerror(errno));
  }
  std::string text(limit + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      int err = errno;
      ::close(fd);
      return fail(std::strerror(err));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return std::optional<std::string>(std::move(text));
}

}  // namespace veska::core
