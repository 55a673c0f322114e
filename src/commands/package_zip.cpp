/*
 * Reads the structure of a ZIP archive from its end backwards and checks it against the archive's
 * real size. `read_zip_end` finds where the central directory lies, `read_zip_directory` turns it
 * into entries that own their names, and `open_zip_entry` checks one entry's local header and data
 * range. `validate_package` and `stored_entry_data` run these three in that order. Offsets and
 * sizes from the archive go through `inside` before they are used to read, since the archive can
 * claim anything.
 */
#include "commands/package_zip.h"

#include <limits>

#include <algorithm>
#include <optional>

#include "commands/project_files.h"

namespace veska::commands {

namespace {

using core::fail;

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
// Sizes of the fixed parts only; names, extra fields and comments follow them and are counted
// separately.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;

// ZIP numbers are little-endian: the bytes 0x50 0x4b give 0x4b50. The casts to `unsigned char`
// stop bytes of 0x80 and above from being sign-extended. The caller must have checked that the
// bytes exist, here and in the two wider readers.
std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t u32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
std::uint64_t u64(std::string_view b, std::size_t at) {
  return static_cast<std::uint64_t>(u32(b, at)) | static_cast<std::uint64_t>(u32(b, at + 4)) << 32;
}

// True when [offset, offset + size) lies inside a buffer of `total` bytes.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
  // Subtracting instead of adding keeps huge values from wrapping. With `total` 100, `offset` 90
  // and `size` 20, the test is 20 <= 10, which fails.
  return offset <= total && size <= total - offset;
}

}  // namespace

core::Result<ZipEnd> read_zip_end(ArchiveBytes& archive) {
  const std::uint64_t total = archive.size();
  if (total < kEndSize) return fail("invalid Zip archive: could not find central directory end");
  // The end record is the last thing in the file, followed only by its comment (at most 65535).
  const std::uint64_t lowest = total > kEndSize + 65535 ? total - kEndSize - 65535 : 0;
  VESKA_TRY(std::string_view a, archive.read(lowest, static_cast<std::size_t>(total - lowest)));
  std::optional<std::size_t> found;  // in `a`
  // Searches backwards, as the record sits near the end. In a 100-byte archive the first position
  // tried is 78 and the last is 0. The size check above guarantees at least one position.
  for (std::size_t pos = a.size() - kEndSize + 1; pos-- > 0;) {
    // The signature's bytes can occur by chance, so a match counts only when the comment length it
    // gives also fits in the file.
    if (u32(a, pos) == kEndSignature && pos + kEndSize + u16(a, pos + 20) <= a.size()) {
      found = pos;
      break;
    }
  }
  if (!found) return fail("invalid Zip archive: could not find central directory end");
  std::size_t at = *found;
  // Both disk numbers must be zero, and the entries on this disk must equal the entries in total.
  if (u16(a, at + 4) != 0 || u16(a, at + 6) != 0 || u16(a, at + 8) != u16(a, at + 10))
    return fail("unsupported Zip archive: multi-disk archives are not supported");

  // The values follow the member order of `ZipEnd`, so the offset, at byte 16, comes before the
  // size, at byte 12.
  ZipEnd end{u16(a, at + 10), u32(a, at + 16), u32(a, at + 12)};
  const std::uint64_t pos = lowest + at;
  std::uint64_t directory_limit = pos;  // the directory ends before the end record
  // A ZIP64 locator, when there is one, lies directly before the end record. Without its signature
  // the values read above stand.
  if (pos >= kLocatorSize) {
    const std::uint64_t locator = pos - kLocatorSize;
    VESKA_TRY(std::string_view l, archive.read(locator, kLocatorSize));
    if (u32(l, 0) == kZip64LocatorSignature) {
      const std::uint64_t record = u64(l, 8);
      if (u32(l, 4) != 0 || u32(l, 16) > 1)
        return fail("unsupported Zip archive: multi-disk archives are not supported");
      // The ZIP64 record has to end before the locator that points to it.
      if (!inside(record, kZip64EndSize, locator))
        return fail("invalid Zip archive: damaged ZIP64 end of central directory");
      VESKA_TRY(std::string_view r, archive.read(record, kZip64EndSize));
      if (u32(r, 0) != kZip64EndSignature)
        return fail("invalid Zip archive: damaged ZIP64 end of central directory");
      if (u32(r, 16) != 0 || u32(r, 20) != 0 || u64(r, 24) != u64(r, 32))
        return fail("unsupported Zip archive: multi-disk archives are not supported");
      // All three values are replaced, whether or not the short record marked them as too large.
      end.entries = u64(r, 32);
      end.directory_size = u64(r, 40);
      end.directory_offset = u64(r, 48);
      // The directory must now end before the ZIP64 record, which comes earlier than the end
      // record.
      directory_limit = record;
    }
  }
  if (!inside(end.directory_offset, end.directory_size, directory_limit))
    return fail("invalid Zip archive: the central directory lies outside the file");
  // Every header takes at least 46 bytes: a count that cannot fit is a damaged record.
  if (end.entries > end.directory_size / kCentralSize)
    return fail("invalid Zip archive: the central directory is shorter than its entry count");
  return end;
}

core::Result<std::vector<ZipEntry>> read_zip_directory(ArchiveBytes& archive, const ZipEnd& end) {
  // `end` is the caller's and may not belong to this archive, so its range is checked again.
  if (!inside(end.directory_offset, end.directory_size, archive.size()))
    return fail("invalid Zip archive: the central directory lies outside the file");
  std::vector<ZipEntry> entries;
  // `read_zip_end` has limited the count to what the directory can hold, such as 10 entries for
  // 460 bytes. An `end` made in another way needs the same limit, or this could reserve far too
  // much.
  entries.reserve(static_cast<std::size_t>(end.entries));
  // The directory alone, its offsets counted from its start.
  VESKA_TRY(std::string_view a, archive.read(end.directory_offset,
                                             static_cast<std::size_t>(end.directory_size)));
  std::uint64_t pos = 0;
  const std::uint64_t limit = end.directory_size;
  for (std::uint64_t i = 0; i < end.entries; ++i) {
    // The order matters: the signature may be read only once the whole fixed header is known to
    // fit.
    if (!inside(pos, kCentralSize, limit) || u32(a, pos) != kCentralSignature)
      return fail("invalid Zip archive: invalid central directory file header");
    std::size_t p = static_cast<std::size_t>(pos);
    ZipEntry e;
    e.flags = u16(a, p + 8);
    e.method = u16(a, p + 10);
    e.compressed_size = u32(a, p + 20);
    e.uncompressed_size = u32(a, p + 24);
    std::size_t name_length = u16(a, p + 28), extra_length = u16(a, p + 30),
                comment_length = u16(a, p + 32);
    std::uint16_t disk = u16(a, p + 34);
    e.local_header_offset = u32(a, p + 42);
    std::uint64_t variable = name_length + extra_length + comment_length;
    // Must come before the name and extra field are cut out, because `substr` throws when its
    // start lies past the end.
    if (!inside(pos + kCentralSize, variable, limit))
      return fail("invalid Zip archive: invalid central directory file header");
    e.name.assign(a.substr(p + kCentralSize, name_length));

    // ZIP64 extra field: the 64-bit values, in this order, for the fields that hold all ones.
    std::string_view extra = a.substr(p + kCentralSize + name_length, extra_length);
    // Each block is a two-byte id, a two-byte size and then that many bytes, so a block of size 16
    // advances `x` by 20.
    for (std::size_t x = 0; x + 4 <= extra.size();) {
      std::uint16_t id = u16(extra, x), size = u16(extra, x + 2);
      // A block that runs past the extra field ends the scan without failing the archive.
      if (x + 4 + size > extra.size()) break;
      if (id == 0x0001) {
        std::size_t f = x + 4, f_end = x + 4 + size;
        // Takes the next eight bytes of the block. A value is present only for a field holding all
        // ones, so if just the compressed size does, the first eight bytes are its own; taking
        // them for another field would shift everything after.
        auto take = [&](std::uint64_t& field) -> bool {
          if (f + 8 > f_end) return false;
          field = u64(extra, f);
          f += 8;
          return true;
        };
        bool ok = true;
        if (e.uncompressed_size == 0xFFFFFFFF) ok = ok && take(e.uncompressed_size);
        if (e.compressed_size == 0xFFFFFFFF) ok = ok && take(e.compressed_size);
        if (e.local_header_offset == 0xFFFFFFFF) ok = ok && take(e.local_header_offset);
        if (!ok) return fail("invalid Zip archive: damaged ZIP64 extra field");
      }
      x += 4 + size;
    }
    // ZIP64 writes 0xFFFF here when the disk number is kept in the extra field.
    if (disk != 0 && disk != 0xFFFF)
      return fail("unsupported Zip archive: multi-disk archives are not supported");
    entries.push_back(std::move(e));
    pos += kCentralSize + variable;
  }
  return entries;
}

core::Status open_zip_entry(ArchiveBytes& archive, const ZipEntry& e) {
  if (!inside(e.local_header_offset, kLocalSize, archive.size()))
    return fail("invalid Zip archive: invalid local file header");
  VESKA_TRY(std::string_view a, archive.read(e.local_header_offset, kLocalSize));
  if (u32(a, 0) != kLocalSignature) return fail("invalid Zip archive: invalid local file header");
  if (e.flags & 0x0001) return fail("unsupported Zip archive: encrypted files are not supported");
  // The local header has its own name and extra lengths, which may differ from the directory's, so
  // the data start comes from these. With the header at 100, a name of 8 and an extra field of 4,
  // the data starts at 142. Its size is the directory's.
  std::uint64_t data = e.local_header_offset + kLocalSize + u16(a, 26) + u16(a, 28);
  if (!inside(data, e.compressed_size, archive.size()))
    return fail("invalid Zip archive: the entry data runs past the end of the file");
  return {};
}

core::Result<ZipEnd> read_zip_end(std::string_view archive) {
  ArchiveInMemory bytes(archive);
  return read_zip_end(bytes);
}

core::Result<std::vector<ZipEntry>> read_zip_directory(std::string_view archive, const ZipEnd& end) {
  ArchiveInMemory bytes(archive);
  return read_zip_directory(bytes, end);
}

core::Status open_zip_entry(std::string_view archive, const ZipEntry& entry) {
  ArchiveInMemory bytes(archive);
  return open_zip_entry(bytes, entry);
}

core::Result<std::optional<StoredData>> stored_entry_data(std::string_view archive,
                                                          std::string_view name) {
  ArchiveInMemory bytes(archive);
  VESKA_TRY(ZipEnd end, read_zip_end(bytes));
  VESKA_TRY(auto entries, read_zip_directory(bytes, end));
  const ZipEntry* found = nullptr;
  for (const auto& entry : entries) {
    if (entry.name != name) continue;
    // With two entries of one name there is no telling which is meant, so neither is used.
    if (found) return std::optional<StoredData>();
    found = &entry;
  }
  if (!found || found->method != 0) return std::optional<StoredData>();
  VESKA_TRY_STATUS(open_zip_entry(bytes, *found));
  // `open_zip_entry` has just shown that these 30 bytes exist, so the view has its full length.
  const std::string_view local = archive.substr(found->local_header_offset, kLocalSize);
  return std::optional<StoredData>(StoredData{
      found->local_header_offset + kLocalSize + u16(local, 26) + u16(local, 28),
      found->compressed_size});
}

core::Status validate_package(std::string_view bytes) {
  ArchiveInMemory archive(bytes);
  return validate_package(archive);
}

core::Status validate_package(ArchiveBytes& bytes) {
  if (bytes.size() > kMaxProjectBytes) return core::fail(kFileExceedsLimit);
  VESKA_TRY(ZipEnd end, read_zip_end(bytes));
  // Checked before the directory is read, so an excessive count costs no parsing.
  if (end.entries > kMaxPackageEntries)
    return core::fail("The project archive contains too many entries.");
  VESKA_TRY(auto entries, read_zip_directory(bytes, end));
  std::uint64_t expanded = 0;
  for (const auto& entry : entries) {
    VESKA_TRY_STATUS(open_zip_entry(bytes, entry));
    // The sum stops at the largest value instead of wrapping to a small one that would pass the
    // limit below. These are the sizes the directory states, as nothing is inflated here.
    expanded = entry.uncompressed_size > std::numeric_limits<std::uint64_t>::max() - expanded
                   ? std::numeric_limits<std::uint64_t>::max()
                   : expanded + entry.uncompressed_size;
    if (expanded > kMaxExpandedPackageBytes) return core::fail("The expanded archive is too large.");
  }
  for (const char* required : {"manifest.json", kContentEntry, "creation-evidence.json"}) {
    bool present = false;
    // Names are compared byte for byte, so a different case or a leading folder counts as missing.
    for (const auto& entry : entries) present = present || entry.name == required;
    if (!present) return core::fail(std::string("Veska Orvane project is missing ") + required + ".");
  }
  return {};
}

}  // namespace veska::commands
