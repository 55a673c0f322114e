// Ed25519 keys in their PEM forms, signing (OpenSSL) and strict verification (libsodium).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace veska::evidence {

using Seed = std::array<std::uint8_t, 32>;
using PublicKey = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;

// A private key seed that is wiped from memory when dropped.
class SecretSeed {
 public:
  SecretSeed() = default;
  explicit SecretSeed(const Seed& seed) : seed_(seed) {}
  SecretSeed(const SecretSeed&) = delete;
  SecretSeed& operator=(const SecretSeed&) = delete;
  SecretSeed(SecretSeed&& other) noexcept;
  SecretSeed& operator=(SecretSeed&& other) noexcept;
  ~SecretSeed();
  const Seed& bytes() const { return seed_; }

 private:
  Seed seed_{};
};

// A text that holds key material, wiped when dropped.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { other.wipe(); }
  SecretText& operator=(SecretText&& other) noexcept;
  ~SecretText() { wipe(); }
  const std::string& text() const { return text_; }

 private:
  void wipe();
  std::string text_;
};

core::Result<SecretSeed> generate_seed();
core::Result<PublicKey> public_key_for(const SecretSeed& seed);

// PUBLIC KEY PEM of the SubjectPublicKeyInfo: line feeds, one Base64 line, a final line feed.
std::string public_key_pem(const PublicKey& key);
// PRIVATE KEY PEM of the PKCS #8 v2 OneAsymmetricKey (seed and public key), 64-column lines.
SecretText private_key_pem(const SecretSeed& seed, const PublicKey& key);

// Accept LF or CRLF line ends. Fail with a short text when the PEM is not an Ed25519 key of
// that kind. A private key may be PKCS #8 v1 (seed only) or v2 (seed and a matching public key).
core::Result<PublicKey> parse_public_key_pem(std::string_view pem);
core::Result<SecretSeed> parse_private_key_pem(std::string_view pem);

// RFC 8032 signature (deterministic).
core::Result<Signature> sign(const SecretSeed& seed, std::string_view message);

// Strict: refuses non-canonical S and public keys or R of small order or non-canonical encoding.
bool verify(const PublicKey& key, const Signature& signature, std::string_view message);

}  // namespace veska::evidence
