#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_info.h"

namespace kestrel {

// How the service client reaches the maker's service, and the clock and machine it reports.
// Fixed by the build in production; tests install their own to talk to a local server. Never a
// user setting.
struct ServiceConfig {
  QUrl baseUrl;  // ends with "/"; endpoint paths are resolved against it
  // Trust for the service's certificate. The client verifies the peer whatever this says.
  QSslConfiguration tls;
  std::chrono::milliseconds connectTimeout{10000};  // until the TLS session is up
  std::chrono::milliseconds receiveTimeout{10000};  // of silence while waiting for the answer
  std::function<qint64()> nowMs;                    // milliseconds since the epoch
  std::function<std::unique_ptr<DeviceInfo>()> deviceInfo;
  // The device main-info text once the machine answered (it names the stored user record), and
  // the language of the answers ("zh-CN" or "en-US"); the root gives them from its own values.
  std::function<std::optional<std::string>()> deviceMainInfo = [] { return std::nullopt; };
  std::function<QString()> language = [] { return QStringLiteral("en-US"); };

  // "https://<service host>:9181/api/v1/", the system's trusted roots, 10 s time-outs, the system
  // clock and this platform's device information.
  static ServiceConfig production();
  // The root's device text and language, read by the production configuration at each call.
  static void setDeviceAndLanguage(std::function<std::optional<std::string>()> deviceMainInfo,
                                   std::function<QString()> language);

  // The configuration in force (UI thread only).
  static const ServiceConfig &current();
  static void install(ServiceConfig config);
  static void restoreProduction();
};

// The form fields of one call, in the order they are sent.
using FormFields = std::vector<std::pair<QString, QString>>;

// An HTTP client for one call to the service: base address, "accept-language" and time-outs.
class ServiceHttpClient : public QObject {
  Q_OBJECT
 public:
  using Answer = std::optional<QVariantMap>;

  ServiceHttpClient(const ServiceConfig &config, QString language, QObject *parent = nullptr);

  // Posts `fields` as a multipart form to the base address + `path`. `done` runs once, on this
  // thread: with the answer when the service sent a JSON object with a 2xx status, otherwise
  // (refused, time-out, TLS failure, other status, other body) with nothing.
  void postForm(const QString &path, const FormFields &fields, std::function<void(Answer)> done);

 private:
  QNetworkAccessManager m_manager;
  QUrl m_baseUrl;
  QSslConfiguration m_tls;
  QString m_language;
  std::chrono::milliseconds m_connectTimeout;
  std::chrono::milliseconds m_receiveTimeout;
};

// The one way to call the service. Holds no state: make one per call.
class Request {
 public:
  using Answer = ServiceHttpClient::Answer;
  using AnswerHandler = std::function<void(Answer)>;
  using ErrorHandler = std::function<void(const std::string &what)>;

  // A new client speaking `language` ("zh-CN" or "en-US").
  static std::unique_ptr<ServiceHttpClient> createClient(const QString &language);

  // Sends `params` (may be none) followed by "uid", "timestamp" and "sign" to `path`. `onAnswer`
  // gets the answer or nothing. A stored user record that cannot be read ends the call before
  // anything is sent and goes to `onError` instead. Exactly one of the two runs, on the UI thread.
  void postWithSession(const QString &path, std::optional<FormFields> params, AnswerHandler onAnswer,
                       ErrorHandler onError);
};

// Parses a service answer: a JSON object, with integers kept apart from other numbers (1 and 1.0
// differ). Nothing for anything else.
std::optional<QVariantMap> parseServiceAnswer(const QByteArray &body);

}  // namespace kestrel
