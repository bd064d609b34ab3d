/*
 * Serves canned HTTP answers from a QTcpServer on localhost. The setters fill a table of answers
 * keyed by path. onConnection parents each accepted socket to this object and parses its first
 * header block. answer then builds the reply from the table, the required-header rule and the
 * request method. Each connection gets at most one reply; later bytes on it are discarded. Endless
 * answers keep writing playlist lines as the socket drains.
 */
#include "stream_server.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

namespace kestrel::test {

QList<QByteArray> StreamServer::Request::values(const QByteArray &name) const {
  QList<QByteArray> found;
  for (const auto &[field, value] : headers)
    if (field.compare(name, Qt::CaseInsensitive) == 0) found.append(value);
  return found;
}

StreamServer::StreamServer() { connect(&m_server, &QTcpServer::newConnection, this, &StreamServer::onConnection); }

bool StreamServer::start() { return m_server.listen(QHostAddress::LocalHost, 0); }

QString StreamServer::url(const QString &path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void StreamServer::serveFile(const QString &path, const QString &file, const QByteArray &contentType) {
  // The file is read only when a request comes, so it may change after this call; if it cannot be
  // opened then, the reply is 500.
  m_answers.insert(path, Answer{Answer::File, file, {}, contentType, 200, {}, {}});
}

void StreamServer::serveBody(const QString &path, const QByteArray &body, const QByteArray &contentType, int status) {
  m_answers.insert(path, Answer{Answer::Body, {}, body, contentType, status, {}, {}});
}

void StreamServer::serveRedirect(const QString &path, const QString &location) {
  m_answers.insert(path, Answer{Answer::Body, {}, {}, "text/plain", 302, location.toUtf8(), {}});
}

void StreamServer::serveRedirectChain(int count, const QByteArray &body) {
  serveBody(QStringLiteral("/redirect/0"), body);
  // For count 2, /redirect/2 answers 302 to /redirect/1, which answers 302 to /redirect/0, which
  // answers `body` with 200.
  for (int n = 1; n <= count; ++n)
    serveRedirect(QStringLiteral("/redirect/%1").arg(n), QStringLiteral("/redirect/%1").arg(n - 1));
}

void StreamServer::serveDeflated(const QString &path, const QByteArray &body) {
  // qCompress gives a zlib stream after a 4-byte length of its own.
  m_answers.insert(path, Answer{Answer::Body, {}, qCompress(body, 9).mid(4), "text/plain", 200, {}, "deflate"});
}

int StreamServer::openConnections() const {
  int open = 0;
  // Only sockets parented by onConnection are found; disconnected ones are deleted later and stop
  // being children.
  for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
    // Asks the socket instead of waiting to be told: Winsock (and Wine's) may never report a reset
    // to a socket that is waiting to write, so a closed client would look connected for good.
    if (socket->state() == QAbstractSocket::ConnectedState) {
      // Flushing, or a read with zero timeout, makes the socket notice a closed peer now, so the
      // state checked below is current.
      if (socket->bytesToWrite() > 0)
        socket->flush();
      else
        socket->waitForReadyRead(0);
    }
    if (socket->state() == QAbstractSocket::ConnectedState) ++open;
  }
  return open;
}

// The request is still recorded; answer returns before writing, leaving the connection open until
// the client gives up.
void StreamServer::serveNothing(const QString &path) {
  m_answers.insert(path, Answer{Answer::Nothing, {}, {}, {}, 200, {}, {}});
}

void StreamServer::serveEndless(const QString &path) {
  m_answers.insert(path, Answer{Answer::Endless, {}, {}, {}, 200, {}, {}});
}

// The match is against the whole request target as sent, so a path that carries a query string
// does not match.
QList<StreamServer::Request> StreamServer::requestsFor(const QString &path) const {
  QList<Request> found;
  for (const Request &request : m_requests)
    if (request.path == path.toUtf8()) found.append(request);
  return found;
}

// Returns 0 when nothing can bind; once the probe closes, nothing listens on the port, so
// connections to it are refused.
quint16 StreamServer::refusedPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

void StreamServer::onConnection() {
  while (QTcpSocket *socket = m_server.nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
      // Only the first request on a connection is answered; anything sent after it is read and
      // dropped.
      if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
      }
      QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
      const qsizetype end = buffer.indexOf("\r\n\r\n");
      if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
      }
      // The mark is set before answering, because answer may return without writing
      // (serveNothing), and later reads must still be ignored.
      socket->setProperty("answered", true);
      const QList<QByteArray> lines = buffer.left(end).split('\n');
      Request request;
      const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
      request.method = requestLine.value(0);
      request.path = requestLine.value(1);
      for (qsizetype i = 1; i < lines.size(); ++i) {
        // The lines were split on newline only, so each CRLF's carriage return is removed here;
        // the request line relies on trimmed() instead.
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
      }
      m_requests.append(request);
      answer(socket, request);
    });
  }
}

void StreamServer::answer(QTcpSocket *socket, const Request &request) {
  const auto found = m_answers.constFind(QString::fromUtf8(request.path));
  QByteArray status = "200 OK";
  QByteArray contentType = "text/plain";
  QByteArray body;
  QByteArray extra;
  // With requireHeader set, the field must occur exactly once with exactly that value; a missing,
  // different or repeated field refuses the request.
  const bool refused =
      !m_required.first.isEmpty() && request.values(m_required.first) != QList<QByteArray>{m_required.second};
  // The header rule is checked first, so even unknown or never-answered paths get 403 when it
  // fails.
  if (refused) {
    status = "403 Forbidden";
    body = "forbidden\n";
  } else if (found == m_answers.constEnd()) {
    status = "404 Not Found";
    body = "not found\n";
  } else if (found->kind == Answer::Nothing) {
    return;
  } else if (found->kind == Answer::Endless) {
    // No Content-Length is sent, so the body ends only when the connection does.
    return sendEndless(socket);
  } else if (found->kind == Answer::Body) {
    status = QByteArray::number(found->status) + " Status";
    contentType = found->contentType;
    body = found->body;
    if (!found->location.isEmpty()) extra = "Location: " + found->location + "\r\n";
    if (!found->encoding.isEmpty()) extra += "Content-Encoding: " + found->encoding + "\r\n";
  } else {
    QFile file(found->file);
    if (!file.open(QIODevice::ReadOnly)) {
      status = "500 Internal Server Error";
    } else {
      contentType = found->contentType;
      body = file.readAll();
    }
  }
  // Only a Body answer set to status 204 leaves out Content-Type and Content-Length.
  const bool noContent =
      !refused && found != m_answers.constEnd() && found->kind == Answer::Body && found->status == 204;
  QByteArray head = "HTTP/1.1 " + status + "\r\n" + extra;
  if (!noContent)
    head += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  // HEAD gets the same head, including the body's length, but no body.
  if (request.method != "HEAD") socket->write(body);
  socket->disconnectFromHost();  // after what was written has been sent
}

void StreamServer::sendEndless(QTcpSocket *socket) {
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
  // One line of a playlist after another, topped up whenever the socket has sent what it held.
  static const QByteArray piece = QByteArray("Channel,http://127.0.0.1/endless.ts\n").repeated(8192);
  // Each piece is 36 bytes × 8192 = 294,912 bytes. The loop writes whole pieces while fewer than 4
  // × 294,912 = 1,179,648 bytes wait to be sent, and stops once the socket is no longer connected.
  auto topUp = [this, socket] {
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * piece.size()) {
      socket->write(piece);
      // This counts bytes handed to the socket, not bytes the client has received.
      m_endlessBytes += piece.size();
    }
  };
  connect(socket, &QTcpSocket::bytesWritten, this, topUp);
  // The first call fills the queue; after that, each bytesWritten signal tops it up.
  topUp();
}

}  // namespace kestrel::test
