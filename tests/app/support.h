#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_picker.h"
#include "platform/url_launcher.h"
#include "platform/window_manager.h"

// Readable QStrings in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace kestrel::testing {

// The stored keys, written out: MD5 of each literal, as the store file holds them.
namespace stored {
inline const std::string kTvState = "37b99fd4ed2a7234b8a4793d8f99f2d8";       // cachedTvState
inline const std::string kMyLists = "a060448f2994e68e6c35e43edfe5bf7c";       // cachedMyChannelLists
inline const std::string kGroups = "a8b411b30133cac08ac8a34682618619";        // cachedChannelLists
inline const std::string kUrl = "a50a8c69b9b23006bc7c5b050f795f7f";           // cachedUrl
inline const std::string kContent = "33a006acbb740f60fee7f80b68beacfa";       // cachedContent
inline const std::string kNewContent = "78cb8268ac7d67c10dff47f89dcee239";    // cachedNewContent
inline const std::string kNewGroups = "f91b86a55fa37397fc148a7014957e79";     // cachedNewChannelLists
inline const std::string kMenuIndex = "4c5dac2f4390b01c8dfa2850b9a079b5";     // cachedPlayingMenuIndex
inline const std::string kChannelIndex = "cf9c6b63ac31d4acf9b146a64094a53c";  // cachedPlayingChannelIndex
}  // namespace stored

// Runs the event loop until `done` holds or `timeoutMs` passed; true when it held.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QTest::qWait(5);
  }
  return true;
}

// A window manager that records every call and answers from its own state.
class RecordingWindowManager : public WindowManager {
 public:
  RecordingWindowManager() { setInstance(this); }
  std::vector<QString> calls;
  bool fullScreen = false;
  bool maximized = false;

  void showWithStartOptions() override { record("showWithStartOptions"); }
  void bringToFront() override { record("bringToFront"); }
  bool isFullScreen() override { return record("isFullScreen"), fullScreen; }
  void setFullScreen(bool on) override {
    record(on ? "setFullScreen(true)" : "setFullScreen(false)");
    if (fullScreen == on) return;
    fullScreen = on;
    if (on)
      Q_EMIT enteredFullScreen();
    else
      Q_EMIT leftFullScreen();
  }
  void setTitleBarHidden() override { record("setTitleBarHidden"); }
  bool isMaximized() override { return record("isMaximized"), maximized; }
  void maximize() override { record("maximize"), maximized = true; }
  void unmaximize() override { record("unmaximize"), maximized = false; }
  void minimize() override { record("minimize"); }
  void setAlwaysOnTop(bool on) override { record(on ? "setAlwaysOnTop(true)" : "setAlwaysOnTop(false)"); }
  void close() override { record("close"); }
  void startDragging() override { record("startDragging"); }

 private:
  void record(const char *call) { calls.push_back(QString::fromLatin1(call)); }
};

// A file picker that answers with whatever path the test names next, or cancels.
class FakeFilePicker : public FilePicker {
 public:
  FakeFilePicker() { setInstance(this); }
  ~FakeFilePicker() override { setInstance(nullptr); }
  std::optional<QString> next;
  QString startFolder;
  QStringList extensions;
  int calls = 0;
  void pickFile(const QString &start, const QString &, const QStringList &exts,
                std::function<void(std::optional<QString>)> done) override {
    ++calls;
    startFolder = start;
    extensions = exts;
    done(next);
  }
};

// A URL launcher that records addresses and answers as told.
class RecordingUrlLauncher : public UrlLauncher {
 public:
  explicit RecordingUrlLauncher(bool succeeds) : m_succeeds(succeeds) { setInstance(this); }
  ~RecordingUrlLauncher() override { setInstance(nullptr); }
  bool launch(const QString &url) override {
    urls.push_back(url);
    return m_succeeds;
  }
  std::vector<QString> urls;

 private:
  bool m_succeeds;
};

}  // namespace kestrel::testing
