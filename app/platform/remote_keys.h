#pragma once

class QCoreApplication;

namespace kestrel {

// Makes a remote control's Select key arrive as Qt::Key_Select. Qt's X11 key table has no entry
// for the Select keysym, so without this the key arrives as an unknown key (0).
void installRemoteKeyMapping(QCoreApplication &app);

}  // namespace kestrel
