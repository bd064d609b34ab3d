#include <QStandardPaths>

#include "platform/documents_folder.h"

namespace kestrel {

// XDG_DOCUMENTS_DIR from user-dirs.dirs, else ~/Documents.
QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

}  // namespace kestrel
