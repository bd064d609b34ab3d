/*
 * Turns key literals into stored names through MD5; the user key appends the device text to kUser
 * before hashing.
 */
#include "store/pref_keys.h"

#include "tool/cipher.h"

namespace kestrel::pref_keys {

std::string key(std::string_view literal) { return md5Encode(literal); }

std::string userKey(std::string_view deviceMainInfo) {
  std::string text(kUser);
  text += deviceMainInfo;
  return md5Encode(text);
}

}  // namespace kestrel::pref_keys
