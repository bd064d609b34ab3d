// Any bytes as a preference file: no crash, and agreement with a general JSON parser on what is
// an object and on every text member.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "store/store_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const auto members = kestrel::store_file::readObject(text);
  // The general parser stops at a NUL byte and takes what came before; the store turns such a
  // file away. Compare the two on text without NULs only.
  if (text.find('\0') != std::string_view::npos) return 0;
  const auto reference = nlohmann::json::parse(text, nullptr, false);
  const bool referenceObject = !reference.is_discarded() && reference.is_object();
  // The general parser turns away lone surrogate escapes, which the store reads as U+FFFD.
  if (referenceObject && !members) std::abort();
  if (!members || !referenceObject) return 0;
  for (const auto &member : *members) {
    if (member.kind != kestrel::store_file::Member::Kind::Text) continue;
    // With repeated names the general parser keeps the last one; compare only unique names.
    size_t same = 0;
    for (const auto &other : *members) same += other.name == member.name;
    if (same != 1) continue;
    const auto it = reference.find(member.name);
    if (it == reference.end() || !it->is_string() || it->get<std::string>() != member.text) std::abort();
  }
  return 0;
}
