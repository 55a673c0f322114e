// The evidence commands: the local signing identity, signing and strict verification.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/command.h"

namespace veska::evidence {

inline constexpr std::size_t kMaxEvidencePayload = 16777216;  // 16 MiB

// False for every malformed input; never an error.
bool evidence_verify(std::string_view public_key_pem, std::string_view signature_base64,
                     std::string_view payload);

void register_evidence_commands(commands::CommandTable& table);

}  // namespace veska::evidence
