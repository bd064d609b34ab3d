#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace kestrel {

// One Kestrel per profile. The first process of a profile listens on a local channel named after
// the profile's folder (private to the user: a socket in the runtime folder, a named pipe with the
// user's access only); a second one hands its playlist file to it, or just asks it to come to the
// front, and ends. A channel left behind by a process that crashed is taken over.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // `profileFolder` names the channel: the folder the store lives in.
  explicit SingleInstance(const QString &profileFolder, QObject *parent = nullptr);

  // The second process: hands `playlistFile` ("" for none) to the running one. True when one
  // runs and took it; false when this is the first process.
  bool handOver(const QString &playlistFile);
  // The first process: listens for later ones. False when the channel cannot be made, or when a
  // running process was found that did not answer (busy, or closing): its channel is left to it,
  // and this one runs alone.
  bool listen();

 Q_SIGNALS:
  // A later process asked for this one: with its playlist file, or "" to come to the front.
  void requested(const QString &playlistFile);

 private:
  void onConnection();

  QString m_name;
  QLocalServer m_server;
  bool m_foundRunning = false;
};

}  // namespace kestrel
