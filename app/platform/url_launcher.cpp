/*
 * Opens addresses through QDesktopServices unless setInstance has installed another launcher;
 * instance() checks for the override on every call.
 */
#include "platform/url_launcher.h"

#include <QDesktopServices>
#include <QUrl>

namespace kestrel {
namespace {

class SystemUrlLauncher final : public UrlLauncher {
 public:
  bool launch(const QString &url) override { return QDesktopServices::openUrl(QUrl(url)); }
};

// Never deleted here: whoever installs a launcher keeps it alive until it is replaced or cleared.
UrlLauncher *g_override = nullptr;

}  // namespace

UrlLauncher &UrlLauncher::instance() {
  static SystemUrlLauncher system;
  return g_override ? *g_override : system;
}

void UrlLauncher::setInstance(UrlLauncher *launcher) { g_override = launcher; }

}  // namespace kestrel
