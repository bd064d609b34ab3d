#pragma once

#ifdef _WIN32
#include <gtest/gtest.h>

#include <QString>

namespace kestrel::test {

// Windows has no inotify: no open can be seen, and the cases that need it are skipped.
class FileOpenWatch {
 public:
  explicit FileOpenWatch(const QString &) {}
  bool isWatching() const { return false; }
  bool opened() { return false; }
};

}  // namespace kestrel::test

#define KESTREL_ASSERT_WATCHING(watch) \
  GTEST_SKIP() << "Windows has no inotify: whether the file was opened cannot be seen"
#else
#include <sys/inotify.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>

namespace kestrel::test {

// Tells whether anything opened a file since the watch began, by way of the kernel's inotify
// events, so even an open that was closed again at once is seen.
class FileOpenWatch {
 public:
  explicit FileOpenWatch(const QString &path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0) m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
  }
  ~FileOpenWatch() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileOpenWatch(const FileOpenWatch &) = delete;
  FileOpenWatch &operator=(const FileOpenWatch &) = delete;

  bool isWatching() const { return m_fd >= 0 && m_watch >= 0; }

  // True once any open of the file has been seen.
  bool opened() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        if (event->mask & IN_OPEN) m_opened = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return m_opened;
  }

 private:
  int m_fd;
  int m_watch = -1;
  bool m_opened = false;
};

}  // namespace kestrel::test

#define KESTREL_ASSERT_WATCHING(watch) ASSERT_TRUE((watch).isWatching())
#endif
