#pragma once

#include <QByteArray>
#include <QSslServer>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_tls.h"

namespace kestrel::testing {

// The service's own view of the shared cipher: OpenSSL EVP with the build's key and IV, written
// apart from the app's cipher as the real service is.
std::optional<std::string> serviceDecipher(const QString &base64);
QString serviceEncipher(const std::string &text);

// One request as the service read it off the wire.
struct RecordedRequest {
  QByteArray method;
  QByteArray target;                         // e.g. "/api/v1/kestrel/check_update"
  std::map<QByteArray, QByteArray> headers;  // names in lower case
  std::vector<std::pair<QString, QString>> fields;
  bool wellFormed = false;  // a complete multipart form with a name for every part

  std::vector<QString> fieldNames() const;
  std::optional<QString> field(const QString &name) const;
  QByteArray header(const QByteArray &lowerName) const;
  // What "sign" and "device" decipher to, as the service checks them.
  std::optional<std::string> sign() const;
  std::optional<std::string> device() const;
};

struct ServiceReply {
  int status = 200;
  QByteArray body;
};

// A stand-in for the maker's service: HTTPS on 127.0.0.1 at a free port with the given identity.
// Records every request and answers with `respond`; an empty answer keeps the connection open
// without ever answering.
class FakeService : public QObject {
 public:
  explicit FakeService(const TestIdentity &identity);
  ~FakeService() override;

  QUrl baseUrl() const;  // https://127.0.0.1:<port>/api/v1/
  quint16 port() const { return m_server.serverPort(); }

  std::function<std::optional<ServiceReply>(const RecordedRequest &)> respond;
  std::vector<RecordedRequest> requests;

 private:
  void serve(QTcpSocket *socket);
  QSslServer m_server;
};

// Accepts TCP connections and never says a word: the TLS session never comes up.
class MuteServer {
 public:
  MuteServer();
  QUrl baseUrl() const;

 private:
  QTcpServer m_server;
};

// The base address of a port on which nothing listens.
QUrl refusedBaseUrl();

}  // namespace kestrel::testing
