#include "tool/cipher.h"

#include <kestrel/build_settings.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/crypto_primitives.h"
#include "tool/big_buffer.h"
#include "tool/utf8.h"

namespace kestrel {
namespace {

crypto::Block blockOf(std::string_view text) {
  crypto::Block block{};
  std::memcpy(block.data(), text.data(), std::min(text.size(), block.size()));
  return block;
}

const crypto::Block &key() {
  static const crypto::Block bytes = blockOf(settings::kAesKey);
  return bytes;
}

// Carries the CBC chaining value from one piece to the next: the last cipher block of a piece is
// the chaining value of the next one, in both directions.
class CbcStream {
 public:
  explicit CbcStream(crypto::Direction direction) : m_direction(direction), m_chain(blockOf(settings::kAesIv)) {}

  bool run(const unsigned char *in, unsigned char *out, size_t size) {
    if (size == 0) return true;
    const bool decrypt = m_direction == crypto::Direction::Decrypt;
    crypto::Block next{};
    if (decrypt) std::memcpy(next.data(), in + size - 16, 16);  // before `out` may overwrite it
    if (!crypto::aes128Cbc(m_direction, key(), m_chain, in, out, size)) return false;
    if (!decrypt) std::memcpy(next.data(), out + size - 16, 16);
    m_chain = next;
    return true;
  }

 private:
  crypto::Direction m_direction;
  crypto::Block m_chain;
};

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
// Returns the number of bytes written to `out`, or nothing on a character outside the alphabet.
std::optional<size_t> decodeBase64Groups(std::string_view text, bool last, unsigned char *out) {
  const auto &table = decodeTable();
  size_t pad = 0;
  if (last && !text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  unsigned char *dst = out;
  const size_t full = text.size() - (pad ? 4 : 0);
  for (size_t i = 0; i < full; i += 4) {
    const int a = table[static_cast<unsigned char>(text[i])], b = table[static_cast<unsigned char>(text[i + 1])],
              c = table[static_cast<unsigned char>(text[i + 2])], d = table[static_cast<unsigned char>(text[i + 3])];
    if ((a | b | c | d) < 0) return std::nullopt;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    *dst++ = static_cast<unsigned char>(v >> 16);
    *dst++ = static_cast<unsigned char>(v >> 8);
    *dst++ = static_cast<unsigned char>(v);
  }
  if (pad) {
    const std::string_view tail = text.substr(full);
    const int a = table[static_cast<unsigned char>(tail[0])], b = table[static_cast<unsigned char>(tail[1])];
    const int c = pad == 1 ? table[static_cast<unsigned char>(tail[2])] : 0;
    if ((a | b | c) < 0) return std::nullopt;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6);
    *dst++ = static_cast<unsigned char>(v >> 16);
    if (pad == 1) *dst++ = static_cast<unsigned char>(v >> 8);
  }
  return static_cast<size_t>(dst - out);
}

// PKCS#7: every one of the last n bytes is n, for n from 1 to 16. Gives n, or 0 when malformed.
size_t paddingLength(const unsigned char *plain, size_t size) {
  if (size == 0 || size % 16 != 0) return 0;
  const unsigned char n = plain[size - 1];
  if (n == 0 || n > 16) return 0;
  for (size_t i = size - n; i < size; ++i)
    if (plain[i] != n) return 0;
  return n;
}

}  // namespace

std::string md5Encode(std::string_view text) {
  const std::optional<crypto::Block> digest = crypto::md5(text);
  if (!digest) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest->size() * 2);
  for (unsigned char byte : *digest) {
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xF]);
  }
  return out;
}

std::string aesEncode(std::string_view text) {
  const size_t cipherSize = (text.size() / 16 + 1) * 16;
  std::string out;
  reserveBig(out, (cipherSize + 2) / 3 * 4);
  out.resize((cipherSize + 2) / 3 * 4);
  char *dst = out.data();
  std::array<unsigned char, kPiece> buffer;
  const auto *in = reinterpret_cast<const unsigned char *>(text.data());
  CbcStream cbc(crypto::Direction::Encrypt);
  // Whole pieces are whole blocks and whole Base64 groups.
  const size_t whole = text.size() / kPiece * kPiece;
  for (size_t pos = 0; pos < whole; pos += kPiece) {
    if (!cbc.run(in + pos, buffer.data(), kPiece)) return {};
    dst = writeBase64(dst, buffer.data(), kPiece);
  }
  // The rest and its padding fit one piece, since a piece is a whole number of blocks.
  const size_t rest = text.size() - whole;
  const size_t padded = (rest / 16 + 1) * 16;
  std::array<unsigned char, kPiece> last;
  std::memcpy(last.data(), in + whole, rest);
  std::memset(last.data() + rest, static_cast<int>(padded - rest), padded - rest);
  if (!cbc.run(last.data(), buffer.data(), padded)) return {};
  writeBase64(dst, buffer.data(), padded);
  return out;
}

std::optional<std::string> aesDecodeChecked(std::string_view cipherText) {
  // Strict Base64: whole groups of four, and at least one AES block.
  if (cipherText.size() % 4 != 0 || cipherText.size() < 24) return std::nullopt;
  const size_t equals = cipherText.find('=');
  if (equals != std::string_view::npos && equals < cipherText.size() - 2) return std::nullopt;
  if (equals == cipherText.size() - 2 && cipherText.back() != '=') return std::nullopt;

  std::string plain;
  reserveBig(plain, cipherText.size() / 4 * 3);
  plain.resize(cipherText.size() / 4 * 3);
  auto *dst = reinterpret_cast<unsigned char *>(plain.data());
  size_t written = 0;
  std::array<unsigned char, kPiece> raw;
  constexpr size_t kChars = kPiece / 3 * 4;
  CbcStream cbc(crypto::Direction::Decrypt);
  for (size_t pos = 0; pos < cipherText.size(); pos += kChars) {
    const std::string_view chunk = cipherText.substr(pos, kChars);
    const std::optional<size_t> n = decodeBase64Groups(chunk, pos + chunk.size() == cipherText.size(), raw.data());
    // Only the last piece can be short, and every piece must be whole blocks.
    if (!n || *n % 16 != 0 || !cbc.run(raw.data(), dst + written, *n)) return std::nullopt;
    written += *n;
  }
  const size_t padding = paddingLength(dst, written);
  if (padding == 0) return std::nullopt;
  plain.resize(written - padding);
  utf8::makeValid(plain);
  return plain;
}

std::string aesDecode(std::string_view cipherText) { return aesDecodeChecked(cipherText).value_or(std::string()); }

}  // namespace kestrel
