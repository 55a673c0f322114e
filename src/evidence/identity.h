// The local signing identity: one Ed25519 key pair per user account, its public half in
// creation-evidence-identity.json, its private half in the credential store.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "evidence/credential_store.h"
#include "evidence/ed25519.h"

namespace veska::evidence {

inline constexpr const char* kIdentityFile = "creation-evidence-identity.json";

inline constexpr const char* kIdentityUnavailable =
    "The Veska Orvane signing identity is unavailable.";
inline constexpr const char* kInvalidIdentity = "Invalid local signing identity.";
inline constexpr const char* kInvalidSigningKey = "Invalid local signing key.";
inline constexpr const char* kInvalidPublicKey = "Invalid local public key.";
inline constexpr const char* kIdentityMismatch =
    "The local signing identity does not match its public key.";
inline constexpr const char* kIdentityDisappeared = "The local signing identity disappeared.";

// The identity file's members. private_key is found only in files of earlier versions.
struct StoredKey {
  std::string public_key;
  std::optional<SecretText> private_key;
  std::string signer_id;
};

// A validated identity.
struct Identity {
  std::string signer_id;
  std::string public_key_pem;
  SecretSeed seed;
  // Set only by the call that created the identity when the credential store could not take the
  // private key: the key file that holds it instead.
  std::optional<std::filesystem::path> new_key_file;
};

struct IdentityFolders {
  std::filesystem::path app_config;   // the application's configuration folder
  std::filesystem::path user_config;  // the user's configuration folder
};

// In lookup order: the application folder, then "Veska Orvane" and "veska-orvane" in the user's
// configuration folder. Only the first is ever written.
std::array<std::filesystem::path, 3> identity_candidates(const IdentityFolders& folders);

// The first 24 hexadecimal digits of the SHA-256 of the PEM text exactly as stored.
std::string signer_id_for(std::string_view public_key_pem);

// Compact, on one line: {"publicKey":...,"signerId":...}.
std::string serialize_stored_key(const StoredKey& key);
core::Result<StoredKey> deserialize_stored_key(std::string_view text);

// Where the private key lives when the credential store cannot keep it: a file readable only by
// the user in the application's configuration folder, one per signer id. Tried last, after the
// identity file itself and the credential store.
std::filesystem::path key_file_for(const std::filesystem::path& app_config,
                                   std::string_view signer_id);

// None when the file does not exist; otherwise a validated identity or the error text. Key files
// are looked for in `key_folder` (none when empty).
core::Result<std::optional<Identity>> parse_stored_key(const std::filesystem::path& path,
                                                       CredentialStore& credentials,
                                                       const std::filesystem::path& key_folder = {});

// With a wanted signer id: the identity holding it, never creating one. Without: the first valid
// identity, or a new one created in the application folder (its private key in the credential
// store, or in a key file when the store cannot take it).
core::Result<Identity> load_or_create_identity(const IdentityFolders& folders,
                                               const std::optional<std::string>& wanted,
                                               CredentialStore& credentials);

}  // namespace veska::evidence
