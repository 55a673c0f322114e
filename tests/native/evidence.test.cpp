// The signing identity and the evidence commands: Ed25519 vectors, the identity file and its three
// locations, racing creation, signing and strict verification.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "core/base64.h"
#include "core/uuid.h"
#include "evidence/ed25519.h"
#include "evidence/evidence_commands.h"
#include "evidence/identity.h"
#include "support/file_helpers.h"

namespace veska::testing {
namespace {

using namespace veska::evidence;

std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

template <std::size_t N>
std::array<std::uint8_t, N> array_from_hex(std::string_view hex) {
  std::array<std::uint8_t, N> out{};
  std::string bytes = from_hex(hex);
  std::memcpy(out.data(), bytes.data(), N);
  return out;
}

// ---- Ed25519 ----

TEST(Ed25519, Rfc8032Vectors) {
  struct Vector {
    const char *seed, *public_key, *message, *signature;
  } vectors[] = {
      {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
       "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf"
       "9b46bd25bf5f0595bbe24655141438e7a100b"},
      {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
       "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f"
       "11d8c387b2eaeb4302aeeb00d291612bb0c00"},
      {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
       "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
       "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984"
       "dc6594a7c15e9716ed28dc027beceea1ec40a"},
  };
  for (const auto& v : vectors) {
    SecretSeed seed(array_from_hex<32>(v.seed));
    auto public_key = public_key_for(seed);
    ASSERT_TRUE(public_key.ok());
    EXPECT_EQ(*public_key, array_from_hex<32>(v.public_key));
    auto signature = sign(seed, from_hex(v.message));
    ASSERT_TRUE(signature.ok());
    EXPECT_EQ(*signature, array_from_hex<64>(v.signature));
    EXPECT_TRUE(verify(*public_key, *signature, from_hex(v.message)));
    // The PEM forms read back to the same key.
    EXPECT_EQ(parse_public_key_pem(public_key_pem(*public_key)).value(), *public_key);
    EXPECT_EQ(parse_private_key_pem(private_key_pem(seed, *public_key).text())->bytes(),
              seed.bytes());
  }
}

TEST(Ed25519, PemLayoutsAndForeignEncodings) {
  SecretSeed seed(
      array_from_hex<32>("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"));
  auto public_key = public_key_for(seed).value();
  EXPECT_EQ(
      public_key_pem(public_key),
      "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n"
      "-----END PUBLIC KEY-----\n");
  // PKCS #8 version 2: seed and public key, 83 bytes of DER in 64-column lines.
  const std::string pem = private_key_pem(seed, public_key).text();
  EXPECT_EQ(
      pem.rfind("-----BEGIN PRIVATE KEY-----\nMFECAQEwBQYDK2VwBCIEIJ1hsZ3v/VpguoRK9JLsLMRESc", 0),
      0u)
      << pem;
  EXPECT_EQ(pem.size(), 28u + 65 + 49 + 26);

  // A version 1 key as OpenSSL writes it is read as well.
  EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.bytes().data(), 32);
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  std::string v1(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  EVP_PKEY_free(key);
  EXPECT_EQ(parse_private_key_pem(v1)->bytes(), seed.bytes());

  // A version 2 key whose public key is not the seed's is refused; so are other key kinds.
  std::string der = core::base64_decode(pem.substr(28, 64) + pem.substr(28 + 65, 48)).value();
  der.back() ^= 1;
  std::string forged =
      "-----BEGIN PRIVATE KEY-----\n" + core::base64_encode(der) + "\n-----END PRIVATE KEY-----\n";
  EXPECT_FALSE(parse_private_key_pem(forged).ok());
  EXPECT_FALSE(parse_public_key_pem("-----BEGIN PUBLIC "
                                    "KEY-----\nMCowBQYDK2VuAyEA11qYAYKxCrfVS/"
                                    "7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n-----END PUBLIC KEY-----\n")
                   .ok());  // X25519
  EXPECT_FALSE(parse_public_key_pem("garbage").ok());
  // CRLF line ends still give the key (the signer id then differs).
  std::string crlf = std::regex_replace(public_key_pem(public_key), std::regex("\n"), "\r\n");
  EXPECT_EQ(parse_public_key_pem(crlf).value(), public_key);
}

TEST(Ed25519, WycheproofVectorsWithStrictVerification) {
  std::ifstream in(fs::path(VESKA_TESTDATA_DIR) / "wycheproof" / "ed25519_test.json");
  ASSERT_TRUE(in.is_open()) << "Wycheproof vectors are missing from tests/fixtures/wycheproof";
  Json suite = Json::parse(in);
  int checked = 0;
  for (const auto& group : suite["testGroups"]) {
    const std::string pem = group["publicKeyPem"];
    for (const auto& test : group["tests"]) {
      const bool valid = test["result"] == "valid";
      const std::string message = from_hex(test["msg"].get<std::string>());
      const std::string signature = core::base64_encode(from_hex(test["sig"].get<std::string>()));
      EXPECT_EQ(evidence_verify(pem, signature, message), valid)
          << "tcId " << test["tcId"] << " " << test["comment"];
      ++checked;
    }
  }
  EXPECT_EQ(checked, 151);
}

// ---- the identity and its commands ----

struct IdentityFixture : FileTestApp {
  fs::path user = root.path() / "config";
  ScopedEnv xdg{"XDG_CONFIG_HOME", user.c_str()};
  IdentityFolders folders{config, user};

  commands::Answer identity(Json signer = nullptr) {
    return call("evidence_identity", {{"signerId", signer}});
  }
  commands::Answer sign(const std::string& signer, const std::string& payload) {
    return call("evidence_sign", {{"signerId", signer}, {"payload", payload}});
  }
  // Writes a valid identity file (private key in the credential store, or in the file).
  std::string plant(const fs::path& file, bool legacy = false) {
    auto seed = generate_seed().value();
    auto public_key = public_key_for(seed).value();
    std::string pem = public_key_pem(public_key);
    std::string id = signer_id_for(pem);
    Json object = Json::object();
    object["publicKey"] = pem;
    object["signerId"] = id;
    if (legacy)
      object["privateKey"] = private_key_pem(seed, public_key).text();
    else
      EXPECT_TRUE(credentials->store(id, private_key_pem(seed, public_key)).ok());
    write_file(file, object.dump());
    return id;
  }
};

TEST(SigningIdentity, CreatedOnceInTheApplicationFolder) {
  IdentityFixture t;
  auto first = t.identity();
  ASSERT_TRUE(first.ok) << first.error;
  const std::string id = first.value["signerId"];
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{24}")));
  EXPECT_EQ(first.value["publicSpki"].get<std::string>().rfind("-----BEGIN PUBLIC KEY-----\n", 0),
            0u);

  const auto file = t.config / "creation-evidence-identity.json";
  const std::string text = read_file(file);
  EXPECT_EQ(text, "{\"publicKey\":" + Json(first.value["publicSpki"]).dump() + ",\"signerId\":\"" +
                      id + "\"}");
  EXPECT_EQ(file_mode(file), 0600u);
  EXPECT_EQ(text.find("PRIVATE"), std::string::npos);  // the private key is in the store only
  EXPECT_EQ(t.credentials->size(), 1u);

  auto second = t.identity();
  EXPECT_EQ(second.value, first.value);
  EXPECT_EQ(t.identity(id).value, first.value);
  EXPECT_EQ(read_file(file), text);
  EXPECT_EQ(t.credentials->size(), 1u);
  EXPECT_TRUE(leftover_temporaries(t.config).empty());
}

TEST(SigningIdentity, LookupOrderAcrossTheThreeLocations) {
  IdentityFixture t;
  const auto app_file = t.config / kIdentityFile;
  const auto spaced = t.user / "Veska Orvane" / kIdentityFile;
  const auto dashed = t.user / "veska-orvane" / kIdentityFile;

  // Only in the last legacy folder: found, nothing created.
  const std::string dashed_id = t.plant(dashed);
  EXPECT_EQ(t.identity().value["signerId"], dashed_id);
  EXPECT_FALSE(fs::exists(app_file));
  // An earlier location wins; a wanted id is looked for in every location.
  const std::string spaced_id = t.plant(spaced, /*legacy=*/true);
  EXPECT_EQ(t.identity().value["signerId"], spaced_id);
  EXPECT_EQ(t.identity(dashed_id).value["signerId"], dashed_id);
  // An id no file holds: unavailable, and nothing is created.
  EXPECT_EQ(t.identity("0123456789abcdef01234567").error,
            "The Veska Orvane signing identity is unavailable.");
  EXPECT_EQ(t.sign("0123456789abcdef01234567", "x").error,
            "The Veska Orvane signing identity is unavailable.");
  EXPECT_FALSE(fs::exists(app_file));
  // A broken file at the first location hides the valid ones after it.
  write_file(app_file, "{\"publicKey\":");
  EXPECT_EQ(t.identity().error, "Invalid local signing identity.");
  EXPECT_EQ(t.identity(dashed_id).error, "Invalid local signing identity.");
  EXPECT_EQ(read_file(app_file), "{\"publicKey\":");
}

TEST(SigningIdentity, BrokenFilesAnswerTheirTexts) {
  IdentityFixture t;
  const auto file = t.config / kIdentityFile;
  const std::string id = t.plant(file);
  const Json good = Json::parse(read_file(file));
  const std::string pem = good["publicKey"];
  auto with = [&](const char* key, Json value) {
    Json copy = good;
    copy[key] = std::move(value);
    return copy.dump();
  };
  // The key is also found under an altered id, so that the id itself is what is checked.
  const std::string altered = (id[0] == '0' ? "1" : "0") + id.substr(1);
  ASSERT_TRUE(t.credentials->store(altered, std::move(*t.credentials->load(id).value())).ok());
  struct Case {
    std::string name, text, error;
  } cases[] = {
      {"signer id altered", with("signerId", altered),
       "The local signing identity does not match its public key."},
      {"CRLF public key", with("publicKey", std::regex_replace(pem, std::regex("\n"), "\r\n")),
       "The local signing identity does not match its public key."},
      {"other public key",
       with("publicKey", public_key_pem(public_key_for(generate_seed().value()).value())),
       "The local signing identity does not match its public key."},
      {"public key not PEM", with("publicKey", "nope"), "Invalid local public key."},
      {"no private key anywhere", with("signerId", "ffffffffffffffffffffffff"),
       "Invalid local signing key."},
      {"legacy private key not PEM", with("privateKey", "nope"), "Invalid local signing key."},
      {"signer id a number", with("signerId", 5), "Invalid local signing identity."},
      {"member twice",
       "{\"publicKey\":" + Json(pem).dump() + ",\"signerId\":\"" + id + "\",\"signerId\":\"" + id +
           "\"}",
       "Invalid local signing identity."},
      {"text after the object", good.dump() + "x", "Invalid local signing identity."},
      {"an array", "[]", "Invalid local signing identity."},
      {"extra members and whitespace", "\n" + with("comment", "kept") + "\n", ""},
  };
  for (const auto& c : cases) {
    write_file(file, c.text);
    auto answer = t.identity();
    if (c.error.empty()) {
      EXPECT_TRUE(answer.ok) << c.name << ": " << answer.error;
    } else {
      EXPECT_EQ(answer.error, c.error) << c.name;
    }
    EXPECT_EQ(read_file(file), c.text) << c.name;  // never repaired or replaced
  }
  fs::remove(file);
  fs::create_directories(file);
  EXPECT_EQ(t.identity().error, "Is a directory");
}

TEST(SigningIdentity, SignAndVerify) {
  IdentityFixture t;
  const Json identity = t.identity().value;
  const std::string id = identity["signerId"], spki = identity["publicSpki"];

  auto signed_answer = t.sign(id, "record ✓");
  ASSERT_TRUE(signed_answer.ok) << signed_answer.error;
  const std::string signature = signed_answer.value;
  EXPECT_EQ(signature.size(), 88u);
  EXPECT_EQ(signature.substr(86), "==");
  auto verify = [&](const std::string& key, const std::string& sig, const std::string& payload) {
    return t.call("evidence_verify", {{"publicKey", key}, {"signature", sig}, {"payload", payload}})
        .value;
  };
  EXPECT_EQ(verify(spki, signature, "record ✓"), true);
  EXPECT_EQ(verify(spki, signature, "record ✗"), false);
  std::string raw = core::base64_decode(signature).value();
  EXPECT_EQ(verify(spki, core::base64_encode(raw.substr(0, 63)), "record ✓"), false);
  EXPECT_EQ(verify(spki, core::base64_encode(raw + "x"), "record ✓"), false);
  EXPECT_EQ(verify(spki, signature.substr(0, 87), "record ✓"), false);
  EXPECT_EQ(verify("not a key", signature, "record ✓"), false);

  const std::string limit(16777216, 'p');
  auto big = t.sign(id, limit);
  ASSERT_TRUE(big.ok) << big.error;
  EXPECT_EQ(verify(spki, big.value, limit), true);
  EXPECT_EQ(t.sign(id, limit + "p").error, "The evidence record is too large.");
  EXPECT_EQ(verify(spki, big.value, limit + "p"), false);

  // An identity file of an earlier version keeps its private key inside and still signs.
  IdentityFixture legacy;
  const std::string legacy_id = legacy.plant(legacy.config / kIdentityFile, /*legacy=*/true);
  const Json legacy_identity = legacy.identity().value;
  auto legacy_signature = legacy.sign(legacy_id, "old");
  ASSERT_TRUE(legacy_signature.ok) << legacy_signature.error;
  EXPECT_EQ(evidence_verify(legacy_identity["publicSpki"].get<std::string>(),
                            legacy_signature.value.get<std::string>(), "old"),
            true);
  EXPECT_EQ(legacy.credentials->size(), 0u);
}

TEST(SigningIdentity, SavingWithoutAKeyringKeepsTheKeyInAPrivateFile) {
  IdentityFixture t;
  t.credentials->fail_with = kKeyringCannotStore;  // no Secret Service, or no collection to write
  auto first = t.identity();
  ASSERT_TRUE(first.ok) << first.error;
  const std::string id = first.value["signerId"];
  const fs::path key_file = t.config / ("creation-evidence-key-" + id + ".pem");
  EXPECT_EQ(first.value["notice"], "The system keyring could not store your signing key, so it is "
                                   "kept in " + key_file.string() + ", a file only you can read.");
  EXPECT_EQ(file_mode(key_file), 0600u);
  EXPECT_EQ(read_file(t.config / kIdentityFile).find("PRIVATE"), std::string::npos);

  // Later calls find the key in its file (after the store) and say nothing more.
  auto again = t.identity();
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.value["signerId"], id);
  EXPECT_FALSE(again.value.contains("notice"));
  auto signature = t.sign(id, "payload");
  ASSERT_TRUE(signature.ok) << signature.error;
  EXPECT_TRUE(evidence_verify(again.value["publicSpki"].get<std::string>(),
                              signature.value.get<std::string>(), "payload"));
  t.credentials->fail_with.clear();
  EXPECT_TRUE(t.sign(id, "payload").ok);  // a working store without the key: the file still counts
  EXPECT_EQ(t.credentials->size(), 0u);

  // A key that lives in a locked store, with no key file: the user is told the store is locked.
  IdentityFixture locked;
  const std::string stored_id = locked.plant(locked.config / kIdentityFile);
  locked.credentials->fail_with = kKeyringLocked;
  EXPECT_EQ(locked.identity().error, kKeyringLocked);
  EXPECT_EQ(locked.sign(stored_id, "x").error, kKeyringLocked);
}

// A store that waits, as the Secret Service does while its unlock prompt is shown.
class PromptingStore : public MemoryCredentialStore {
 public:
  std::mutex mutex;
  std::condition_variable changed;
  bool asked = false, answered = false;
  core::Result<std::optional<SecretText>> load(const std::string& account) override {
    std::unique_lock lock(mutex);
    asked = true;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::minutes(2), [&] { return answered; });
    return MemoryCredentialStore::load(account);
  }
};

TEST(SigningIdentity, AKeyringPromptNeverHoldsTheCallersThread) {
  IdentityFixture t;
  const std::string id = t.plant(t.config / kIdentityFile);
  auto prompting = std::make_shared<PromptingStore>();
  ASSERT_TRUE(prompting->store(id, t.credentials->load(id).value().value()).ok());
  t.app.state<KeyAccess>().credentials = prompting;
  t.app.threaded_tasks = true;
  std::mutex m;
  std::vector<commands::Answer> answers;
  auto window = t.app.create_window(shell::WindowConfig{.label = "main"}).value();
  for (const char* name : {"evidence_identity", "evidence_sign"}) {
    Json args = {{"signerId", id}, {"payload", "p"}};
    // The call returns to the (main) thread while the store still waits for the user.
    ASSERT_TRUE(commands::invoke_handler(t.table, t.app, window, name, args,
                                         [&](commands::Answer a) {
                                           std::lock_guard lock(m);
                                           answers.push_back(std::move(a));
                                         }));
    {
      std::unique_lock lock(prompting->mutex);
      prompting->changed.wait(lock, [&] { return prompting->asked; });
      std::lock_guard answered(m);
      EXPECT_TRUE(answers.empty() || answers.size() == 1u);
    }
  }
  {
    std::lock_guard lock(prompting->mutex);
    prompting->answered = true;
    prompting->changed.notify_all();
  }
  t.app.join_tasks();
  ASSERT_EQ(answers.size(), 2u);
  for (const auto& a : answers) EXPECT_TRUE(a.ok) << a.error;
}

// Without any Secret Service on the bus, the real store fails with our sentence and the identity
// is created with its key file.
TEST(SigningIdentity, NoSecretServiceAtAll) {
  auto dir = make_temp_dir();
  std::string outcome = run_in_child([&] {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir.path() / "no-bus").string()).c_str(), 1);
    auto store = make_secret_service_store();
    auto loaded = store->load("0123456789abcdef01234567");
    if (loaded.ok()) return std::string("the store answered without a bus");
    if (loaded.error() != kKeyringUnavailable) return "load: " + loaded.error();
    IdentityFolders folders{dir.path() / "app", dir.path() / "user"};
    auto created = load_or_create_identity(folders, std::nullopt, *store);
    if (!created.ok()) return "create: " + created.error();
    if (!created->new_key_file) return std::string("no key file");
    auto again = load_or_create_identity(folders, created->signer_id, *store);
    if (!again.ok()) return "again: " + again.error();
    return std::string("ok");
  });
  EXPECT_EQ(outcome, "ok");
}

TEST(SigningIdentity, PoisonedKeyAccess) {
  IdentityFixture t;

  auto& access = t.app.state<KeyAccess>();
  try {
    auto guard = access.mutex.lock();
    throw std::runtime_error("failed while holding the key");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(t.identity().error, "poisoned lock: another task failed inside");
  EXPECT_EQ(t.sign("x", "y").error, "poisoned lock: another task failed inside");
}

// Another process finishes creating the identity while this one is creating its own.
class RacingStore : public MemoryCredentialStore {
 public:
  std::function<void()> before_store;
  core::Status store(const std::string& account, const SecretText& secret) override {
    if (before_store) std::exchange(before_store, nullptr)();
    return MemoryCredentialStore::store(account, secret);
  }
};

TEST(SigningIdentity, TheLoserOfACreationRaceAdoptsTheWinner) {
  auto dir = make_temp_dir();
  IdentityFolders folders{dir.path() / "app", dir.path() / "user"};
  RacingStore store;
  std::string winner;
  store.before_store = [&] {
    auto created = load_or_create_identity(folders, std::nullopt, store);  // the other process
    ASSERT_TRUE(created.ok()) << created.error();
    winner = created->signer_id;
  };
  auto adopted = load_or_create_identity(folders, std::nullopt, store);
  ASSERT_TRUE(adopted.ok()) << adopted.error();
  EXPECT_EQ(adopted->signer_id, winner);
  EXPECT_EQ(store.size(), 1u);  // the loser's key was taken back out of the store
  EXPECT_TRUE(leftover_temporaries(folders.app_config).empty());

  // Real threads without KeyAccess (as two processes would be): one identity for all.
  for (int round = 0; round < 10; ++round) {
    auto race_dir = make_temp_dir();
    IdentityFolders race{race_dir.path() / "app", race_dir.path() / "user"};
    MemoryCredentialStore shared;
    std::vector<std::string> ids(4);
    std::vector<std::thread> threads;
    for (auto& id : ids)
      threads.emplace_back([&] {
        auto identity = load_or_create_identity(race, std::nullopt, shared);
        id = identity.ok() ? identity->signer_id : identity.error();
      });
    for (auto& thread : threads) thread.join();
    for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
    EXPECT_EQ(shared.size(), 1u);
  }
}

// The credential store against a real Secret Service (run by
// tests/native/keyring/run-keyring-test.sh).
TEST(Keyring, SecretServiceStoreRoundTrip) {
  if (std::string(std::getenv("VESKA_KEYRING_TEST") ? std::getenv("VESKA_KEYRING_TEST") : "") != "1")
    GTEST_SKIP() << "needs the keyring session of run-keyring-test.sh";
  auto store = make_secret_service_store();
  const std::string account = "keyringtest" + core::uuid_v4().value().substr(0, 8);
  EXPECT_FALSE(store->load(account).value().has_value());
  ASSERT_TRUE(store->store(account, SecretText("-----BEGIN PRIVATE KEY-----\nabc\n")).ok());
  EXPECT_EQ(store->load(account).value()->text(), "-----BEGIN PRIVATE KEY-----\nabc\n");
  ASSERT_TRUE(store->store(account, SecretText("second")).ok());  // replaces, not duplicates
  EXPECT_EQ(store->load(account).value()->text(), "second");
  ASSERT_TRUE(store->remove(account).ok());
  EXPECT_FALSE(store->load(account).value().has_value());

  // The whole identity through the real store.
  auto dir = make_temp_dir();
  IdentityFolders folders{dir.path() / "app", dir.path() / "user"};
  auto created = load_or_create_identity(folders, std::nullopt, *store);
  ASSERT_TRUE(created.ok()) << created.error();
  auto again = load_or_create_identity(folders, created->signer_id, *store);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->seed.bytes(), created->seed.bytes());
  EXPECT_TRUE(store->remove(created->signer_id).ok());
}

// A keyring that runs but has no login collection to write to (never unlocked on this account):
// storing fails with our sentence, and the identity keeps its key in the private key file.
TEST(Keyring, WithoutALoginCollectionTheKeyGoesToItsFile) {
  if (std::string(std::getenv("VESKA_KEYRING_TEST") ? std::getenv("VESKA_KEYRING_TEST") : "") !=
      "no-login")
    GTEST_SKIP() << "needs the keyring session without a login collection of run-keyring-test.sh";
  auto store = make_secret_service_store();
  auto stored = store->store("0123456789abcdef01234567", SecretText("key"));
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), kKeyringCannotStore);

  auto dir = make_temp_dir();
  IdentityFolders folders{dir.path() / "app", dir.path() / "user"};
  auto created = load_or_create_identity(folders, std::nullopt, *store);
  ASSERT_TRUE(created.ok()) << created.error();
  ASSERT_TRUE(created->new_key_file.has_value());
  EXPECT_EQ(*created->new_key_file, key_file_for(folders.app_config, created->signer_id));
  EXPECT_EQ(file_mode(*created->new_key_file), 0600u);
  auto again = load_or_create_identity(folders, created->signer_id, *store);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->seed.bytes(), created->seed.bytes());
  EXPECT_FALSE(again->new_key_file.has_value());
}

}  // namespace
}  // namespace veska::testing
