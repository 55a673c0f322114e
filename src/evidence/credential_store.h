// Where the private signing key lives: the system's credential store (the Secret Service through
// libsecret: GNOME Keyring, KWallet), one item per signer id. Tests use the in-memory store.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/result.h"
#include "evidence/ed25519.h"

namespace veska::evidence {

// What a failure of the system's store tells the user (the system's own text goes to the log).
inline constexpr const char* kKeyringLocked =
    "The keyring that holds your signing key is locked. Unlock it, then save again.";
inline constexpr const char* kKeyringUnavailable =
    "The keyring that holds your signing key cannot be reached. Save again once it is running.";
inline constexpr const char* kKeyringCannotStore = "The keyring cannot store the signing key.";

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // None when no item exists for the account; kKeyringLocked when the item stays locked.
  virtual core::Result<std::optional<SecretText>> load(const std::string& account) = 0;
  // Creates or replaces the account's item.
  virtual core::Status store(const std::string& account, const SecretText& secret) = 0;
  // Removing a missing item is not a failure.
  virtual core::Status remove(const std::string& account) = 0;
};

// Items of the Secret Service: service = the bundle identifier, account = the signer id.
std::shared_ptr<CredentialStore> make_secret_service_store();

class MemoryCredentialStore : public CredentialStore {
 public:
  core::Result<std::optional<SecretText>> load(const std::string& account) override;
  core::Status store(const std::string& account, const SecretText& secret) override;
  core::Status remove(const std::string& account) override;

  // For tests: make the next operations fail with this text (empty: succeed).
  std::string fail_with;
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> items_;
};

}  // namespace veska::evidence
