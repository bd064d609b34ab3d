#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/file_picker.h"
#include "platform/url_launcher.h"
#include "platform/window_manager.h"

// Readable QStrings in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace kestrel::testing {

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
