#pragma once

#include <QWidget>
#include <memory>

#include "l10n/app_localizations.h"
#include "models/channel.h"

class QLineEdit;

namespace kestrel {

class ListCell;

// Renames one saved playlist. Closes with the record carrying its new name (a QVariant holding a
// MyChannelList), or with nothing by the back arrow; only `name` ever changes.
class ChannelListEditPage : public QWidget {
  Q_OBJECT
 public:
  explicit ChannelListEditPage(MyChannelList myChannelList, QWidget *parent = nullptr);

  QLineEdit *nameField() const;
  void save();

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void leave();

  MyChannelList m_record;
  std::shared_ptr<const AppLocalizations> localizations;
  ListCell *m_nameCell;
};

}  // namespace kestrel
