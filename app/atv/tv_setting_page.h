#pragma once

#include <QString>
#include <QWidget>

namespace kestrel {

class TitleBar;

// The playlists page, opened as the home screen ("home") or from the channel menu ("menu").
class TvSettingPage : public QWidget {
  Q_OBJECT
 public:
  explicit TvSettingPage(const QString &openedFrom, QWidget *parent = nullptr);

  const QString &openedFrom() const { return m_openedFrom; }
  bool isHome() const { return m_openedFrom == QStringLiteral("home"); }

 private:
  QString m_openedFrom;
  TitleBar *m_titleBar;
};

}  // namespace kestrel
