#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// Lowercase hexadecimal MD5 of the text's bytes (32 digits). Forms every preference key.
std::string md5Encode(std::string_view text);

// AES-128-CBC with PKCS7 padding under the build's key and IV, as standard Base64 with "="
// padding. Deterministic. Empty text on any failure.
std::string aesEncode(std::string_view text);

// The reverse of aesEncode. The Base64 must be strict (alphabet only, padded, no white space).
// Malformed UTF-8 in the result becomes U+FFFD. Empty text on any failure.
std::string aesDecode(std::string_view cipherText);

// aesDecode that tells a failure apart from an enciphered empty text.
std::optional<std::string> aesDecodeChecked(std::string_view cipherText);

}  // namespace kestrel
