/*
 * Turns Base64 text of a deflated entry into Base64 text of its inflated bytes. The command body
 * takes its two arguments, `decompress_package_entry` applies the limits and decodes, and
 * `inflate_into_buffer` runs zlib over one output buffer of fixed size. `inflate_raw` reaches the
 * same routine for callers that want a string.
 */
#include "commands/package_entry.h"

#include <zlib.h>

#include <climits>
#include <memory>

#include "commands/project_files.h"
#include "commands/registry.h"
#include "core/base64.h"
#include "core/buffer.h"

namespace veska::commands {

using core::fail;

namespace {

// Only the first `size` bytes of `bytes` were written; the rest is uninitialised and must not be
// read.
struct Inflated {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
};

core::Result<Inflated> inflate_into_buffer(std::string_view deflated, std::uint64_t max_output) {
  // zlib counts its input and output in `uInt`, so a larger size would be cut by the casts below.
  if (max_output > UINT_MAX || deflated.size() > UINT_MAX) return fail("inflate: input too large");
  z_stream stream{};
  // Negative window bits select raw DEFLATE, with no zlib header or checksum around it.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return fail("inflate: cannot initialise");
  std::unique_ptr<z_stream, void (*)(z_stream*)> guard(&stream, [](z_stream* s) { inflateEnd(s); });

  // Uninitialised on purpose: pages the stream never reaches are never touched, so a size that
  // lies costs no memory.
  Inflated out{std::unique_ptr<char[]>(new char[max_output > 0 ? max_output : 1])};
  core::prefer_huge_pages(out.bytes.get(), static_cast<std::size_t>(max_output));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(deflated.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.bytes.get());
  stream.avail_out = static_cast<uInt>(max_output);
  // A full buffer also ends the loop, without an error, so the caller must compare sizes to notice
  // a longer stream.
  while (stream.avail_out > 0) {
    int status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_STREAM_END) break;
    if (status == Z_BUF_ERROR) break;  // no more input: the stream ended early
    if (status != Z_OK) return fail(stream.msg ? stream.msg : zError(status));
  }
  out.size = static_cast<std::size_t>(stream.total_out);
  return out;
}

}  // namespace

core::Result<std::string> inflate_raw(std::string_view deflated, std::uint64_t max_output) {
  VESKA_TRY(Inflated inflated, inflate_into_buffer(deflated, max_output));
  return std::string(inflated.bytes.get(), inflated.size);
}

core::Result<std::string> decompress_package_entry(std::string_view encoded, std::uint64_t size) {
  constexpr const char* kTooLarge = "The project archive entry is too large.";
  if (size > kMaxPackageEntryBytes) return fail(kTooLarge);
  if (encoded.size() > kMaxProjectBase64) return fail(kTooLarge);
  VESKA_TRY(std::string deflated, core::base64_decode(encoded));
  // The spare byte exposes a stream longer than claimed: for `size` 10 the buffer holds 11, so a
  // 12-byte stream stops at 11 and is refused below. The limit check above keeps the addition from
  // wrapping.
  VESKA_TRY(Inflated inflated, inflate_into_buffer(deflated, size + 1));
  // Frees the compressed bytes before the encoder needs memory for its answer.
  std::string().swap(deflated);
  if (inflated.size != size) return fail("Damaged archive entry size.");
  return core::base64_encode(std::string_view(inflated.bytes.get(), inflated.size));
}

namespace {

Result<Json> decompress_package_entry_command(CommandCall& call) {
  VESKA_TRY(std::string encoded, call.args.take_text("encoded"));
  VESKA_TRY(std::uint64_t size, call.args.u64("size"));
  VESKA_TRY(std::string answer, decompress_package_entry(encoded, size));
  return Json(std::move(answer));
}

}  // namespace

void register_package_entry_commands(CommandTable& table) {
  table.add("decompress_package_entry", CommandKind::Async, decompress_package_entry_command);
}

}  // namespace veska::commands
