/*
 * Implements the two primitives with Windows CNG (BCrypt). AlgorithmProvider owns an algorithm
 * handle and can set a chaining mode on it; Key owns a symmetric key made from the shared CBC
 * provider. md5 uses its own static provider without a mode, while aes128Cbc makes a Key on each
 * call and copies the chaining value into a local IV. Any failed step gives nothing or false,
 * never an exception.
 */
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <climits>
#include <cwchar>

#include "platform/crypto_primitives.h"

namespace kestrel::crypto {
namespace {

class AlgorithmProvider {
 public:
  explicit AlgorithmProvider(const wchar_t *algorithm, const wchar_t *chainingMode = nullptr) {
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&m_handle, algorithm, nullptr, 0))) {
      // A null handle makes get() report the failure and makes the destructor skip the close.
      m_handle = nullptr;
      return;
    }
    if (chainingMode &&
        !BCRYPT_SUCCESS(BCryptSetProperty(m_handle, BCRYPT_CHAINING_MODE,
                                          reinterpret_cast<PUCHAR>(const_cast<wchar_t *>(chainingMode)),
                                          static_cast<ULONG>((wcslen(chainingMode) + 1) * sizeof(wchar_t)), 0))) {
      // A provider whose mode could not be set is closed rather than used in its default mode.
      BCryptCloseAlgorithmProvider(m_handle, 0);
      m_handle = nullptr;
    }
  }
  ~AlgorithmProvider() {
    if (m_handle) BCryptCloseAlgorithmProvider(m_handle, 0);
  }
  AlgorithmProvider(const AlgorithmProvider &) = delete;
  AlgorithmProvider &operator=(const AlgorithmProvider &) = delete;
  BCRYPT_ALG_HANDLE get() const { return m_handle; }

 private:
  BCRYPT_ALG_HANDLE m_handle = nullptr;
};

// Providers are safe to share between threads; keys are not, so every call makes its own.
const AlgorithmProvider &aesCbc() {
  // Opened once, on first use; if opening fails, the handle stays null for the rest of the run.
  static const AlgorithmProvider provider(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_CBC);
  return provider;
}

class Key {
 public:
  explicit Key(const Block &key) {
    // A failed provider also ends as a null key, so callers test only the key.
    if (!aesCbc().get() ||
        !BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(aesCbc().get(), &m_handle, nullptr, 0,
                                                   const_cast<PUCHAR>(key.data()), static_cast<ULONG>(key.size()), 0)))
      m_handle = nullptr;
  }
  ~Key() {
    if (m_handle) BCryptDestroyKey(m_handle);
  }
  Key(const Key &) = delete;
  Key &operator=(const Key &) = delete;
  BCRYPT_KEY_HANDLE get() const { return m_handle; }

 private:
  BCRYPT_KEY_HANDLE m_handle = nullptr;
};

}  // namespace

std::optional<Block> md5(std::string_view bytes) {
  // BCryptHash takes a ULONG length.
  if (bytes.size() > ULONG_MAX) return std::nullopt;
  static const AlgorithmProvider provider(BCRYPT_MD5_ALGORITHM);
  if (!provider.get()) return std::nullopt;
  Block digest{};
  // With no secret this is a plain hash, not an HMAC.
  if (!BCRYPT_SUCCESS(BCryptHash(provider.get(), nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char *>(bytes.data())),
                                 static_cast<ULONG>(bytes.size()), digest.data(), static_cast<ULONG>(digest.size()))))
    return std::nullopt;
  return digest;
}

bool aes128Cbc(Direction direction, const Block &key, const Block &chain, const unsigned char *in, unsigned char *out,
               size_t size) {
  if (size % 16 != 0 || size > ULONG_MAX) return false;
  // A fresh key object per call, and a copy of the chaining value: Windows writes the last block
  // back into the IV buffer and keeps state in the key, Wine does neither, and we want neither.
  const Key aesKey(key);
  if (!aesKey.get()) return false;
  Block iv = chain;
  ULONG written = 0;
  const auto length = static_cast<ULONG>(size);
  const NTSTATUS status = direction == Direction::Encrypt
                              ? BCryptEncrypt(aesKey.get(), const_cast<PUCHAR>(in), length, nullptr, iv.data(),
                                              static_cast<ULONG>(iv.size()), out, length, &written, 0)
                              : BCryptDecrypt(aesKey.get(), const_cast<PUCHAR>(in), length, nullptr, iv.data(),
                                              static_cast<ULONG>(iv.size()), out, length, &written, 0);
  // No padding flag is passed, so the output must be exactly as long as the input.
  return BCRYPT_SUCCESS(status) && written == length;
}

}  // namespace kestrel::crypto
