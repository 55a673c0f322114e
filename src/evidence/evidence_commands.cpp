// evidence_identity, evidence_sign and evidence_verify.
#include "evidence/evidence_commands.h"

#include <cstring>

#include "commands/registry.h"
#include "core/base64.h"
#include "core/paths.h"
#include "evidence/identity.h"
#include "evidence/key_access.h"

namespace veska::evidence {

using commands::CommandCall;
using commands::CommandKind;
using core::fail;
using core::Result;
using Json = nlohmann::json;

namespace {

// Fails when either folder cannot be found. The application's folder comes first in the result,
// though it is looked up second.
Result<IdentityFolders> identity_folders(shell::App& app) {
  VESKA_TRY(auto user, core::user_config_dir());
  VESKA_TRY(auto application, app.config_dir());
  return IdentityFolders{std::move(application), std::move(user)};
}

// Answers with the signer id and public key. The signerId argument is optional; the answer carries
// the id of the identity that was used.
Result<Json> evidence_identity(CommandCall& call) {
  VESKA_TRY(auto wanted, call.args.optional_text("signerId"));
  auto& access = call.app.state<KeyAccess>();
  // Held until the handler returns, so one call's lookup or creation of a key ends before
  // another's begins.
  VESKA_TRY(auto guard, access.mutex.lock());
  VESKA_TRY(auto folders, identity_folders(call.app));
  VESKA_TRY(Identity identity, load_or_create_identity(folders, wanted, *access.credentials));
  Json answer = Json::object();
  answer["signerId"] = identity.signer_id;
  // Holds PEM text, not raw DER bytes.
  answer["publicSpki"] = identity.public_key_pem;
  if (identity.new_key_file)  // said once: only the call that created the key file says it
    answer["notice"] = "The system keyring could not store your signing key, so it is kept in " +
                       identity.new_key_file->string() + ", a file only you can read.";
  return answer;
}

Result<Json> evidence_sign(CommandCall& call) {
  VESKA_TRY(std::string signer_id, call.args.text("signerId"));
  VESKA_TRY(std::string payload, call.args.take_text("payload"));
  // Refused before the lock and the keyring, so an oversized record never leads to an unlock
  // prompt.
  if (payload.size() > kMaxEvidencePayload) return fail("The evidence record is too large.");
  auto& access = call.app.state<KeyAccess>();
  VESKA_TRY(auto guard, access.mutex.lock());
  VESKA_TRY(auto folders, identity_folders(call.app));
  VESKA_TRY(Identity identity, load_or_create_identity(folders, signer_id, *access.credentials));
  VESKA_TRY(Signature signature, sign(identity.seed, payload));
  // The 64 signature bytes become 88 Base64 characters.
  return Json(core::base64_encode(
      std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size())));
}

Result<Json> evidence_verify_command(CommandCall& call) {
  VESKA_TRY(std::string public_key, call.args.text("publicKey"));
  VESKA_TRY(std::string signature, call.args.text("signature"));
  VESKA_TRY(std::string payload, call.args.take_text("payload"));
  // A bad key, signature or payload size answers false; only argument errors fail the command.
  return Json(evidence_verify(public_key, signature, payload));
}

}  // namespace

bool evidence_verify(std::string_view public_key_pem, std::string_view signature_base64,
                     std::string_view payload) {
  // The same limit as in evidence_sign, so a payload too large to sign never verifies.
  if (payload.size() > kMaxEvidencePayload) return false;
  auto key = parse_public_key_pem(public_key_pem);
  if (!key) return false;
  auto bytes = core::base64_decode(signature_base64);
  // The copy below reads 64 bytes, so any other decoded length is refused first.
  if (!bytes || bytes->size() != 64) return false;
  Signature signature{};
  std::memcpy(signature.data(), bytes->data(), signature.size());
  return verify(key.value(), signature, payload);
}

void register_evidence_commands(commands::CommandTable& table) {
  // Tasks, not on the main thread: the keyring may show its unlock prompt and wait for the user.
  table.add("evidence_identity", CommandKind::Async, evidence_identity);
  table.add("evidence_sign", CommandKind::Async, evidence_sign);
  // Takes no lock and touches no keyring, so it has no prompt to wait for.
  table.add("evidence_verify", CommandKind::Sync, evidence_verify_command);
}

}  // namespace veska::evidence
