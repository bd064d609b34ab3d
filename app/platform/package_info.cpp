/*
 * Cuts the device's product version at its first '+', so "1.30.1+7" gives "1.30.1"; with no '+',
 * find gives npos and the whole text stays.
 */
#include "platform/package_info.h"

#include "platform/device_info.h"
#include "tool/qt_text.h"

namespace kestrel {

QString packageVersion() {
  const std::string version = createDeviceInfo()->productVersion();
  return qs(std::string_view(version).substr(0, version.find('+')));
}

}  // namespace kestrel
