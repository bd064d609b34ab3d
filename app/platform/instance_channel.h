#pragma once

#include <QString>

namespace kestrel {

// The name of the local channel (QLocalServer) of one profile's running Kestrel, from `key`: a
// socket in the user's private runtime folder on Linux, a named pipe on Windows.
QString instanceChannelName(const QString &key);

}  // namespace kestrel
