/*
 * Reads User records from JSON objects with strict types and writes them back. Absent or null
 * members become empty optionals, and a member of another type throws type_error 302 through
 * wrongType. userFromCipherText deciphers with aesDecode, parses the result and reads it as a
 * User.
 */
#include "models/user.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "tool/cipher.h"

namespace kestrel {
namespace {

// [[noreturn]] lets callers use it where a value would otherwise have to be returned.
[[noreturn]] void wrongType(const Json &value, const char *expected) {
  throw Json::type_error::create(302, std::string("type must be ") + expected + ", but is " + value.type_name(),
                                 &value);
}

const Json *member(const Json &object, const char *key) {
  const auto it = object.find(key);
  // A null member is treated like a missing one.
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<std::string> optionalString(const Json &object, const char *key) {
  const Json *value = member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongType(*value, "string");
  return value->get<std::string>();
}

// Whole numbers only: 12 is read, 12.0 and "12" are not, nor anything beyond 64 bits.
std::optional<long long> optionalInteger(const Json &object, const char *key) {
  const Json *value = member(object, key);
  if (!value) return std::nullopt;
  if (value->is_number_unsigned()) {
    const auto number = value->get<unsigned long long>();
    // Stops a large unsigned value from wrapping to a negative one: 2^63 throws, while 2^63-1 is
    // kept.
    if (number > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) wrongType(*value, "int");
    return static_cast<long long>(number);
  }
  // is_number_integer also holds for unsigned values, but those returned above, so only negative
  // integers reach get<long long>.
  if (!value->is_number_integer()) wrongType(*value, "int");
  return value->get<long long>();
}

template <typename T>
Json orNull(const std::optional<T> &value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

User User::fromJson(const Json &object) {
  if (!object.is_object()) wrongType(object, "object");
  User user;
  user.id = optionalString(object, "id");
  user.account = optionalString(object, "account");
  user.creatTime = optionalInteger(object, "creat_time");
  return user;
}

Json User::toJson() const {
  Json object = Json::object();
  object["id"] = orNull(id);
  object["account"] = orNull(account);
  object["creat_time"] = orNull(creatTime);
  return object;
}

User userFromCipherText(std::string_view cipherText) {
  // An undecipherable text gives empty text, which is no JSON and throws here.
  return User::fromJson(Json::parse(aesDecode(cipherText)));
}

}  // namespace kestrel
