#include <QStandardPaths>

#include "platform/instance_channel.h"

namespace kestrel {

QString instanceChannelName(const QString &key) {
  // The runtime folder is the user's alone (XDG_RUNTIME_DIR, or a 0700 folder Qt makes): a name in
  // the shared temporary folder could be taken first by someone else.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("kestrel-") + key;
}

}  // namespace kestrel
