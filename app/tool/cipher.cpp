#include "tool/cipher.h"

#include <kestrel/build_settings.h>
#include <openssl/evp.h>

#include <array>
#include <climits>
#include <memory>

#include "tool/utf8.h"

namespace kestrel {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char *keyBytes() { return reinterpret_cast<const unsigned char *>(settings::kAesKey.data()); }
const unsigned char *ivBytes() { return reinterpret_cast<const unsigned char *>(settings::kAesIv.data()); }

// Runs AES-128-CBC over `in`, feeding OpenSSL in int-sized pieces. Returns false on any failure.
bool runCipher(bool encrypt, const unsigned char *in, size_t inLen, std::string &out) {
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, keyBytes(), ivBytes(), encrypt ? 1 : 0) != 1)
    return false;
  out.resize(inLen + 16);
  auto *dst = reinterpret_cast<unsigned char *>(out.data());
  size_t written = 0;
  constexpr size_t kPiece = size_t{1} << 30;
  for (size_t pos = 0; pos < inLen; pos += kPiece) {
    const int piece = static_cast<int>(std::min(kPiece, inLen - pos));
    int n = 0;
    if (EVP_CipherUpdate(ctx.get(), dst + written, &n, in + pos, piece) != 1) return false;
    written += static_cast<size_t>(n);
  }
  int n = 0;
  if (EVP_CipherFinal_ex(ctx.get(), dst + written, &n) != 1) return false;
  written += static_cast<size_t>(n);
  out.resize(written);
  return true;
}

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (uint32_t{at(i)} << 16) | (uint32_t{at(i + 1)} << 8) | at(i + 2);
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t v = uint32_t{at(i)} << 16;
    if (rest == 2) v |= uint32_t{at(i + 1)} << 8;
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Strict decoding: a multiple of four characters, alphabet only, "=" only as the final one or two.
bool base64Decode(std::string_view text, std::string &out) {
  static const auto table = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (size_t k = 0; k < kAlphabet.size(); ++k) t[static_cast<unsigned char>(kAlphabet[k])] = static_cast<int8_t>(k);
    return t;
  }();
  if (text.size() % 4 != 0) return false;
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') pad = (text[text.size() - 2] == '=') ? 2 : 1;
  out.clear();
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const size_t usable = last ? 4 - pad : 4;
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      int8_t d = 0;
      if (k < usable) {
        d = table[static_cast<unsigned char>(text[i + k])];
        if (d < 0) return false;
      }
      v = (v << 6) | static_cast<uint32_t>(d);
    }
    out.push_back(static_cast<char>(v >> 16));
    if (usable > 2) out.push_back(static_cast<char>((v >> 8) & 0xFF));
    if (usable > 3) out.push_back(static_cast<char>(v & 0xFF));
  }
  return true;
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
  std::string cipher;
  if (!runCipher(true, reinterpret_cast<const unsigned char *>(text.data()), text.size(), cipher)) return {};
  return base64Encode(cipher);
}

std::optional<std::string> aesDecodeChecked(std::string_view cipherText) {
  std::string raw;
  if (!base64Decode(cipherText, raw) || raw.empty() || raw.size() % 16 != 0) return std::nullopt;
  std::string plain;
  if (!runCipher(false, reinterpret_cast<const unsigned char *>(raw.data()), raw.size(), plain)) return std::nullopt;
  utf8::makeValid(plain);
  return plain;
}

std::string aesDecode(std::string_view cipherText) { return aesDecodeChecked(cipherText).value_or(std::string()); }

}  // namespace kestrel
