/*
 * Builds the rename page for one saved playlist, with a single name field filled from the record
 * and a save button. save trims the field and refuses a blank name with a toast. Otherwise it
 * writes the UTF-8 name into the page's copy of the record and pops the page with that copy. The
 * back arrow pops without a result, and fields other than the name pass through unchanged.
 */
#include "atv/channel_list_edit_page.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "atv/form_widgets.h"
#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/theme.h"
#include "common/toast.h"
#include "controls/arrow_focus.h"
#include "controls/title_bar.h"
#include "models/my_channel_list_variant.h"
#include "tool/qt_text.h"

namespace kestrel {

ChannelListEditPage::ChannelListEditPage(MyChannelList myChannelList, QWidget *parent)
    : QWidget(parent), m_record(std::move(myChannelList)), localizations(AppLocalizations::of()) {
  setObjectName(QStringLiteral("channelListEditPage"));
  QVBoxLayout *form = buildFormPage(this, {qs(localizations->renameLabel()), true, false, false, [this] { leave(); }});
  m_nameCell = new ListCell(qs(localizations->nameLabel()), qs(localizations->nameOptionalHint()), this);
  // A record without a name shows an empty field, so the optional-name hint is visible.
  nameField()->setText(qs(m_record.name.value_or(std::string())));
  auto *saveButton = new FormButton(qs(localizations->saveLabel()), this);
  saveButton->setObjectName(QStringLiteral("saveButton"));
  form->addWidget(m_nameCell);
  form->addWidget(saveButton);
  form->addStretch(1);
  arrowsMoveFocus(this, saveButton);
  connect(saveButton, &QPushButton::clicked, this, &ChannelListEditPage::save);
  // Enter in the field moves focus to the save button instead of saving at once.
  connect(nameField(), &QLineEdit::returnPressed, saveButton, [saveButton] { saveButton->setFocus(); });
  setFocusProxy(nameField());
}

QLineEdit *ChannelListEditPage::nameField() const { return m_nameCell->field(); }

void ChannelListEditPage::save() {
  const QString name = nameField()->text().trimmed();
  if (name.isEmpty()) {
    showToast(qs(localizations->nameCanNotBeNull()));
    return;
  }
  m_record.name = toUtf8(name);
  // Without a navigator the new name stays only in this page's copy of the record.
  if (Navigator *navigator = Navigator::of(this)) navigator->popPage(this, QVariant::fromValue(m_record));
}

void ChannelListEditPage::leave() {
  if (Navigator *navigator = Navigator::of(this)) navigator->popPage(this);
}

void ChannelListEditPage::keyPressEvent(QKeyEvent *event) {
  if (moveFocusWithArrows(this, event->key())) return;
  QWidget::keyPressEvent(event);
}

}  // namespace kestrel
