/*
 * Finds, checks or creates the key pair that evidence is signed with. load_or_create_identity
 * passes the candidate files in order to parse_stored_key, which takes the public half from JSON,
 * fetches the private half from wherever it is kept, and returns an identity only when both halves
 * and the signer id agree. With no file and no particular signer wanted, create_identity stores a
 * new private half first and the identity file last. Neither file write replaces an existing file,
 * so of two processes creating at once the later adopts the earlier's identity.
 */
#include "evidence/identity.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "core/atomic_file.h"
#include "core/sha256.h"

namespace veska::evidence {

using core::fail;
using core::Result;
using Json = nlohmann::json;

namespace {

// An identity file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxIdentityFileBytes = 1 << 20;

}  // namespace

std::array<std::filesystem::path, 3> identity_candidates(const IdentityFolders& folders) {
  return {folders.app_config / kIdentityFile, folders.user_config / "Veska Orvane" / kIdentityFile,
          folders.user_config / "veska-orvane" / kIdentityFile};
}

// The hash covers the PEM text byte for byte, so even a changed line ending gives another id,
// which parse_stored_key reports as a mismatch. The 24 digits are the first 12 bytes of the
// digest.
std::string signer_id_for(std::string_view public_key_pem) {
  return core::to_hex(core::sha256(public_key_pem)).substr(0, 24);
}

std::string serialize_stored_key(const StoredKey& key) {
  // Only ever written without the private key; keys sort as publicKey, signerId.
  Json object = Json::object();
  object["publicKey"] = key.public_key;
  object["signerId"] = key.signer_id;
  return object.dump();
}

Result<StoredKey> deserialize_stored_key(std::string_view text) {
  // Any member order; the three known members at most once each; others ignored.
  std::set<std::string> seen;
  bool duplicate = false;
  // The parser accepts a repeated name without complaint, so repeats must be caught while parsing.
  // Depth 1 is the outermost object: a second "signerId" there sets the flag, one inside a nested
  // object does not.
  Json::parser_callback_t track = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1) {
      const auto& name = parsed.get_ref<const std::string&>();
      if ((name == "publicKey" || name == "privateKey" || name == "signerId") &&
          !seen.insert(name).second)
        duplicate = true;
    }
    return true;
  };
  Json object;
  try {
    object = Json::parse(text.begin(), text.end(), track);
  } catch (const Json::exception&) {
    return fail(kInvalidIdentity);
  }
  if (duplicate || !object.is_object()) return fail(kInvalidIdentity);
  auto public_key = object.find("publicKey");
  auto signer_id = object.find("signerId");
  auto private_key = object.find("privateKey");
  if (public_key == object.end() || !public_key->is_string() || signer_id == object.end() ||
      !signer_id->is_string())
    return fail(kInvalidIdentity);
  StoredKey key;
  key.public_key = public_key->get<std::string>();
  key.signer_id = signer_id->get<std::string>();
  // A null privateKey counts as absent; any other non-string rejects the file.
  if (private_key != object.end() && !private_key->is_null()) {
    if (!private_key->is_string()) return fail(kInvalidIdentity);
    // A reference, not a copy, so that the wipe below reaches the bytes held in the JSON tree.
    std::string& pem = private_key->get_ref<std::string&>();
    key.private_key.emplace(pem);
    OPENSSL_cleanse(pem.data(), pem.size());
  }
  return key;
}

std::filesystem::path key_file_for(const std::filesystem::path& app_config,
                                   std::string_view signer_id) {
  return app_config / ("creation-evidence-key-" + std::string(signer_id) + ".pem");
}

namespace {

// The id is not yet checked against the public key when it becomes part of a file name; allowing
// only 24 lowercase hex digits keeps out path separators, as in "../x".
bool is_signer_id(std::string_view text) {
  if (text.size() != 24) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The private key from the key file, when there is one.
std::optional<SecretText> read_key_file(const std::filesystem::path& key_folder,
                                        std::string_view signer_id) {
  if (key_folder.empty() || !is_signer_id(signer_id)) return std::nullopt;
  auto read = core::read_file_bounded(key_file_for(key_folder, signer_id), kMaxIdentityFileBytes);
  if (!read.ok() || !read.value()) return std::nullopt;
  std::string& text = *read.value();
  std::optional<SecretText> key;
  // An over-long text gives no key but is still wiped below.
  if (text.size() <= kMaxIdentityFileBytes) key.emplace(text);
  OPENSSL_cleanse(text.data(), text.size());
  return key;
}

}  // namespace

Result<std::optional<Identity>> parse_stored_key(const std::filesystem::path& path,
                                                 CredentialStore& credentials,
                                                 const std::filesystem::path& key_folder) {
  VESKA_TRY(std::optional<std::string> read, core::read_file_bounded(path, kMaxIdentityFileBytes));
  if (!read) return std::optional<Identity>();
  std::string text = std::move(*read);
  if (text.size() > kMaxIdentityFileBytes) return fail(kInvalidIdentity);

  VESKA_TRY(StoredKey stored, deserialize_stored_key(text));
  std::optional<SecretText> private_pem = std::move(stored.private_key);
  if (!private_pem) {
    auto loaded = credentials.load(stored.signer_id);
    if (loaded.ok() && loaded.value()) {
      private_pem = std::move(*loaded.value());
    } else {
      private_pem = read_key_file(key_folder, stored.signer_id);
      // A store that cannot be read (locked, not running) says so; a missing key is invalid.
      if (!private_pem) return fail(loaded.ok() ? std::string(kInvalidSigningKey) : loaded.error());
    }
  }
  auto seed = parse_private_key_pem(private_pem->text());
  if (!seed) return fail(kInvalidSigningKey);
  auto public_key = parse_public_key_pem(stored.public_key);
  if (!public_key) return fail(kInvalidPublicKey);
  auto derived = public_key_for(seed.value());
  // The seed must reproduce the stored public key and the id must match the stored text; otherwise
  // signatures would go out under a key or id that is not theirs.
  if (!derived || derived.value() != public_key.value() ||
      signer_id_for(stored.public_key) != stored.signer_id)
    return fail(kIdentityMismatch);
  return std::optional<Identity>(
      Identity{std::move(stored.signer_id), std::move(stored.public_key), std::move(seed).value()});
}

namespace {

Result<Identity> create_identity(const std::filesystem::path& destination,
                                 CredentialStore& credentials) {
  // The same folder that load_or_create_identity searches for key files, since the destination is
  // its first candidate; a key file put elsewhere would not be found at the next load.
  const std::filesystem::path key_folder = destination.parent_path();
  VESKA_TRY(SecretSeed seed, generate_seed());
  VESKA_TRY(PublicKey public_key, public_key_for(seed));
  SecretText private_pem = private_key_pem(seed, public_key);
  StoredKey stored;
  stored.public_key = public_key_pem(public_key);
  stored.signer_id = signer_id_for(stored.public_key);

  std::filesystem::path folder = destination.parent_path();
  // Checked before the private key is kept anywhere, so failing here or in creating the folder
  // leaves no key to remove.
  if (folder.empty()) return fail("No directory for the signing identity.");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(ec.message());

  // The credential store first; when it cannot take the key (no keyring, a locked one without a
  // collection to write to), a file that only the user can read.
  std::optional<std::filesystem::path> key_file;
  // Kept before the identity file is written, so that a process finding that file can already load
  // its key.
  auto kept = credentials.store(stored.signer_id, private_pem);
  if (!kept.ok()) {
    key_file = key_file_for(key_folder, stored.signer_id);
    VESKA_TRY_STATUS(core::write_file_atomically(
        *key_file, private_pem.text(), {.replace = core::Replace::Never, .sync = core::Sync::Full}));
  }
  // Tells a lost race from a real write failure: only when the destination already existed is the
  // other identity adopted below.
  bool taken = false;
  auto written = core::write_file_atomically(
      destination, serialize_stored_key(stored),
      {.replace = core::Replace::Never, .sync = core::Sync::Full, .already_exists = &taken});
  if (written.ok())
    return Identity{stored.signer_id, stored.public_key, std::move(seed), std::move(key_file)};

  // Not moved into place: the key kept above belongs to no file.
  if (key_file)
    ::unlink(key_file->c_str());
  else
    (void)credentials.remove(stored.signer_id);
  if (!taken) return std::move(written).take_error();
  // Another process created the identity meanwhile: adopt it.
  VESKA_TRY(auto winner, parse_stored_key(destination, credentials, key_folder));
  // Empty when the file was deleted between the refused write and this read.
  if (!winner) return fail(kIdentityDisappeared);
  return std::move(*winner);
}

}  // namespace

Result<Identity> load_or_create_identity(const IdentityFolders& folders,
                                         const std::optional<std::string>& wanted,
                                         CredentialStore& credentials) {
  auto candidates = identity_candidates(folders);
  for (const auto& candidate : candidates) {
    // A missing file moves on to the next candidate, but one that fails validation ends the search
    // with its error, so a damaged identity is not silently replaced by another.
    VESKA_TRY(auto identity, parse_stored_key(candidate, credentials, folders.app_config));
    if (!identity) continue;
    if (!wanted || identity->signer_id == *wanted) return std::move(*identity);
  }
  if (wanted) return fail(kIdentityUnavailable);
  // Reached only when none of the three files exists, because without a wanted id the first
  // identity found is returned.
  return create_identity(candidates[0], credentials);
}

}  // namespace veska::evidence
