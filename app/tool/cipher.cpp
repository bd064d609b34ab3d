#include "tool/cipher.h"

#include <kestrel/build_settings.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "tool/big_buffer.h"
#include "tool/utf8.h"

namespace kestrel {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char *keyBytes() { return reinterpret_cast<const unsigned char *>(settings::kAesKey.data()); }
const unsigned char *ivBytes() { return reinterpret_cast<const unsigned char *>(settings::kAesIv.data()); }

CipherCtx newCipher(bool encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (ctx && EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, keyBytes(), ivBytes(), encrypt ? 1 : 0) != 1)
    ctx.reset();
  return ctx;
}

// Whole playlists pass through here, so both directions work in pieces that stay in the cache
// instead of holding the cipher bytes and the Base64 text in memory at once.
constexpr size_t kPiece = 48 * 1024;  // a multiple of both the AES block (16) and a Base64 group (3)

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Writes the Base64 of `n` bytes to `dst` and returns the end. Only the last call for a text may
// pass a length that is not a multiple of 3.
char *writeBase64(char *dst, const unsigned char *in, size_t n) {
  size_t i = 0;
  for (; i + 3 <= n; i += 3, dst += 4) {
    const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    dst[0] = kAlphabet[v >> 18];
    dst[1] = kAlphabet[(v >> 12) & 63];
    dst[2] = kAlphabet[(v >> 6) & 63];
    dst[3] = kAlphabet[v & 63];
  }
  if (const size_t rest = n - i; rest > 0) {
    uint32_t v = uint32_t{in[i]} << 16;
    if (rest == 2) v |= uint32_t{in[i + 1]} << 8;
    dst[0] = kAlphabet[v >> 18];
    dst[1] = kAlphabet[(v >> 12) & 63];
    dst[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    dst[3] = '=';
    dst += 4;
  }
  return dst;
}

const std::array<int8_t, 256> &decodeTable() {
  static const auto table = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (size_t k = 0; k < 64; ++k) t[static_cast<unsigned char>(kAlphabet[k])] = static_cast<int8_t>(k);
    return t;
  }();
  return table;
}

// Decodes whole groups of four characters, the last of which may end in "=" padding when `last`.
// Returns the number of bytes written to `out`, or -1 on a character outside the alphabet.
long decodeBase64Groups(std::string_view text, bool last, unsigned char *out) {
  const auto &table = decodeTable();
  size_t pad = 0;
  if (last && !text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  unsigned char *dst = out;
  const size_t full = text.size() - (pad ? 4 : 0);
  for (size_t i = 0; i < full; i += 4) {
    const int a = table[static_cast<unsigned char>(text[i])], b = table[static_cast<unsigned char>(text[i + 1])],
              c = table[static_cast<unsigned char>(text[i + 2])], d = table[static_cast<unsigned char>(text[i + 3])];
    if ((a | b | c | d) < 0) return -1;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    *dst++ = static_cast<unsigned char>(v >> 16);
    *dst++ = static_cast<unsigned char>(v >> 8);
    *dst++ = static_cast<unsigned char>(v);
  }
  if (pad) {
    const std::string_view tail = text.substr(full);
    const int a = table[static_cast<unsigned char>(tail[0])], b = table[static_cast<unsigned char>(tail[1])];
    const int c = pad == 1 ? table[static_cast<unsigned char>(tail[2])] : 0;
    if ((a | b | c) < 0) return -1;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6);
    *dst++ = static_cast<unsigned char>(v >> 16);
    if (pad == 1) *dst++ = static_cast<unsigned char>(v >> 8);
  }
  return dst - out;
}

}  // namespace

std::string md5Encode(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int len = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &len, EVP_md5(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xF]);
  }
  return out;
}

std::string aesEncode(std::string_view text) {
  CipherCtx ctx = newCipher(true);
  if (!ctx) return {};
  const size_t cipherSize = (text.size() / 16 + 1) * 16;
  std::string out;
  reserveBig(out, (cipherSize + 2) / 3 * 4);
  out.resize((cipherSize + 2) / 3 * 4);
  char *dst = out.data();
  std::array<unsigned char, kPiece + 32> buffer;
  const auto *in = reinterpret_cast<const unsigned char *>(text.data());
  int n = 0;
  // Whole pieces are whole blocks, so each update gives back exactly what it took: a multiple of 3.
  const size_t whole = text.size() / kPiece * kPiece;
  for (size_t pos = 0; pos < whole; pos += kPiece) {
    if (EVP_CipherUpdate(ctx.get(), buffer.data(), &n, in + pos, static_cast<int>(kPiece)) != 1) return {};
    dst = writeBase64(dst, buffer.data(), static_cast<size_t>(n));
  }
  int tail = 0;
  if (EVP_CipherUpdate(ctx.get(), buffer.data(), &n, in + whole, static_cast<int>(text.size() - whole)) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), buffer.data() + n, &tail) != 1)
    return {};
  writeBase64(dst, buffer.data(), static_cast<size_t>(n + tail));
  return out;
}

std::optional<std::string> aesDecodeChecked(std::string_view cipherText) {
  // Strict Base64: whole groups of four, and at least one AES block.
  if (cipherText.size() % 4 != 0 || cipherText.size() < 24) return std::nullopt;
  const size_t equals = cipherText.find('=');
  if (equals != std::string_view::npos && equals < cipherText.size() - 2) return std::nullopt;
  if (equals == cipherText.size() - 2 && cipherText.back() != '=') return std::nullopt;

  CipherCtx ctx = newCipher(false);
  if (!ctx) return std::nullopt;
  std::string plain;
  reserveBig(plain, cipherText.size() / 4 * 3 + 32);
  plain.resize(cipherText.size() / 4 * 3 + 32);
  auto *dst = reinterpret_cast<unsigned char *>(plain.data());
  size_t written = 0;
  std::array<unsigned char, kPiece> raw;
  constexpr size_t kChars = kPiece / 3 * 4;
  size_t rawTotal = 0;
  for (size_t pos = 0; pos < cipherText.size(); pos += kChars) {
    const std::string_view chunk = cipherText.substr(pos, kChars);
    const long n = decodeBase64Groups(chunk, pos + chunk.size() == cipherText.size(), raw.data());
    if (n < 0) return std::nullopt;
    rawTotal += static_cast<size_t>(n);
    int out = 0;
    if (EVP_CipherUpdate(ctx.get(), dst + written, &out, raw.data(), static_cast<int>(n)) != 1) return std::nullopt;
    written += static_cast<size_t>(out);
  }
  int out = 0;
  if (rawTotal % 16 != 0 || EVP_CipherFinal_ex(ctx.get(), dst + written, &out) != 1) return std::nullopt;
  plain.resize(written + static_cast<size_t>(out));
  utf8::makeValid(plain);
  return plain;
}

std::string aesDecode(std::string_view cipherText) { return aesDecodeChecked(cipherText).value_or(std::string()); }

}  // namespace kestrel
