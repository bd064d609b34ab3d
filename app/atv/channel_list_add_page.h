#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "l10n/app_localizations.h"
#include "playlist/playlist_parser.h"
#include "playlist/playlist_sources.h"

class QLineEdit;

namespace kestrel {

class ListCell;

// Collects a new saved playlist: a name and a web address or a file. It closes with the new
// record (a QVariant holding a MyChannelList) once the source yields channels.
class ChannelListAddPage : public QWidget {
  Q_OBJECT
 public:
  explicit ChannelListAddPage(QWidget *parent = nullptr);

  QLineEdit *nameField() const;
  QLineEdit *urlField() const;
  bool isAdding() const { return m_adding; }

  void addFromUrl();
  void addFromFile();
  // addFromFile without the picker, for a file opened from the desktop: the name is the file's,
  // and a file that cannot be read as text says "Error" instead of ending quietly.
  void addFile(const QString &path);

 Q_SIGNALS:
  void addFinished(bool succeeded);

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  bool takeName();
  bool getChannels();
  void addPickedFile(playlist_sources::PickedFile picked);
  void channelListAddFromUrl(const QString &address);
  void channelListAddFromFile(const QString &path);
  void finish(bool succeeded);
  void leave();

  std::shared_ptr<const AppLocalizations> localizations;
  QString m_name;
  QString m_address;
  std::string m_content;
  ParsedPlaylist m_groups;
  bool m_adding = false;  // further presses are ignored until the running add ends
  ListCell *m_nameCell;
  ListCell *m_urlCell;
};

}  // namespace kestrel
