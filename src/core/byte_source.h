// Bytes read in the pieces a reader asks for, wherever they lie: in memory, or in a sealed file
// handed over by another process (read piece by piece, never mapped or copied whole).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace veska::core {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // The bytes [offset, offset + size), which lie inside the source; the view stays valid until
  // the next read.
  virtual Result<std::string_view> read(std::uint64_t offset, std::size_t size) = 0;
};

// Bytes held in memory by someone else.
class BytesInMemory final : public ByteSource {
 public:
  explicit BytesInMemory(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  Result<std::string_view> read(std::uint64_t offset, std::size_t size) override {
    return bytes_.substr(static_cast<std::size_t>(offset), size);
  }

 private:
  std::string_view bytes_;
};

// Bytes held in memory by the source itself.
class OwnedBytes final : public ByteSource {
 public:
  explicit OwnedBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  Result<std::string_view> read(std::uint64_t offset, std::size_t size) override {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size())
        .substr(static_cast<std::size_t>(offset), size);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A file that nobody can change any more: a memfd sealed against writing, shrinking and growing
// (as another process hands its bytes over). Each read is a pread into one piece buffer, so
// holding it costs the size of the largest piece read, not the file's.
class SealedFileBytes final : public ByteSource {
 public:
  // The `size` bytes from `start` on, to the file's end. Takes the descriptor (closed on failure
  // too). Refuses a file whose size is not `start + size` or whose seals would let its bytes
  // change between two reads.
  static Result<std::unique_ptr<SealedFileBytes>> adopt(int fd, std::uint64_t size,
                                                        std::uint64_t start = 0);
  ~SealedFileBytes() override;
  SealedFileBytes(const SealedFileBytes&) = delete;
  SealedFileBytes& operator=(const SealedFileBytes&) = delete;

  std::uint64_t size() const override { return size_; }
  Result<std::string_view> read(std::uint64_t offset, std::size_t size) override;

 private:
  SealedFileBytes(int fd, std::uint64_t size, std::uint64_t start)
      : fd_(fd), size_(size), start_(start) {}
  int fd_;
  std::uint64_t size_;
  std::uint64_t start_;
  std::string piece_;
};

}  // namespace veska::core
