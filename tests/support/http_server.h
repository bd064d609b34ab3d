#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <functional>
#include <vector>

namespace kestrel::testing {

// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed answers per path, and a record of every
// request with its headers.
class HttpServer : public QTcpServer {
 public:
  struct Answer {
    Answer(int code = 200, QByteArray content = {}, QByteArray redirect = {})
        : status(code), body(std::move(content)), location(std::move(redirect)) {}
    int status;
    QByteArray body;
    QByteArray location;  // for redirects
    QByteArray contentType = "text/plain";
  };
  struct Request {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // lower-case names
  };

  HttpServer();
  quint16 port() const { return serverPort(); }
  QString url(const QString &path) const;

  void answer(const QByteArray &path, Answer answer) { m_answers[path] = std::move(answer); }
  // `count` redirects from /redirect/<n> down to /redirect/0, which answers `final`.
  void redirectChain(int count, Answer final);

  std::vector<Request> requests;

 private:
  void serve(QTcpSocket *socket);
  QMap<QByteArray, Answer> m_answers;
};

}  // namespace kestrel::testing
