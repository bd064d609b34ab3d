#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <string>

namespace kestrel::testing {

// A key and a self-signed certificate made at test time, written as PEM files into `folder` and
// read back the way a server would load them.
struct TestIdentity {
  QSslCertificate certificate;
  QSslKey key;
};

// `subjectAltName` in OpenSSL's notation, e.g. "IP:127.0.0.1" or "DNS:localhost".
TestIdentity makeSelfSignedIdentity(const QString &folder, const std::string &name, const std::string &commonName,
                                    const std::string &subjectAltName);

}  // namespace kestrel::testing
