#pragma once

#include <QString>
#include <functional>

namespace kestrel {

// Opens web addresses with the system's default handler.
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  // True when the system could open the address.
  virtual bool launch(const QString &url) = 0;

  // The launcher in use: the system's, unless a test installed another.
  static UrlLauncher &instance();
  static void setInstance(UrlLauncher *launcher);  // nullptr restores the system's
};

}  // namespace kestrel
