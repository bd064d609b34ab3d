#include "fake_service.h"

#include <kestrel/build_settings.h>
#include <openssl/evp.h>

#include <QSslSocket>
#include <memory>
#include <stdexcept>

namespace kestrel::testing {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> runCipher(bool encrypt, const QByteArray &input) {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const auto *key = reinterpret_cast<const unsigned char *>(settings::kAesKey.data());
  const auto *iv = reinterpret_cast<const unsigned char *>(settings::kAesIv.data());
  // One function serves both directions; the last argument of EVP_CipherInit_ex chooses encryption
  // (1) or decryption (0).
  if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // One extra block of 16 bytes leaves room for the padding that encryption adds.
  std::string out(static_cast<size_t>(input.size()) + 16, '\0');
  int written = 0;
  int last = 0;
  auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
  // Decryption fails in EVP_CipherFinal_ex when the padding is wrong, for example after a wrong
  // key or corrupted input, and the result is then nullopt.
  if (EVP_CipherUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char *>(input.constData()),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), outBytes + written, &last) != 1)
    return std::nullopt;
  // Shrinks the buffer to the bytes actually produced, which for decryption is less than the
  // input.
  out.resize(static_cast<size_t>(written + last));
  return out;
}

QByteArray statusLine(int status) {
  switch (status) {
    case 200:
      return "HTTP/1.1 200 OK";
    case 302:
      return "HTTP/1.1 302 Found";
    case 500:
      return "HTTP/1.1 500 Internal Server Error";
    default:
      return "HTTP/1.1 " + QByteArray::number(status) + " Status";
  }
}

// Parses a multipart/form-data body; false when it is not one.
bool parseForm(const QByteArray &contentType, const QByteArray &body, std::vector<std::pair<QString, QString>> &out) {
  const qsizetype at = contentType.indexOf("boundary=");
  if (!contentType.startsWith("multipart/form-data") || at < 0) return false;
  // For a header ending "boundary=abc" the delimiter becomes "--abc"; a quoted boundary loses its
  // quotes first.
  QByteArray boundary = contentType.mid(at + 9).trimmed();
  if (boundary.startsWith('"') && boundary.endsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  if (!body.startsWith(delimiter)) return false;
  qsizetype pos = delimiter.size();
  while (true) {
    // After a delimiter, "--" marks the end of the form, and only whitespace may follow it.
    if (body.mid(pos, 2) == "--") return body.mid(pos + 2).trimmed().isEmpty();
    if (body.mid(pos, 2) != "\r\n") return false;
    pos += 2;
    const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
    if (headersEnd < 0) return false;
    std::optional<QString> name;
    // Header lines are split on '\n' and then trimmed, which also drops the '\r'. If several
    // Content-Disposition lines appear, the last one wins.
    for (const QByteArray &line : body.mid(pos, headersEnd - pos).split('\n')) {
      const QByteArray header = line.trimmed();
      if (!header.toLower().startsWith("content-disposition:")) continue;
      const qsizetype nameAt = header.indexOf("name=\"");
      if (nameAt < 0) return false;
      const qsizetype nameEnd = header.indexOf('"', nameAt + 6);
      if (nameEnd < 0) return false;
      name = QString::fromUtf8(header.mid(nameAt + 6, nameEnd - nameAt - 6));
    }
    // A part without a name makes the whole form malformed.
    if (!name) return false;
    const qsizetype contentStart = headersEnd + 4;
    // A part's value ends just before the CRLF that comes ahead of the next delimiter, so values
    // may themselves contain line breaks.
    const qsizetype next = body.indexOf("\r\n" + delimiter, contentStart);
    if (next < 0) return false;
    out.emplace_back(*name, QString::fromUtf8(body.mid(contentStart, next - contentStart)));
    // Steps past that CRLF and the delimiter, to where "--" or the next part's CRLF must follow.
    pos = next + 2 + delimiter.size();
  }
}

}  // namespace

std::optional<std::string> serviceDecipher(const QString &base64) {
  // Any character outside base64 fails the decode, where a lenient decode would skip it.
  const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return runCipher(false, *decoded);
}

QString serviceEncipher(const std::string &text) {
  const std::optional<std::string> cipher = runCipher(true, QByteArray::fromStdString(text));
  if (!cipher) throw std::runtime_error("encipher failed");
  return QString::fromLatin1(QByteArray::fromStdString(*cipher).toBase64());
}

std::vector<QString> RecordedRequest::fieldNames() const {
  std::vector<QString> names;
  for (const auto &[name, value] : fields) names.push_back(name);
  return names;
}

std::optional<QString> RecordedRequest::field(const QString &name) const {
  // When a name repeats, its first value is returned.
  for (const auto &[key, value] : fields)
    if (key == name) return value;
  return std::nullopt;
}

// Header names are stored lowercased, so callers must pass the name in lowercase.
QByteArray RecordedRequest::header(const QByteArray &lowerName) const {
  const auto it = headers.find(lowerName);
  return it == headers.end() ? QByteArray() : it->second;
}

// Returns nullopt both when the field is absent and when it does not decipher.
std::optional<std::string> RecordedRequest::sign() const {
  const std::optional<QString> value = field(QStringLiteral("sign"));
  return value ? serviceDecipher(*value) : std::nullopt;
}

std::optional<std::string> RecordedRequest::device() const {
  const std::optional<QString> value = field(QStringLiteral("device"));
  return value ? serviceDecipher(*value) : std::nullopt;
}

FakeService::FakeService(const TestIdentity &identity) {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(identity.certificate);
  tls.setPrivateKey(identity.key);
  // VerifyNone means no client certificate is asked for or checked.
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  m_server.setSslConfiguration(tls);
  // Until a test sets respond, every request is answered with a plain success.
  respond = [](const RecordedRequest &) { return ServiceReply{200, R"({"succeed":1})"}; };
  connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) serve(socket);
  });
  // Port 0 lets the system pick a free port, which baseUrl then reports.
  if (!m_server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("the test service cannot listen");
}

FakeService::~FakeService() = default;

QUrl FakeService::baseUrl() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1/").arg(port())); }

void FakeService::serve(QTcpSocket *socket) {
  // The buffer is shared with the readyRead handler, so bytes pile up across several reads of the
  // same connection.
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
    buffer->append(socket->readAll());
    const qsizetype headersEnd = buffer->indexOf("\r\n\r\n");
    // The request is parsed only once the blank line ending the headers has arrived.
    if (headersEnd < 0) return;
    RecordedRequest request;
    const QList<QByteArray> lines = buffer->left(headersEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    bool lengthOk = false;  // without a length the form counts as malformed and its body as empty
    const qsizetype length = request.header("content-length").toLongLong(&lengthOk);
    // For example, with the headers ending at offset 100 and a length of 50, parsing waits until
    // 154 bytes are buffered.
    if (buffer->size() < headersEnd + 4 + length) return;  // the body is still coming
    const QByteArray body = buffer->mid(headersEnd + 4, length);
    // Clearing the buffer keeps a later readyRead on this socket from recording the same request
    // twice.
    buffer->clear();
    request.wellFormed = lengthOk && parseForm(request.header("content-type"), body, request.fields);
    // The request is recorded before respond runs, so tests can see it even when no reply is sent.
    requests.push_back(request);
    const std::optional<ServiceReply> reply = respond(request);
    if (!reply) return;  // keep the client waiting
    socket->write(statusLine(reply->status) + "\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(reply->body.size()) + "\r\nConnection: close\r\n\r\n" + reply->body);
    // The reply announces Connection: close and then disconnects, so each connection carries
    // exactly one exchange.
    socket->disconnectFromHost();
  });
}

MuteServer::MuteServer() {
  // The constructor only listens on a free local port; nothing here reads from or answers the
  // connections.
  if (!m_server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("the mute server cannot listen");
}

QUrl MuteServer::baseUrl() const {
  return QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1/").arg(m_server.serverPort()));
}

QUrl refusedBaseUrl() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free port");
  const quint16 port = probe.serverPort();
  // The port is closed again, so connections to it are refused unless another process takes it in
  // the meantime.
  probe.close();
  return QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1/").arg(port));
}

}  // namespace kestrel::testing
