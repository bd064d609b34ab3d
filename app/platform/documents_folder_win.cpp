#include <QDir>
#include <QStandardPaths>

#include "platform/documents_folder.h"
#include "platform/known_folders_win.h"

namespace kestrel {

// The Documents known folder, wherever the user or an administrator moved it.
QString documentsFolder() {
  if (const std::optional<std::filesystem::path> folder = knownFolder(FOLDERID_Documents))
    return QDir::fromNativeSeparators(QString::fromStdWString(folder->wstring()));
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace kestrel
