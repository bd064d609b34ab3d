#pragma once

#include <QWidget>
#include <memory>

namespace kestrel {

class DesignScaler;
class LoadingIndicator;
class Navigator;
class PreferenceStore;
class ToastHost;
class TvSettingPage;

// The application root: an empty box until the preference store is read, then the home screen
// (the player once a playlist was chosen, else the playlists page) with the toast host and the
// loading indicator over it. A playlist file given at start is opened on the playlists page first.
class MyApp : public QWidget {
  Q_OBJECT
 public:
  explicit MyApp(QWidget *parent = nullptr, const QString &playlistFile = {});
  ~MyApp() override;

  bool isLoaded() const { return m_isLoaded; }
  Navigator *navigator() const { return m_navigator; }
  // A playlist file handed over by a later start of the app: opened as one given at start is, on a
  // fresh playlists page that switches to it; what was on screen goes.
  void openPlaylistFileLater(const QString &file);

 Q_SIGNALS:
  void loaded();

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

 private:
  bool sendAsSpace(const QKeyEvent &select);
  void initApp();
  void build();
  void chooseLanguage();
  void openPlaylistFile(TvSettingPage *page);

  std::unique_ptr<DesignScaler> m_scaler;
  std::shared_ptr<PreferenceStore> m_store;
  bool m_isLoaded = false;
  bool m_playerIsHome = false;  // read from the store when it opens
  bool m_globalStarted = false;
  QString m_playlistFile;  // opened once the store is read
  Navigator *m_navigator = nullptr;
  ToastHost *m_toasts = nullptr;
  LoadingIndicator *m_loading = nullptr;
};

}  // namespace kestrel
