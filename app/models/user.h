#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/channel.h"  // Json

namespace kestrel {

// The device's user record as the service issues it. Only `id` is used by the app; the record is
// stored as the service's cipher text and never written back.
struct User {
  std::optional<std::string> id;
  std::optional<std::string> account;
  std::optional<long long> creatTime;  // "creat_time"

  // Members may be absent (or null); a member of another type throws Json::type_error. Members
  // not listed are ignored. Throws the same for a value that is not an object.
  static User fromJson(const Json &object);
  // {"id", "account", "creat_time"} in that order; absent fields are null.
  Json toJson() const;

  bool operator==(const User &) const = default;
};

// The record held in a stored cipher text: deciphers it, parses the JSON object and reads it.
// Throws Json::exception when the text does not decipher to a JSON object of that form.
User userFromCipherText(std::string_view cipherText);

}  // namespace kestrel
