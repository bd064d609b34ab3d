/*
 * Implements the MD5 and AES-128-CBC primitives with OpenSSL's EVP interface, reporting failure as
 * nothing or false.
 */
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "platform/crypto_primitives.h"

namespace kestrel::crypto {

std::optional<Block> md5(std::string_view bytes) {
  Block digest{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 || size != digest.size())
    return std::nullopt;
  return digest;
}

bool aes128Cbc(Direction direction, const Block &key, const Block &chain, const unsigned char *in, unsigned char *out,
               size_t size) {
  // EVP_CipherUpdate takes an int length.
  if (size % 16 != 0 || size > INT_MAX) return false;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), chain.data(),
                                direction == Direction::Encrypt ? 1 : 0) != 1)
    return false;
  // With padding off, a whole-block input comes out in full from one update, so no final call is
  // made.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  int written = 0;
  return EVP_CipherUpdate(ctx.get(), out, &written, in, static_cast<int>(size)) == 1 &&
         static_cast<size_t>(written) == size;
}

}  // namespace kestrel::crypto
