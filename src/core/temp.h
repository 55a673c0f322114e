// Temporary files and folders in the system's temporary folder, removed when released.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace veska::core {

class TempDir {
 public:
  static Result<TempDir> create(std::string_view prefix = "veska-");
  TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempDir& operator=(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit TempDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// An empty file (mode 0600) that is removed with its object.
class TempFile {
 public:
  static Result<TempFile> create(std::string_view prefix = "veska-", std::string_view suffix = "");
  TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace veska::core
