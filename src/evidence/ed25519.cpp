/*
 * Converts Ed25519 keys between raw bytes and PEM text, signs with OpenSSL and verifies with
 * libsodium. Writing joins a fixed byte prefix to the raw key and wraps it as Base64; reading
 * strips the PEM frame, compares the same prefix and copies the key from a fixed offset. Private
 * key encodings that match neither fixed layout go to OpenSSL's decoder. Seeds and private texts
 * travel in move-only holders that overwrite their bytes on destruction, while plain working
 * buffers are wiped by hand.
 */
#include "evidence/ed25519.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sodium.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "core/base64.h"
#include "core/uuid.h"

namespace veska::evidence {

using core::fail;
using core::Result;

namespace {

// DER prefixes of the fixed Ed25519 layouts (RFC 8410).
constexpr std::uint8_t kSpkiPrefix[] = {0x30, 0x2a, 0x30, 0x05, 0x06, 0x03,
                                        0x2b, 0x65, 0x70, 0x03, 0x21, 0x00};
// Both private prefixes are 16 bytes long, and parsing takes the seed from offset 16 in either
// layout.
constexpr std::uint8_t kPkcs8V1Prefix[] = {0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06,
                                           0x03, 0x2b, 0x65, 0x70, 0x04, 0x22, 0x04, 0x20};
constexpr std::uint8_t kPkcs8V2Prefix[] = {0x30, 0x51, 0x02, 0x01, 0x01, 0x30, 0x05, 0x06,
                                           0x03, 0x2b, 0x65, 0x70, 0x04, 0x22, 0x04, 0x20};
constexpr std::uint8_t kPkcs8V2PublicTag[] = {0x81, 0x21, 0x00};

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Result<Pkey> private_pkey(const SecretSeed& seed) {
  Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.bytes().data(),
                                        seed.bytes().size()));
  if (!key) return fail("invalid Ed25519 private key");
  return key;
}

bool starts_with(std::string_view bytes, const std::uint8_t* prefix, std::size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data(), prefix, n) == 0;
}

// The DER inside "-----BEGIN <label>-----" ... "-----END <label>-----"; only whitespace around
// it and between the Base64 lines.
Result<std::string> pem_body(std::string_view pem, std::string_view label) {
  const std::string begin = "-----BEGIN " + std::string(label) + "-----";
  const std::string end = "-----END " + std::string(label) + "-----";
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t start = 0;
  while (start < pem.size() && is_space(pem[start])) ++start;
  if (pem.substr(start, begin.size()) != begin) return fail("not a PEM block");
  std::size_t body = start + begin.size();
  // The first end marker after the body counts; a second PEM block then fails as trailing text.
  std::size_t stop = pem.find(end, body);
  if (stop == std::string_view::npos) return fail("not a PEM block");
  for (std::size_t i = stop + end.size(); i < pem.size(); ++i)
    if (!is_space(pem[i])) return fail("text after the PEM block");
  std::string base64;
  for (char c : pem.substr(body, stop - body))
    if (!is_space(c)) base64.push_back(c);
  auto der = core::base64_decode(base64);
  // Wiped before the failure check, so both outcomes clear it; the text may be a private key.
  OPENSSL_cleanse(base64.data(), base64.size());
  if (!der) return fail("invalid Base64 in PEM block");
  return std::move(der).value();
}

std::string pem_wrap(std::string_view der, std::string_view label) {
  std::string base64 = core::base64_encode(der);
  std::string out = "-----BEGIN " + std::string(label) + "-----\n";
  // append clamps the last piece: 112 characters give lines of 64 and 48.
  for (std::size_t i = 0; i < base64.size(); i += 64) {
    out.append(base64, i, 64);
    out.push_back('\n');
  }
  out += "-----END " + std::string(label) + "-----\n";
  OPENSSL_cleanse(base64.data(), base64.size());
  return out;
}

// Must run before libsodium is used. call_once makes threads that arrive together wait for the one
// initialisation.
void ensure_sodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) std::abort();  // libsodium cannot run without its random source
  });
}

}  // namespace

// Moving an array copies it, so the source still holds the seed and is wiped here.
SecretSeed::SecretSeed(SecretSeed&& other) noexcept : seed_(other.seed_) {
  OPENSSL_cleanse(other.seed_.data(), other.seed_.size());
}
SecretSeed& SecretSeed::operator=(SecretSeed&& other) noexcept {
  if (this != &other) {
    seed_ = other.seed_;
    OPENSSL_cleanse(other.seed_.data(), other.seed_.size());
  }
  return *this;
}
SecretSeed::~SecretSeed() {
  OPENSSL_cleanse(seed_.data(), seed_.size());
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    // Before the move, which may release the old buffer with the key text still in it.
    wipe();
    text_ = std::move(other.text_);
    other.wipe();
  }
  return *this;
}
void SecretText::wipe() {
  // Must come before clear(): afterwards size() is 0 and nothing would be overwritten.
  if (!text_.empty()) OPENSSL_cleanse(text_.data(), text_.size());
  text_.clear();
}

Result<SecretSeed> generate_seed() {
  Seed seed{};
  VESKA_TRY_STATUS(core::random_bytes(seed.data(), seed.size()));
  SecretSeed secret(seed);
  // SecretSeed took a copy, so the plain array is wiped separately.
  OPENSSL_cleanse(seed.data(), seed.size());
  return secret;
}

Result<PublicKey> public_key_for(const SecretSeed& seed) {
  VESKA_TRY(Pkey key, private_pkey(seed));
  PublicKey pub{};
  // In: the room in pub; out: the bytes written, which must be exactly 32.
  std::size_t length = pub.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), pub.data(), &length) != 1 || length != pub.size())
    return fail("invalid Ed25519 private key");
  return pub;
}

std::string public_key_pem(const PublicKey& key) {
  // 12 prefix bytes and 32 key bytes make 44, or 60 Base64 characters, which fit on one line.
  std::string der(reinterpret_cast<const char*>(kSpkiPrefix), sizeof kSpkiPrefix);
  der.append(reinterpret_cast<const char*>(key.data()), key.size());
  return pem_wrap(der, "PUBLIC KEY");
}

// The DER is 16 + 32 + 3 + 32 = 83 bytes. The key must be the one derived from the seed, which is
// not checked here; parse_private_key_pem refuses a mismatched pair.
SecretText private_key_pem(const SecretSeed& seed, const PublicKey& key) {
  std::string der(reinterpret_cast<const char*>(kPkcs8V2Prefix), sizeof kPkcs8V2Prefix);
  der.append(reinterpret_cast<const char*>(seed.bytes().data()), seed.bytes().size());
  der.append(reinterpret_cast<const char*>(kPkcs8V2PublicTag), sizeof kPkcs8V2PublicTag);
  der.append(reinterpret_cast<const char*>(key.data()), key.size());
  SecretText pem(pem_wrap(der, "PRIVATE KEY"));
  OPENSSL_cleanse(der.data(), der.size());
  return pem;
}

Result<PublicKey> parse_public_key_pem(std::string_view pem) {
  VESKA_TRY(std::string der, pem_body(pem, "PUBLIC KEY"));
  // The exact length, 44 bytes, rules out extra data after the key and covers the copy below.
  if (der.size() != sizeof kSpkiPrefix + 32 || !starts_with(der, kSpkiPrefix, sizeof kSpkiPrefix))
    return fail("not an Ed25519 public key");
  PublicKey key{};
  std::memcpy(key.data(), der.data() + sizeof kSpkiPrefix, key.size());
  return key;
}

Result<SecretSeed> parse_private_key_pem(std::string_view pem) {
  VESKA_TRY(std::string der, pem_body(pem, "PRIVATE KEY"));
  // Wipes the decoded key on every return below, including the early returns inside VESKA_TRY. It
  // refers to der, so der must be declared first and outlive it.
  struct Wipe {
    std::string& s;
    ~Wipe() { OPENSSL_cleanse(s.data(), s.size()); }
  } wipe{der};
  Seed seed{};
  constexpr std::size_t kSeedAt = sizeof kPkcs8V1Prefix;
  // Seed only: 16 + 32 = 48 bytes.
  if (der.size() == kSeedAt + 32 && starts_with(der, kPkcs8V1Prefix, sizeof kPkcs8V1Prefix)) {
    std::memcpy(seed.data(), der.data() + kSeedAt, 32);
    SecretSeed secret(seed);
    OPENSSL_cleanse(seed.data(), seed.size());
    return secret;
  }
  // The public key starts at 16 + 32 + 3 = 51, so this layout is 83 bytes in all.
  constexpr std::size_t kPublicAt = kSeedAt + 32 + sizeof kPkcs8V2PublicTag;
  if (der.size() == kPublicAt + 32 && starts_with(der, kPkcs8V2Prefix, sizeof kPkcs8V2Prefix) &&
      std::memcmp(der.data() + kSeedAt + 32, kPkcs8V2PublicTag, sizeof kPkcs8V2PublicTag) == 0) {
    std::memcpy(seed.data(), der.data() + kSeedAt, 32);
    SecretSeed secret(seed);
    OPENSSL_cleanse(seed.data(), seed.size());
    // The embedded public key must be the one the seed derives.
    VESKA_TRY(PublicKey derived, public_key_for(secret));
    if (std::memcmp(derived.data(), der.data() + kPublicAt, 32) != 0)
      return fail("the private key's public key does not match");
    return secret;
  }
  // Other PKCS #8 v1 encodings (with attributes): let OpenSSL read them.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  // The decoder advances p, so p is a separate pointer. It also accepts other key types, hence the
  // type check next.
  Pkey key(d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size())));
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
    return fail("not an Ed25519 private key");
  std::size_t length = seed.size();
  if (EVP_PKEY_get_raw_private_key(key.get(), seed.data(), &length) != 1 || length != seed.size())
    return fail("not an Ed25519 private key");
  SecretSeed secret(seed);
  OPENSSL_cleanse(seed.data(), seed.size());
  return secret;
}

Result<Signature> sign(const SecretSeed& seed, std::string_view message) {
  VESKA_TRY(Pkey key, private_pkey(seed));
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  Signature signature{};
  std::size_t length = signature.size();
  // No digest is named because Ed25519 does its own hashing; it also needs the whole message in
  // one call.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
      length != signature.size())
    return fail("Ed25519 signing failed");
  return signature;
}

bool verify(const PublicKey& key, const Signature& signature, std::string_view message) {
  ensure_sodium();
  // libsodium returns 0 for a valid signature; any other result becomes false.
  return crypto_sign_verify_detached(signature.data(),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.data()) == 0;
}

}  // namespace veska::evidence
