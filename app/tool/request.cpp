/*
 * Talks to the service over HTTPS. ServiceConfig supplies the address, trust, time-outs, clock and
 * device hooks. ServiceHttpClient posts one multipart form and hands back the parsed answer.
 * Request::postWithSession opens the preferences, takes the uid from the stored user record,
 * appends uid, timestamp and sign, and posts through a client that deletes itself once the answer
 * arrives. current() gives an installed configuration if any, otherwise a production one built
 * once. Its hooks read rootValues at each call, so setDeviceAndLanguage may run after it is built.
 */
#include "tool/request.h"

#include <kestrel/build_settings.h>

#include <QDateTime>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>
#include <limits>
#include <nlohmann/json.hpp>

#include "models/user.h"
#include "preferences/shared_preferences.h"
#include "store/pref_keys.h"
#include "tool/cipher.h"
#include "tool/qt_text.h"

namespace kestrel {
namespace {

// The service's answers are a few hundred bytes; anything far beyond is not one of them.
constexpr qint64 kMaxAnswerBytes = 1 << 20;
// The parse callback throws past this nesting, before toVariant recurses.
constexpr int kMaxAnswerDepth = 64;

// What the root gives for every production configuration.
struct RootValues {
  // Empty until setDeviceAndLanguage. The production hooks test them and fall back to nothing or
  // "en-US".
  std::function<std::optional<std::string>()> deviceMainInfo;
  std::function<QString()> language;
};
RootValues &rootValues() {
  static RootValues values;
  return values;
}

// Engaged by install, cleared by restoreProduction. current() prefers it.
std::optional<ServiceConfig> &installedConfig() {
  static std::optional<ServiceConfig> config;
  return config;
}

QVariant toVariant(const nlohmann::json &value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
      // A QVariant holding nullptr, so JSON null differs from the invalid QVariant of the default
      // case.
      return QVariant::fromValue(nullptr);
    case Type::boolean:
      return QVariant(value.get<bool>());
    case Type::number_integer:
      return QVariant(static_cast<qlonglong>(value.get<long long>()));
    case Type::number_unsigned: {
      const auto number = value.get<unsigned long long>();
      // nlohmann stores non-negative integers as unsigned, so 42 becomes qlonglong just as -42
      // does. Only values above 9223372036854775807 stay qulonglong.
      if (number <= static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return QVariant(static_cast<qlonglong>(number));
      return QVariant(static_cast<qulonglong>(number));
    }
    case Type::number_float:
      return QVariant(value.get<double>());
    case Type::string:
      return QVariant(qs(value.get_ref<const std::string &>()));
    case Type::array: {
      QVariantList list;
      for (const nlohmann::json &element : value) list.append(toVariant(element));
      return list;
    }
    case Type::object: {
      QVariantMap map;
      for (auto it = value.begin(); it != value.end(); ++it) map.insert(qs(it.key()), toVariant(it.value()));
      return map;
    }
    default:
      return QVariant();
  }
}

}  // namespace

ServiceConfig ServiceConfig::production() {
  ServiceConfig config;
  config.baseUrl = QUrl(QStringLiteral("https://%1:9181/api/v1/").arg(qs(settings::kServiceHost)));
  config.tls = QSslConfiguration::defaultConfiguration();
  config.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  config.deviceInfo = [] { return createDeviceInfo(); };
  // Asked at each call: the device text arrives after start-up.
  config.deviceMainInfo = [] {
    return rootValues().deviceMainInfo ? rootValues().deviceMainInfo() : std::optional<std::string>();
  };
  config.language = [] { return rootValues().language ? rootValues().language() : QStringLiteral("en-US"); };
  return config;
}

void ServiceConfig::setDeviceAndLanguage(std::function<std::optional<std::string>()> deviceMainInfo,
                                         std::function<QString()> language) {
  rootValues() = {std::move(deviceMainInfo), std::move(language)};
}

const ServiceConfig &ServiceConfig::current() {
  const std::optional<ServiceConfig> &installed = installedConfig();
  if (installed) return *installed;
  // Built on first use only. A later install still takes precedence until restoreProduction.
  static const ServiceConfig production = ServiceConfig::production();
  return production;
}

void ServiceConfig::install(ServiceConfig config) { installedConfig() = std::move(config); }

void ServiceConfig::restoreProduction() { installedConfig().reset(); }

std::optional<QVariantMap> parseServiceAnswer(const QByteArray &body) {
  try {
    // The depth limit keeps the conversion below from recursing without bound.
    const nlohmann::json::parser_callback_t limitDepth = [](int depth, nlohmann::json::parse_event_t,
                                                            nlohmann::json &) {
      // The throw ends the parse and lands in the catch below as nothing.
      if (depth > kMaxAnswerDepth) throw std::length_error("answer nested too deeply");
      return true;
    };
    const nlohmann::json answer = nlohmann::json::parse(body.begin(), body.end(), limitDepth);
    if (!answer.is_object()) return std::nullopt;
    return toVariant(answer).toMap();
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

ServiceHttpClient::ServiceHttpClient(const ServiceConfig &config, QString language, QObject *parent)
    : QObject(parent),
      m_baseUrl(config.baseUrl),
      m_tls(config.tls),
      m_language(std::move(language)),
      m_connectTimeout(config.connectTimeout),
      m_receiveTimeout(config.receiveTimeout) {
  // Whatever configuration was given, the service must prove who it is.
  m_tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // The finished handler deletes each reply itself.
  m_manager.setAutoDeleteReplies(false);
}

void ServiceHttpClient::postForm(const QString &path, const FormFields &fields, std::function<void(Answer)> done) {
  auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const auto &[name, value] : fields) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    form->append(part);
  }

  // A relative path such as "kestrel/user_register" is appended after ".../api/v1/". A path with a
  // leading "/" would replace "api/v1/".
  QNetworkRequest request(m_baseUrl.resolved(QUrl(path)));
  request.setRawHeader("accept-language", m_language.toUtf8());
  request.setSslConfiguration(m_tls);
  // A redirect is an answer outside 2xx, not something to follow with the form.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

  QNetworkReply *reply = m_manager.post(request, form);
  // The form must outlive the sending. As the reply's child it is deleted with it.
  form->setParent(reply);

  // One timer for both limits: the connect time-out until the TLS session is up, then the
  // receive time-out, restarted by every sign of life from the service.
  auto *timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->start(m_connectTimeout);
  // start() on a running timer restarts it, so each signal below pushes the deadline back.
  const auto receiving = [timer, timeout = m_receiveTimeout] { timer->start(timeout); };
  connect(reply, &QNetworkReply::encrypted, timer, receiving);
  connect(reply, &QNetworkReply::requestSent, timer, receiving);
  connect(reply, &QNetworkReply::metaDataChanged, timer, receiving);
  connect(reply, &QNetworkReply::downloadProgress, timer, [reply, receiving](qint64 received, qint64) {
    // Aborting, here or on time-out, ends the reply with an error, so done gets nothing.
    if (received > kMaxAnswerBytes) return reply->abort();
    receiving();
  });
  connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);

  connect(reply, &QNetworkReply::finished, this, [reply, timer, done = std::move(done)] {
    timer->stop();
    timer->deleteLater();
    reply->deleteLater();
    // Without an HTTP answer the attribute is absent and toInt gives 0, which fails the 2xx test.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // deleteLater lets the reply still be read within this handler.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) return done(std::nullopt);
    done(parseServiceAnswer(reply->readAll()));
  });
}

std::unique_ptr<ServiceHttpClient> Request::createClient(const QString &language) {
  return std::make_unique<ServiceHttpClient>(ServiceConfig::current(), language);
}

void Request::postWithSession(const QString &path, std::optional<FormFields> params, AnswerHandler onAnswer,
                              ErrorHandler onError) {
  openSharedPreferences([path, params = std::move(params), onAnswer = std::move(onAnswer),
                         onError = std::move(onError)](std::shared_ptr<PreferenceStore> store) mutable {
    const ServiceConfig &config = ServiceConfig::current();
    // The language is read from the configuration at each call.
    std::unique_ptr<ServiceHttpClient> client = createClient(config.language());
    FormFields form = params ? std::move(*params) : FormFields();

    // Without the device text there is no key to find the record under.
    std::string uid;
    // With no device text or no stored record, uid stays empty and the call still goes out.
    if (const std::optional<std::string> mainInfo = config.deviceMainInfo()) {
      const std::optional<std::string> record = store->getString(pref_keys::userKey(*mainInfo));
      if (record && !record->empty()) {
        try {
          uid = userFromCipherText(*record).id.value_or(std::string());
        } catch (const std::exception &) {
          // The message could quote the deciphered record; keep it out of the error.
          return onError("the stored user record cannot be read");
        }
      }
    }
    // The first ten digits of the millisecond clock: 1234567890123 gives "1234567890", whole
    // seconds while the value has thirteen digits.
    const std::string timestamp = std::to_string(ServiceConfig::current().nowMs()).substr(0, 10);
    // Uses the same uid and timestamp texts as the fields below.
    const std::string sign = aesEncode(std::string(settings::kSignPrefix) + uid + timestamp);
    form.emplace_back(QStringLiteral("uid"), qs(uid));
    form.emplace_back(QStringLiteral("timestamp"), qs(timestamp));
    form.emplace_back(QStringLiteral("sign"), qs(sign));

    // The client must outlive this scope. Ownership passes to the answer callback, which schedules
    // its deletion. On the onError return above, the unique_ptr still deletes it.
    ServiceHttpClient *call = client.release();
    call->postForm(path, form, [call, onAnswer = std::move(onAnswer)](Answer answer) {
      call->deleteLater();  // the client ends with the call
      onAnswer(std::move(answer));
    });
  });
}

}  // namespace kestrel
