#include "evidence/credential_store.h"

#include <libsecret/secret.h>
#include <openssl/crypto.h>

#include "core/paths.h"

namespace veska::evidence {

using core::fail;

namespace {

const SecretSchema* schema() {
  static const SecretSchema kSchema = {
      "com.veska.orvane.SigningKey",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
  };
  return &kSchema;
}

std::string take_error(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

class SecretServiceStore : public CredentialStore {
 public:
  core::Result<std::optional<SecretText>> load(const std::string& account) override {
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(schema(), nullptr, &error, "service", core::kBundleIdentifier,
                                    "account", account.c_str(), nullptr);
    if (error) return fail(take_error(error, "the credential store cannot be read"));
    if (!secret) return std::optional<SecretText>();
    SecretText text{std::string(secret)};
    secret_password_free(secret);  // wipes the copy libsecret made
    return std::optional<SecretText>(std::move(text));
  }

  core::Status store(const std::string& account, const SecretText& secret) override {
    GError* error = nullptr;
    std::string label = "Veska Orvane signing key " + account;
    gboolean ok = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.text().c_str(), nullptr, &error,
        "service", core::kBundleIdentifier, "account", account.c_str(), nullptr);
    if (!ok || error) return fail(take_error(error, "the credential store refused the key"));
    return {};
  }

  core::Status remove(const std::string& account) override {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", core::kBundleIdentifier,
                               "account", account.c_str(), nullptr);
    if (error) return fail(take_error(error, "the credential store cannot be changed"));
    return {};
  }
};

}  // namespace

std::shared_ptr<CredentialStore> make_secret_service_store() {
  return std::make_shared<SecretServiceStore>();
}

core::Result<std::optional<SecretText>> MemoryCredentialStore::load(const std::string& account) {
  std::lock_guard lock(mutex_);
  if (!fail_with.empty()) return fail(fail_with);
  auto it = items_.find(account);
  if (it == items_.end()) return std::optional<SecretText>();
  return std::optional<SecretText>(SecretText(it->second));
}

core::Status MemoryCredentialStore::store(const std::string& account, const SecretText& secret) {
  std::lock_guard lock(mutex_);
  if (!fail_with.empty()) return fail(fail_with);
  auto& item = items_[account];
  if (!item.empty()) OPENSSL_cleanse(item.data(), item.size());
  item = secret.text();
  return {};
}

core::Status MemoryCredentialStore::remove(const std::string& account) {
  std::lock_guard lock(mutex_);
  if (!fail_with.empty()) return fail(fail_with);
  auto it = items_.find(account);
  if (it != items_.end()) {
    OPENSSL_cleanse(it->second.data(), it->second.size());
    items_.erase(it);
  }
  return {};
}

std::size_t MemoryCredentialStore::size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace veska::evidence
