#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The two primitives the system's own crypto primitives give us: MD5 and raw AES-128-CBC over
// whole blocks. Padding, Base64 and the chaining between pieces are ours (tool/cipher.cpp), so
// both platforms handle them the same way.
namespace kestrel::crypto {

using Block = std::array<unsigned char, 16>;

enum class Direction { Encrypt, Decrypt };

// The 16-byte MD5 digest of the bytes; nothing when the system cannot compute it.
std::optional<Block> md5(std::string_view bytes);

// AES-128-CBC of `size` bytes (a multiple of 16) from `in` to `out`, starting from the chaining
// value `chain`. Does not touch `chain`: the caller carries it from piece to piece. False on failure.
bool aes128Cbc(Direction direction, const Block &key, const Block &chain, const unsigned char *in, unsigned char *out,
               size_t size);

}  // namespace kestrel::crypto
