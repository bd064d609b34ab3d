/*
 * Builds the page that adds a saved playlist from a name plus either a web address or a text file,
 * and closes the page with a MyChannelList record once the source parses into channel groups. Each
 * path first checks the name with takeName and sets m_adding, so repeated presses are ignored. It
 * then loads the content asynchronously, in callbacks that hold a QPointer so a page destroyed
 * meanwhile is skipped. Loaded text goes into m_content and getChannels parses it into m_groups.
 * finish clears m_adding and emits addFinished before the record is popped to the navigator; a
 * file source is first copied with savem3uFile, and the record stores the copy's path.
 */
#include "atv/channel_list_add_page.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "atv/form_widgets.h"
#include "atv/playlist_loading.h"
#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/theme.h"
#include "common/toast.h"
#include "controls/arrow_focus.h"
#include "controls/title_bar.h"
#include "models/my_channel_list_variant.h"
#include "tool/qt_text.h"

namespace kestrel {

ChannelListAddPage::ChannelListAddPage(QWidget *parent) : QWidget(parent), localizations(AppLocalizations::of()) {
  setObjectName(QStringLiteral("channelListAddPage"));
  const DesignScaler &s = DesignScaler::current();
  // The title bar's back action calls leave, which pops the page without a result.
  QVBoxLayout *form = buildFormPage(this, {qs(localizations->addPlayList()), true, false, false, [this] { leave(); }});
  m_nameCell = new ListCell(qs(localizations->nameLabel()), qs(localizations->nameHint()), this);
  m_urlCell = new ListCell(qs(localizations->urlLabel()), qs(localizations->urlHint()), this);
  auto *done = new FormButton(qs(localizations->doneButton()), this);
  done->setObjectName(QStringLiteral("doneButton"));
  auto *orLabel = new QLabel(qs(localizations->orSeparator()), this);
  orLabel->setAlignment(Qt::AlignCenter);
  orLabel->setStyleSheet(QStringLiteral("color: white;"));
  QFont orFont = orLabel->font();
  // Clamped to at least 1, since a very small scale could round the size to 0, which is not a
  // valid pixel size.
  orFont.setPixelSize(std::max(1, s.spi(12)));
  orLabel->setFont(orFont);
  auto *fromFile = new FormButton(qs(localizations->addFromFile()), this);
  fromFile->setObjectName(QStringLiteral("addFromFileButton"));
  form->addWidget(m_nameCell);
  form->addWidget(m_urlCell);
  form->addWidget(done);
  form->addWidget(orLabel);
  form->addWidget(fromFile);
  form->addStretch(1);

  arrowsMoveFocus(this, done);
  connect(done, &QPushButton::clicked, this, &ChannelListAddPage::addFromUrl);
  arrowsMoveFocus(this, fromFile);
  connect(fromFile, &QPushButton::clicked, this, &ChannelListAddPage::addFromFile);
  // Enter in a field moves on, as a remote's Down would.
  connect(nameField(), &QLineEdit::returnPressed, urlField(), [this] { urlField()->setFocus(); });
  // From the address field Enter only focuses the done button rather than pressing it, so an add
  // starts only on a separate activation.
  connect(urlField(), &QLineEdit::returnPressed, done, [done] { done->setFocus(); });
  // Focusing the page focuses the name field, so the form opens ready for typing.
  setFocusProxy(nameField());
}

QLineEdit *ChannelListAddPage::nameField() const { return m_nameCell->field(); }
QLineEdit *ChannelListAddPage::urlField() const { return m_urlCell->field(); }

// Stores the trimmed name in m_name. A blank or whitespace-only name shows a toast and returns
// false, leaving m_name as it was.
bool ChannelListAddPage::takeName() {
  const QString name = nameField()->text().trimmed();
  if (name.isEmpty()) {
    showToast(qs(localizations->nameCanNotBeNull()));
    return false;
  }
  m_name = name;
  return true;
}

void ChannelListAddPage::addFromUrl() {
  // The m_adding check comes first, so while a load runs a press neither checks the name nor shows
  // a toast.
  if (m_adding || !takeName()) return;
  const QString address = urlField()->text().trimmed();
  if (address.isEmpty()) {
    showToast(qs(localizations->urlCanNotBeNull()));
    return;
  }
  m_address = address;
  // Set only after both fields pass, so a rejected field leaves the page ready for another try and
  // emits no addFinished.
  m_adding = true;
  playlist_loading::fetchWithMessages(m_address, this, *localizations,
                                      [self = QPointer<ChannelListAddPage>(this)](std::string content) {
                                        // The page may have been destroyed while the fetch ran;
                                        // the QPointer is then null and nothing is touched.
                                        if (!self) return;
                                        self->m_content = std::move(content);
                                        // Empty text means the fetch failed and fetchWithMessages
                                        // has already shown the network toast. Text that yields no
                                        // groups also fails, with the toast from getChannels.
                                        if (self->m_content.empty() || !self->getChannels()) return self->finish(false);
                                        // finish runs before the pop, so m_adding is cleared and
                                        // addFinished emitted while the page is still in place.
                                        self->finish(true);
                                        self->channelListAddFromUrl(self->m_address);
                                      });
}

void ChannelListAddPage::addFromFile() {
  if (m_adding || !takeName()) return;
  // m_adding stays set until addPickedFile ends. A cancelled pick arrives as an empty PickedFile
  // and so ends through finish(false).
  m_adding = true;
  playlist_loading::pickFile(*localizations,
                             [self = QPointer<ChannelListAddPage>(this)](playlist_sources::PickedFile picked) {
                               if (self) self->addPickedFile(std::move(picked));
                             });
}

void ChannelListAddPage::addFile(const QString &path) {
  const QFileInfo file(path);
  // "list.m3u" is named "list"; a file named by its extension alone (".m3u") keeps that name.
  nameField()->setText(file.completeBaseName().trimmed().isEmpty() ? file.fileName() : file.completeBaseName());
  // The field shows the file's name even when an add is already running; only the load is skipped.
  if (m_adding) return;
  m_adding = true;
  // Unlike the button paths, m_adding is set before the name check, so a failed name must go
  // through finish(false) to clear it and report the failure.
  if (!takeName()) return finish(false);
  // readFile shows its own messages, including one for an unreadable file, and its result then
  // takes the same path as a picked file.
  addPickedFile(playlist_loading::readFile(path, *localizations));
}

void ChannelListAddPage::addPickedFile(playlist_sources::PickedFile picked) {
  m_content = std::move(picked.content);
  // Empty content, which covers a cancelled pick, or content without channel groups ends the add
  // as failed.
  if (m_content.empty() || !getChannels()) return finish(false);
  // The saved record points at this returned copy, not at the picked path.
  const std::optional<QString> copy = playlist_sources::savem3uFile(picked.path, m_content);
  if (!copy) return finish(false);  // the copy could not be written: nothing is saved
  finish(true);
  channelListAddFromFile(*copy);
}

bool ChannelListAddPage::getChannels() {
  // Replaces the groups of any earlier attempt. An empty result counts as failure and shows the
  // failure toast.
  m_groups = parsePlaylist(m_content, localizations->undefinedGroup());
  if (m_groups.empty()) showToast(qs(localizations->getChannelsFailed()));
  return !m_groups.empty();
}

void ChannelListAddPage::finish(bool succeeded) {
  m_adding = false;
  Q_EMIT addFinished(succeeded);
}

void ChannelListAddPage::channelListAddFromUrl(const QString &address) {
  // The kFromUrl tag marks the stored string as a web address; channelListAddFromFile stores a
  // path tagged kFromFile instead.
  const MyChannelList record{toUtf8(m_name), toUtf8(address), std::string(kFromUrl)};
  // With no navigator above the page, nothing is popped and the record is dropped.
  if (Navigator *navigator = Navigator::of(this)) navigator->popPage(this, QVariant::fromValue(record));
}

void ChannelListAddPage::channelListAddFromFile(const QString &path) {
  const MyChannelList record{toUtf8(m_name), toUtf8(path), std::string(kFromFile)};
  if (Navigator *navigator = Navigator::of(this)) navigator->popPage(this, QVariant::fromValue(record));
}

void ChannelListAddPage::leave() {
  if (Navigator *navigator = Navigator::of(this)) navigator->popPage(this);
}

void ChannelListAddPage::keyPressEvent(QKeyEvent *event) {
  // Arrow keys that the focus helper handles stop here; every other key gets the default QWidget
  // handling.
  if (moveFocusWithArrows(this, event->key())) return;
  QWidget::keyPressEvent(event);
}

}  // namespace kestrel
