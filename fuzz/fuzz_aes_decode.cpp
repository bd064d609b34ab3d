// Any bytes through the decipher: no crash, well-formed UTF-8 out, and a clean round trip.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tool/cipher.h"
#include "tool/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input(reinterpret_cast<const char *>(data), size);
  const std::string plain = kestrel::aesDecode(input);
  if (!kestrel::utf8::isValid(plain)) std::abort();

  const std::string text = kestrel::utf8::toValid(input);
  if (kestrel::aesDecode(kestrel::aesEncode(text)) != text) std::abort();
  return 0;
}
