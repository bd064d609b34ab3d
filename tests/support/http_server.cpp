/*
 * Answers one request per connection. The constructor listens on a free localhost port, and each
 * accepted socket's readyRead calls serve. serve gathers bytes until the blank line that ends the
 * header, records the request, writes the answer set for its path, and then closes.
 */
#include "http_server.h"

#include <QTcpSocket>

namespace kestrel::testing {

HttpServer::HttpServer() {
  // Port 0 lets the system choose a free port, which port() reads back afterwards.
  listen(QHostAddress::LocalHost, 0);
  connect(this, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket *socket = nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QString HttpServer::url(const QString &path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpServer::redirectChain(int count, Answer final) {
  answer("/redirect/0", std::move(final));
  for (int n = 1; n <= count; ++n)
    answer("/redirect/" + QByteArray::number(n), {302, {}, "/redirect/" + QByteArray::number(n - 1)});
}

void HttpServer::serve(QTcpSocket *socket) {
  // A header that arrives over several reads waits in a dynamic property on the socket until its
  // blank line comes.
  QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) {
    socket->setProperty("buffer", buffer);
    return;
  }
  // Whatever followed the header stays buffered; the lines are split on newline only, and
  // trimmed() drops each carriage return.
  socket->setProperty("buffer", buffer.mid(end + 4));
  const QList<QByteArray> lines = buffer.left(end).split('\n');
  Request request;
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.path = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  requests.push_back(request);

  // A path with no answer set gets 404 with the body "not found".
  const Answer answer = m_answers.value(request.path, Answer{404, "not found"});
  QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
  if (!answer.location.isEmpty()) reply += "Location: " + answer.location + "\r\n";
  // A 204 reply carries no Content-Type, no Content-Length and no body.
  if (answer.status != 204) {
    reply += "Content-Type: " + answer.contentType + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
             "\r\n";
  }
  reply += "Connection: close\r\n\r\n";
  if (answer.status != 204) reply += answer.body;
  socket->write(reply);
  // Each reply closes its connection, so a client needs a new connection for every request.
  socket->disconnectFromHost();
}

}  // namespace kestrel::testing
