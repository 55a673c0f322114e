/*
 * Writes files so that the destination shows either its old content or the complete new one. The
 * bytes go to a temporary file in the destination's folder, are flushed, and the temporary is then
 * renamed into place. PendingFile owns that temporary: create it, write to it, then commit once; a
 * failure or destruction before the rename removes it, and a negative fd_ marks that nothing is
 * owned any more. Writing from memory and copying from a descriptor share this path and differ in
 * how they fill the file. A lock held on each temporary lets remove_stale_temporaries recognise
 * leftovers, while read_file_bounded stands apart as a reading helper.
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "core/uuid.h"

namespace veska::core {

namespace {

// Answers like a system call: 0, or -1 with errno set, which is EEXIST when the destination is
// taken. In the fallback a failed unlink is ignored, since the file already stands under its new
// name.
int rename_noreplace(const char* from, const char* to) {
#ifdef SYS_renameat2
  if (syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // These two errors mean that the flag or the call is not supported. Others, such as EEXIST, are
  // real answers and must not lead to a second try.
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // The file system cannot rename without replacing: a hard link never replaces either.
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

// A rename is a change to the folder, so it needs the folder's own fsync to survive a power loss.
// Failure is not reported, because the new file is already in place.
void sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the file itself is already on disk
  ::close(fd);
}

// The user reads the sentence; the log keeps what failed where.
Error save_failure(int err, const char* step, const std::filesystem::path& temp) {
  g_log("veska", G_LOG_LEVEL_WARNING, "saving failed while %s: %s at path \"%s\"", step,
        std::strerror(err), temp.c_str());
  return fail(file_error_text(err));
}

// Covers the moment in PendingFile::create between open and flock, when a live temporary is not
// locked yet.
constexpr time_t kStaleSeconds = 2;

bool is_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Mode, owner (where permitted) and access-control list of `like_fd` on `fd`.
void take_ownership_of(int fd, int like_fd) {
  struct stat like {};
  if (::fstat(like_fd, &like) != 0) return;
  // Giving a file to another owner usually needs privileges. The second call passes -1 to leave
  // the owner alone and still tries to set the group.
  if (::fchown(fd, like.st_uid, like.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), like.st_gid);
  (void)::fchmod(fd, like.st_mode & 0777);
  // A list that does not fit into this buffer makes fgetxattr fail and is not copied.
  char acl[4096];
  ssize_t size = ::fgetxattr(like_fd, "system.posix_acl_access", acl, sizeof acl);
  if (size > 0) (void)::fsetxattr(fd, "system.posix_acl_access", acl, static_cast<size_t>(size), 0);
}

}  // namespace

Result<PendingFile> PendingFile::create(const std::filesystem::path& destination,
                                        bool named_after_destination) {
  std::filesystem::path folder = destination.parent_path();
  // A bare "a.txt" has no parent, so the current folder is used. The temporary must share the
  // destination's folder because rename cannot cross file systems.
  if (folder.empty()) folder = ".";
  const std::string prefix =
      named_after_destination ? temporary_prefix_for(destination) : std::string(".tmp");
  PendingFile file;
  file.destination_ = destination;
  for (int attempt = 0; attempt < 256 && file.fd_ < 0; ++attempt) {
    VESKA_TRY(auto suffix, random_alnum(6));
    file.temp_ = folder / (prefix + suffix);
    // O_EXCL fails with EEXIST if the name is taken, even by a link, so an existing file is not
    // opened by mistake. That error alone leads to another random suffix, up to 256 times.
    file.fd_ = ::open(file.temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file.fd_ < 0 && errno != EEXIST)
      return save_failure(errno, "creating the temporary file", file.temp_);
  }
  if (file.fd_ < 0) return save_failure(EEXIST, "creating the temporary file", file.temp_);
  // Held until the rename: a temporary whose lock can be taken was left behind by a crash.
  (void)::flock(file.fd_, LOCK_EX | LOCK_NB);
  // The umask can remove bits from the mode given to open, so it is set again explicitly.
  if (::fchmod(file.fd_, 0600) != 0) return file.abandon(errno, "setting permissions");
  return file;
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : destination_(std::move(other.destination_)), temp_(std::move(other.temp_)), fd_(other.fd_) {
  // Leaves the moved-from object owning nothing; otherwise its destructor would close the
  // descriptor and delete the temporary still in use.
  other.fd_ = -1;
}

PendingFile::~PendingFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.c_str());
}

// The caller passes errno by value, since close and unlink may overwrite it before the message is
// made. Further calls to write, flush or commit then answer that the file was abandoned.
Error PendingFile::abandon(int err, const char* step) {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
    fd_ = -1;
  }
  return save_failure(err, step, temp_);
}

Status PendingFile::write(std::string_view bytes) {
  if (fd_ < 0) return fail("The file was already abandoned.");
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // One call may accept fewer bytes than asked, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(errno, "writing");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return {};
}

Status PendingFile::flush(Sync sync) {
  if (fd_ < 0) return fail("The file was already abandoned.");
  // fdatasync leaves out metadata that is not needed to read the content back, such as the
  // modification time.
  if ((sync == Sync::Full ? ::fsync(fd_) : ::fdatasync(fd_)) != 0)
    return abandon(errno, "flushing to disk");
  return {};
}

Status PendingFile::commit(const AtomicWriteOptions& options) {
  if (options.already_exists) *options.already_exists = false;
  if (fd_ < 0) return fail("The file was already abandoned.");
  // Done before the flush and the rename, so that the file does not appear at the destination with
  // the temporary's 0600 mode.
  if (options.like_fd >= 0) take_ownership_of(fd_, options.like_fd);
  VESKA_TRY_STATUS(flush(options.sync));
  // The last chance to refuse: the new data is flushed and the destination still untouched. A
  // failure removes the temporary and is passed on unchanged.
  if (options.before_rename) {
    auto ready = options.before_rename();
    if (!ready.ok()) {
      ::close(fd_);
      ::unlink(temp_.c_str());
      fd_ = -1;
      return ready;
    }
  }
  int renamed = options.replace == Replace::Allow
                    ? ::rename(temp_.c_str(), destination_.c_str())
                    : rename_noreplace(temp_.c_str(), destination_.c_str());
  // Saved now because the close and unlink below can change errno.
  int err = errno;
  ::close(fd_);  // the data is on disk already; this also releases the lock
  fd_ = -1;
  if (renamed != 0) {
    ::unlink(temp_.c_str());
    // Lets the caller tell a taken name from other failures, for example to try another one.
    if (err == EEXIST && options.already_exists) *options.already_exists = true;
    g_log("veska", G_LOG_LEVEL_WARNING, "saving failed while renaming \"%s\" to \"%s\": %s",
          temp_.c_str(), destination_.c_str(), std::strerror(err));
    switch (err) {
      case ENOSPC: case EDQUOT: case EROFS: case EACCES: case EPERM: case EIO:
        return fail(file_error_text(err));
      default:
        return fail(kPersistFailedPrefix + std::string(std::strerror(err)));
    }
  }
  std::filesystem::path folder = destination_.parent_path();
  sync_folder(folder.empty() ? std::filesystem::path(".") : folder);
  return {};
}

namespace {

using FillFn = std::function<Status(PendingFile& file)>;

// If `fill` fails, the early return destroys `file`, which removes the temporary, and the
// destination keeps its old content.
Status write_through_temporary(const std::filesystem::path& destination, const FillFn& fill,
                               const AtomicWriteOptions& options) {
  if (options.already_exists) *options.already_exists = false;
  VESKA_TRY(PendingFile file, PendingFile::create(destination, options.named_after_destination));
  VESKA_TRY_STATUS(fill(file));
  return file.commit(options);
}

}  // namespace

std::string file_error_text(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return "There is not enough free space on the disk to save the file.";
    case EROFS:
      return "The disk is read-only. Save the file somewhere else.";
    case EACCES:
    case EPERM:
      return "You are not allowed to save in this folder. Save the file somewhere else.";
    case EIO:
      return "The disk reported an error while saving the file.";
    case EFBIG:
      return "The file is too large for this disk.";
    default:
      return std::strerror(err);
  }
}

// "deck.vorxe" gives ".deck.vorxe.tmp", and create adds six random characters.
// remove_stale_temporaries searches by this prefix, so it does not find temporaries made with the
// plain ".tmp" prefix.
std::string temporary_prefix_for(const std::filesystem::path& destination) {
  return "." + destination.filename().string() + ".tmp";
}

Status write_file_atomically(const std::filesystem::path& destination, std::string_view bytes,
                             AtomicWriteOptions options) {
  return write_through_temporary(
      destination, [bytes](PendingFile& file) { return file.write(bytes); }, options);
}

Status copy_file_atomically(const std::filesystem::path& destination, int source_fd,
                            AtomicWriteOptions options) {
  return write_through_temporary(
      destination,
      [source_fd](PendingFile& file) -> Status {
        // With an offset of its own, the copy starts at the beginning of the source whatever the
        // descriptor's position, and leaves that position unchanged.
        loff_t from = 0;
        for (;;) {
          ssize_t n = ::copy_file_range(source_fd, &from, file.fd(), nullptr, 1 << 30, 0);
          if (n < 0) {
            if (errno == EINTR) continue;
            return file.abandon(errno, "writing");
          }
          if (n == 0) return {};
        }
      },
      options);
}

int remove_stale_temporaries(const std::filesystem::path& destination) {
  std::filesystem::path folder = destination.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = temporary_prefix_for(destination);
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  int removed = 0;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The name must be the prefix plus exactly six letters or digits: ".deck.vorxe.tmpa1B2c3"
    // qualifies, ".deck.vorxe.tmp-old" does not.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool ours = true;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) ours = ours && is_alnum(name[i]);
    if (!ours) continue;
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps the open from waiting on a named pipe; the
    // fstat below then rejects whatever is not a regular file.
    int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // A writer locks its temporary right after creating it: one that is unlocked and was not
    // written for a few seconds has no writer any more.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::time(nullptr) - st.st_mtime >= kStaleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Still the same file under that name (not replaced since it was opened): remove it.
      struct stat now {};
      if (::lstat(it->path().c_str(), &now) == 0 && now.st_ino == st.st_ino &&
          now.st_dev == st.st_dev && ::unlink(it->path().c_str()) == 0)
        ++removed;
    }
    ::close(fd);
  }
  return removed;
}

// Reads up to limit + 1 bytes, so a result longer than `limit` tells the caller that the file is
// too large. A missing file answers an empty optional, which differs from the empty string of an
// empty file.
Result<std::optional<std::string>> read_file_bounded(const std::filesystem::path& path,
                                                     std::size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return fail(std::strerror(errno));
  }
  // The buffer grows with what is read (a large limit costs nothing for a small file).
  const std::size_t most = limit + 1;
  std::string text;
  std::size_t got = 0;
  while (got < most) {
    // The buffer grows from 64 KiB to 128 KiB, 256 KiB and so on, capped at `most`. It is enlarged
    // whenever it is full, so read is not asked for zero bytes and a result of 0 means the end of
    // the file.
    if (got == text.size()) text.resize(std::min(most, std::max<std::size_t>(64 * 1024, got * 2)));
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
  // Cuts off the part of the buffer that was not filled.
  text.resize(got);
  return std::optional<std::string>(std::move(text));
}

}  // namespace veska::core
