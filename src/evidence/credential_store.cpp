/*
 * Keeps signing secrets under an account name, either in the desktop keyring through libsecret or
 * in a mutex-guarded map. The keyring store finds an item by two attributes, a fixed service and
 * the account, so load, store and remove must pass the same pair. Loading has three outcomes: a
 * secret, an empty optional for no item, or a failure. Library errors pass through one helper that
 * logs the detail, frees the error and hands back the sentence for the user.
 */
#include "evidence/credential_store.h"

#include <libsecret/secret.h>
#include <openssl/crypto.h>

#include "core/paths.h"

namespace veska::evidence {

using core::fail;

namespace {

// Static, so the pointer stays valid for the life of the process; the entry with a null name ends
// the attribute list.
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

// The detail (often a D-Bus text) goes to the log; the user reads one of our sentences.
std::string take_error(GError* error, const char* doing, const char* sentence) {
  // The error may be null, as store() also comes here when libsecret reports failure without one.
  g_log("veska", G_LOG_LEVEL_WARNING, "credential store: %s failed: %s", doing,
        error && error->message ? error->message : "no reason given");
  if (error) g_error_free(error);
  return sentence;
}

class SecretServiceStore : public CredentialStore {
 public:
  core::Result<std::optional<SecretText>> load(const std::string& account) override {
    GError* error = nullptr;
    GHashTable* attributes = secret_attributes_build(schema(), "service", core::kBundleIdentifier,
                                                     "account", account.c_str(), nullptr);
    // Asks the keyring to unlock a locked item (its prompt is the keyring's own).
    GList* items = secret_service_search_sync(
        nullptr, schema(), attributes,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    g_hash_table_unref(attributes);
    // Checked before the list, since a null list by itself means only that nothing matched.
    if (error) return fail(take_error(error, "reading the signing key", kKeyringUnavailable));
    if (!items) return std::optional<SecretText>();
    auto* item = static_cast<SecretItem*>(items->data);
    std::optional<SecretText> text;
    // A null value covers both a locked item and one whose secret was not loaded; text then stays
    // empty.
    SecretValue* value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item);
    if (value) {
      gsize size = 0;
      const gchar* bytes = secret_value_get(value, &size);
      // Copied by length before the value and the item are released.
      text.emplace(std::string(bytes, size));
      secret_value_unref(value);
    }
    g_list_free_full(items, g_object_unref);
    // Still locked: the user dismissed the keyring's unlock prompt.
    if (!text) return fail(kKeyringLocked);
    return std::optional<SecretText>(std::move(text));
  }

  core::Status store(const std::string& account, const SecretText& secret) override {
    GError* error = nullptr;
    std::string label = "Veska Orvane signing key " + account;
    gboolean ok = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.text().c_str(), nullptr, &error,
        "service", core::kBundleIdentifier, "account", account.c_str(), nullptr);
    if (!ok || error) return fail(take_error(error, "storing the signing key", kKeyringCannotStore));
    return {};
  }

  core::Status remove(const std::string& account) override {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", core::kBundleIdentifier,
                               "account", account.c_str(), nullptr);
    // The return value is not read: it is false with no error when nothing matched, which counts
    // as success.
    if (error) return fail(take_error(error, "removing a signing key", kKeyringUnavailable));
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
  // Tested first, so a forced failure leaves the map as it was.
  if (!fail_with.empty()) return fail(fail_with);
  auto& item = items_[account];
  // Wipe the old secret while its buffer is still owned; the assignment may free it or leave its
  // tail behind.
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
