#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <utility>

namespace kestrel::test {

// A small HTTP/1.1 server on 127.0.0.1 for tests. It runs on the test's event loop, records every
// request's header fields, and answers each path as it was told to: a file, a fixed body with a
// status, a redirect, no answer at all, or (any other path) 404.
class StreamServer : public QObject {
  Q_OBJECT

 public:
  struct Request {
    QByteArray method;
    QByteArray path;
    QList<std::pair<QByteArray, QByteArray>> headers;  // as received, in order

    // Values of every field called `name` (compared without case).
    QList<QByteArray> values(const QByteArray &name) const;
  };

  StreamServer();

  // Listens on a free port; false when that fails.
  bool start();
  quint16 port() const { return m_server.serverPort(); }
  // "http://127.0.0.1:<port><path>"
  QString url(const QString &path) const;

  void serveFile(const QString &path, const QString &file, const QByteArray &contentType);
  void serveBody(const QString &path, const QByteArray &body, const QByteArray &contentType = "text/plain",
                 int status = 200);
  // Redirects `path` to `location` with 302.
  void serveRedirect(const QString &path, const QString &location);
  // /redirect/<count> redirects step by step down to /redirect/0, which answers `body`.
  void serveRedirectChain(int count, const QByteArray &body);
  // Answers 200 with `body` sent compressed ("Content-Encoding: deflate").
  void serveDeflated(const QString &path, const QByteArray &body);
  // Reads the request and never answers.
  void serveNothing(const QString &path);
  // Answers 200 with a body that never ends (no length given), until the client goes away.
  void serveEndless(const QString &path);
  // Body bytes written for endless answers so far.
  qint64 endlessBytesSent() const { return m_endlessBytes; }

  // From now on every request without the field `name` holding `value` (once) is answered 403, as
  // servers that let only their own players in do.
  void requireHeader(const QByteArray &name, const QByteArray &value) { m_required = {name, value}; }

  QList<Request> requests() const { return m_requests; }
  // Connections that the client has not closed yet.
  int openConnections() const;
  QList<Request> requestsFor(const QString &path) const;

  // A port on 127.0.0.1 where nothing listens: connections to it are refused.
  static quint16 refusedPort();

 private:
  struct Answer {
    enum Kind { File, Body, Nothing, Endless } kind;
    QString file;
    QByteArray body;
    QByteArray contentType;
    int status = 200;
    QByteArray location;
    QByteArray encoding;
  };

  void onConnection();
  void answer(class QTcpSocket *socket, const Request &request);
  void sendEndless(class QTcpSocket *socket);

  QTcpServer m_server;
  std::pair<QByteArray, QByteArray> m_required;
  QHash<QString, Answer> m_answers;
  QList<Request> m_requests;
  qint64 m_endlessBytes = 0;
};

}  // namespace kestrel::test
