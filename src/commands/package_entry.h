// Inflating one compressed entry of a project package for the pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/command.h"
#include "core/result.h"

namespace veska::commands {

inline constexpr std::uint64_t kMaxPackageEntryBytes = 134217728;  // 128 MiB

// Inflates raw DEFLATE data, producing at most max_output bytes; a stream that ends early yields
// fewer bytes and bytes after its end are ignored. Fails with the inflater's text.
core::Result<std::string> inflate_raw(std::string_view deflated, std::uint64_t max_output);

// decompress_package_entry's body: Base64 of the entry's bytes, which must inflate to exactly
// `size` bytes.
core::Result<std::string> decompress_package_entry(std::string_view encoded, std::uint64_t size);

void register_package_entry_commands(CommandTable& table);

}  // namespace veska::commands
