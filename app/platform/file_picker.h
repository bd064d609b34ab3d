#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kestrel {

// Lets the user pick one file to open.
class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // Calls `done` with the chosen file's full path, or nothing when the user cancelled.
  virtual void pickFile(const QString &startFolder, const QString &filterLabel, const QStringList &extensions,
                        std::function<void(std::optional<QString>)> done) = 0;

  // The picker in use: the system's dialog, unless a test installed another.
  static FilePicker &instance();
  static void setInstance(FilePicker *picker);  // nullptr restores the dialog
};

}  // namespace kestrel
