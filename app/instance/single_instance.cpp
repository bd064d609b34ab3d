#include "instance/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include "platform/instance_channel.h"

namespace kestrel {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 5000;
constexpr qint64 kMaxMessageBytes = 64 * 1024;  // a path, however deep
constexpr char kTaken = '1';                    // the running process's answer

}  // namespace

SingleInstance::SingleInstance(const QString &profileFolder, QObject *parent)
    : QObject(parent),
      m_name(instanceChannelName(QString::fromLatin1(
          QCryptographicHash::hash(QDir::cleanPath(profileFolder).toUtf8(), QCryptographicHash::Sha256)
              .toHex()
              .left(24)))) {
  connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

bool SingleInstance::handOver(const QString &playlistFile) {
  QLocalSocket socket;
  socket.connectToServer(m_name);
  if (!socket.waitForConnected(kConnectMs)) return false;
  m_foundRunning = true;
  // Absolute: the running process has a working folder of its own.
  const QString file = playlistFile.isEmpty() ? QString() : QFileInfo(playlistFile).absoluteFilePath();
  socket.write(file.toUtf8() + '\n');
  if (!socket.waitForBytesWritten(kAnswerMs)) return false;
  // The answer says the running process took it; without one (it is closing), this one starts.
  return socket.waitForReadyRead(kAnswerMs) && socket.read(1) == QByteArray(1, kTaken);
}

bool SingleInstance::listen() {
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  if (m_server.listen(m_name)) return true;
  if (m_server.serverError() != QAbstractSocket::AddressInUseError || m_foundRunning) return false;
  // Nobody was there a moment ago: what is left is a crashed process's channel.
  QLocalServer::removeServer(m_name);
  return m_server.listen(m_name);
}

void SingleInstance::onConnection() {
  while (QLocalSocket *socket = m_server.nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (socket->property("answered").toBool()) return;
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxMessageBytes) socket->abort();
        return;
      }
      socket->setProperty("answered", true);
      const QString file = QString::fromUtf8(socket->readLine(kMaxMessageBytes)).chopped(1);
      socket->write(QByteArray(1, kTaken));
      socket->disconnectFromServer();
      Q_EMIT requested(file);
    });
  }
}

}  // namespace kestrel
