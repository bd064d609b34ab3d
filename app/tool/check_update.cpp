#include "tool/check_update.h"

#include <kestrel/build_settings.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/qt_text.h"
#include "common/theme.h"
#include "l10n/app_localizations.h"
#include "platform/url_launcher.h"
#include "store/pref_keys.h"
#include "preferences/shared_preferences.h"
#include "tool/device_texts.h"
#include "tool/request.h"
#include "tool/toast.h"

namespace kestrel {
namespace {

// JSON null reads like an absent member.
bool isAbsent(const QVariant &value) { return !value.isValid() || value.typeId() == QMetaType::Nullptr; }
bool isInteger(const QVariant &value) {
  return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::ULongLong;
}
bool isNumber(const QVariant &value) { return isInteger(value) || value.typeId() == QMetaType::Double; }
bool isText(const QVariant &value) { return value.typeId() == QMetaType::QString; }

// An integer member that may be absent (then `fallback`); nothing when it has another type.
std::optional<long long> integerOr(const QVariantMap &answer, const QString &name, long long fallback) {
  const QVariant value = answer.value(name);
  if (isAbsent(value)) return fallback;
  if (!isInteger(value)) return std::nullopt;
  // Beyond 64 signed bits: any value other than the small flags looked for.
  return value.typeId() == QMetaType::LongLong ? value.toLongLong() : -1;
}

void handleCheckAnswer(QWidget *context, const QVariantMap &answer) {
  const QVariant succeed = answer.value(QStringLiteral("succeed"));
  if (isNumber(succeed) && succeed.toDouble() == 0) {
    const QVariant description = answer.value(QStringLiteral("error_desc"));
    // "Nosession": the service holds no session for this user yet, which is no news to the user.
    if (!isText(description) || description.toString() == QStringLiteral("Nosession")) return;
    showToast(description.toString());
    return;
  }
  const std::optional<long long> update = integerOr(answer, QStringLiteral("update"), 0);
  if (update != 1) return;
  const QVariant url = answer.value(QStringLiteral("update_url"));
  if (!isAbsent(url) && !isText(url)) return;
  const std::optional<long long> forced = integerOr(answer, QStringLiteral("forced_update"), 0);
  if (!forced || !context) return;
  showWindowsUpdateDialog(context, *forced);
}

// Remote controls and keyboards press it with Select or Enter, and move between buttons with
// Up and Down.
class DialogButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent *event) override {
    switch (event->key()) {
      case Qt::Key_Select:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!event->isAutoRepeat()) click();
        return;
      case Qt::Key_Up:
        focusPreviousChild();
        return;
      case Qt::Key_Down:
        focusNextChild();
        return;
      default:
        QPushButton::keyPressEvent(event);
    }
  }
};

// A panel of fixed width whose height follows its wrapped text, so that the navigator centres it
// at the right size.
class UpdatePanel : public QFrame {
 public:
  explicit UpdatePanel(int width) : m_width(width) { setFixedWidth(width); }
  QSize sizeHint() const override {
    const QLayout *column = layout();
    if (!column) return {m_width, 0};
    return {m_width, column->hasHeightForWidth() ? column->totalHeightForWidth(m_width) : column->sizeHint().height()};
  }

 private:
  int m_width;
};

}  // namespace

void checkUpdate(QWidget *context, std::function<void()> finished) {
  const auto gate = [context = QPointer<QWidget>(context), finished = std::move(finished)](PreferenceStore &store) {
    const std::string key = pref_keys::key(pref_keys::kCheck);
    const long long last = store.getInt(key).value_or(pref_keys::kDefaultCheck);
    const long long now = ServiceConfig::current().nowMs() / 1000;
    // Written as a comparison against `now` so that no stored value can overflow it.
    if (last < now - kUpdateCheckIntervalSeconds) {
      checkWindowsUpdate2(context, finished);
      // Stored before any answer: a failed check waits for the next day too.
      store.setInt(key, now);
    } else if (finished) {
      finished();
    }
  };
  // The screens have the store open already; read and write it in this very step then.
  if (std::shared_ptr<PreferenceStore> store = sharedPreferencesIfOpen()) return gate(*store);
  openSharedPreferences([gate](std::shared_ptr<PreferenceStore> store) { gate(*store); });
}

void checkWindowsUpdate2(QPointer<QWidget> context, std::function<void()> finished) {
  const std::unique_ptr<DeviceInfo> device = ServiceConfig::current().deviceInfo();
  FormFields fields{{QStringLiteral("platform"), qs(device->platformName())},
                    {QStringLiteral("version"), qs(getPackageNumber(*device))}};
  Request().postWithSession(
      QStringLiteral("kestrel/check_update"), std::move(fields),
      [context, finished](Request::Answer answer) {
        if (answer) handleCheckAnswer(context, *answer);
        if (finished) finished();
      },
      [finished](const std::string &) {
        if (finished) finished();
      });
}

void showWindowsUpdateDialog(QWidget *context, long long forcedUpdate) {
  Navigator *navigator = Navigator::of(context);
  if (!navigator) return;
  const std::shared_ptr<const AppLocalizations> texts = AppLocalizations::of();
  const DesignScaler &s = DesignScaler::current();

  auto *panel = new UpdatePanel(s.wi(150));
  panel->setObjectName(QStringLiteral("windowsUpdateDialog"));
  panel->setStyleSheet(QStringLiteral("#windowsUpdateDialog { background: %1; border-radius: 4px; }")
                           .arg(QColor::fromRgba(theme::kDialogBackground).name()));
  auto *column = new QVBoxLayout(panel);
  const int inner = s.wi(10);
  column->setContentsMargins(inner, inner, inner, inner);
  column->setSpacing(s.hi(6));

  auto *prompt = new QLabel(qs(texts->newVersionPrompt()), panel);
  prompt->setObjectName(QStringLiteral("newVersionPrompt"));
  prompt->setWordWrap(true);
  QFont font = prompt->font();
  font.setPixelSize(std::max(1, s.spi(12)));
  prompt->setFont(font);
  prompt->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  column->addWidget(prompt);

  QPushButton *download = buildButtonCell(
      qs(texts->downloadLabel()),
      [panel] {
        if (Navigator *owner = Navigator::of(panel)) owner->closeOverlay(panel);
        UrlLauncher::instance().launch(qs(settings::kProductUrl));  // the outcome is not looked at
      },
      panel);
  download->setObjectName(QStringLiteral("downloadButton"));
  column->addWidget(download, 0, Qt::AlignHCenter);

  if (forcedUpdate == 0) {
    QPushButton *cancel = buildButtonCell(
        qs(texts->cancelLabel()),
        [panel] {
          if (Navigator *owner = Navigator::of(panel)) owner->closeOverlay(panel);
        },
        panel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    column->addWidget(cancel, 0, Qt::AlignHCenter);
  } else {
    // A mandatory update keeps the cancel button's place, empty.
    auto *gap = new QWidget(panel);
    gap->setFixedSize(download->sizeHint());
    column->addWidget(gap, 0, Qt::AlignHCenter);
  }
  panel->setFocusProxy(download);

  Navigator::OverlayOptions options;
  options.barrierDismissible = true;
  navigator->showOverlay(panel, options);
}

QPushButton *buildButtonCell(const QString &label, std::function<void()> action, QWidget *parent) {
  const DesignScaler &s = DesignScaler::current();
  auto *button = new DialogButton(label, parent);
  button->setFixedWidth(s.wi(130));
  button->setFocusPolicy(Qt::StrongFocus);
  button->setCursor(Qt::PointingHandCursor);
  QFont font = button->font();
  font.setPixelSize(std::max(1, s.spi(12)));
  button->setFont(font);
  button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 4px;"
                                       " padding: %3px 0; text-align: center; }"
                                       "QPushButton:focus, QPushButton:hover { background: %2; }"
                                       "QPushButton:pressed { background: %4; }")
                            .arg(QColor::fromRgba(theme::kShade200).name(), QColor::fromRgba(theme::kShade100).name())
                            .arg(std::max(1, s.hi(4)))
                            .arg(QColor::fromRgba(theme::kShade50).name()));
  QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
    if (action) action();
  });
  return button;
}

}  // namespace kestrel
