// A working file of a recording or capture: a temporary file in the system's temporary folder,
// held open for reading and appending. Dropping it (or replacing it) closes the handle and deletes
// the file. Sizes come from the open handle, never from a lookup by path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/temp.h"

namespace veska::recording {

class MediaFile {
 public:
  // A new, empty file.
  static core::Result<MediaFile> create();
  // Takes over an existing temporary file (an encoder's output) and opens it.
  static core::Result<MediaFile> open(core::TempFile file);

  MediaFile(MediaFile&& other) noexcept;
  MediaFile& operator=(MediaFile&& other) noexcept;
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;
  ~MediaFile();

  const std::filesystem::path& path() const { return file_.path(); }
  core::Result<std::uint64_t> size() const;
  // Appends every byte at the end. The error text names the file: "<reason> at path \"<path>\"".
  core::Status append(std::string_view bytes);
  // Up to `length` bytes from `offset`; fewer near the end, none at or past it. The write
  // position is not moved.
  core::Result<std::string> read_at(std::uint64_t offset, std::uint64_t length) const;

 private:
  MediaFile(core::TempFile file, int fd) : file_(std::move(file)), fd_(fd) {}
  void close_handle();

  core::TempFile file_;
  int fd_ = -1;
};

// " at path \"<path>\"", the tail that file errors of working files carry.
std::string at_path(const std::filesystem::path& path);

}  // namespace veska::recording
