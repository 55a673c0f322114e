// Builds ZIP archives in memory for tests, honest or hostile: entries may lie about their sizes,
// carry flags, use ZIP64 fields; the end record may be the ZIP64 one.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veska::testing {

// Produces the data for a ZipItem with method 8. The negative window bits select raw deflate,
// without the zlib header and trailer, as ZIP entries require.
inline std::string deflate_raw(std::string_view data, int level = 6) {
  z_stream s{};
  deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete;
  // the string is then cut to the bytes really written.
  std::string out(deflateBound(&s, data.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

struct ZipItem {
  std::string name;
  std::string data;  // stored as given (already deflated when method is 8)
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  // Changes only the size field, never the data, so an entry can claim more or less than it holds.
  std::optional<std::uint64_t> declared_size;  // uncompressed size written in the directory
  bool zip64_fields = false;                   // sizes and offset in a ZIP64 extra field
};

struct ZipOptions {
  bool zip64_end = false;
  std::string comment;
  // Replaces the real count in the end records; the directory itself still lists every item.
  std::optional<std::uint64_t> declared_entries;  // lie in the end record
};

namespace zip_detail {
inline void put16(std::string& s, std::uint64_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>((v >> 8) & 0xff));
}
// Low half first, as ZIP is little-endian: 0x04034b50 becomes the bytes 50 4b 03 04, which start
// with "PK".
inline void put32(std::string& s, std::uint64_t v) {
  put16(s, v & 0xffff);
  put16(s, (v >> 16) & 0xffff);
}
inline void put64(std::string& s, std::uint64_t v) {
  put32(s, v & 0xffffffff);
  put32(s, v >> 32);
}
}  // namespace zip_detail

// Writes local headers and data to out while collecting the directory separately, because the
// directory must follow all entries and needs each one's offset.
inline std::string build_zip(const std::vector<ZipItem>& items, const ZipOptions& options = {}) {
  using namespace zip_detail;
  std::string out, directory;
  for (const auto& item : items) {
    // Must be taken before the local header is written, since the directory points at that header.
    std::uint64_t offset = out.size();
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(
        0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size())));
    std::uint64_t size = item.declared_size.value_or(item.data.size());
    // local header
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, item.flags);
    put16(out, item.method);
    put32(out, 0);
    put32(out, crc);
    put32(out, item.zip64_fields ? 0xffffffff : item.data.size());
    // Only the low 32 bits fit: a declared 5000000000 is written as 705032704 unless zip64_fields
    // is set.
    put32(out, item.zip64_fields ? 0xffffffff : (size & 0xffffffff));
    put16(out, item.name.size());
    put16(out, 0);
    out += item.name;
    out += item.data;
    // central directory header
    std::string extra;
    if (item.zip64_fields) {
      put16(extra, 0x0001);
      // Length of the three 64-bit values below. Their order is fixed: uncompressed size,
      // compressed size, offset.
      put16(extra, 24);
      put64(extra, size);
      put64(extra, item.data.size());
      put64(extra, offset);
    }
    put32(directory, 0x02014b50);
    put16(directory, 45);
    put16(directory, 20);
    put16(directory, item.flags);
    put16(directory, item.method);
    put32(directory, 0);
    put32(directory, crc);
    put32(directory, item.zip64_fields ? 0xffffffff : item.data.size());
    put32(directory, item.zip64_fields ? 0xffffffff : (size & 0xffffffff));
    put16(directory, item.name.size());
    put16(directory, extra.size());
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    // The all-ones marker sends readers to the ZIP64 extra field for the real value.
    put32(directory, item.zip64_fields ? 0xffffffff : offset);
    directory += item.name;
    directory += extra;
  }
  std::uint64_t directory_offset = out.size();
  out += directory;
  std::uint64_t entries = options.declared_entries.value_or(items.size());
  if (options.zip64_end) {
    // Remembered for the locator written after this record, which tells readers where the record
    // starts.
    std::uint64_t record = out.size();
    put32(out, 0x06064b50);
    // Counts the bytes after this field: two 2-byte, two 4-byte and four 8-byte values make 44.
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries);
    put64(out, entries);
    put64(out, directory.size());
    put64(out, directory_offset);
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, record);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // With a ZIP64 end, the short record holds only markers, and the real counts, size and offset
  // stand in the record above.
  put16(out, options.zip64_end ? 0xffff : entries);
  put16(out, options.zip64_end ? 0xffff : entries);
  put32(out, options.zip64_end ? 0xffffffff : directory.size());
  put32(out, options.zip64_end ? 0xffffffff : directory_offset);
  put16(out, options.comment.size());
  out += options.comment;
  return out;
}

// A package with the three required entries (and any extra ones after them).
inline std::string minimal_package(std::vector<ZipItem> extra = {},
                                   const ZipOptions& options = {}) {
  std::vector<ZipItem> items{{"manifest.json", "{}\n"},
                             {"presentation.json", "{\"slides\":[]}\n"},
                             {"creation-evidence.json", "{}\n"}};
  // Names are not compared, so an extra item may repeat a required entry to build an archive with
  // duplicates.
  for (auto& item : extra) items.push_back(std::move(item));
  return build_zip(items, options);
}

}  // namespace veska::testing
