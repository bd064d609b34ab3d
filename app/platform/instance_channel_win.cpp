#include "platform/instance_channel.h"

namespace kestrel {

// Named pipes have one namespace per machine; the key comes from the profile's folder, which is
// the user's own, and the pipe is made with the user's access only.
QString instanceChannelName(const QString &key) { return QStringLiteral("kestrel-") + key; }

}  // namespace kestrel
