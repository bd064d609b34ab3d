/*
 * Makes a TLS identity for the tests with OpenSSL: a fresh P-256 key and a self-signed X.509 v3
 * certificate for the given name, valid from an hour ago to a day ahead. The certificate carries
 * CA and server-auth extensions, so a client can trust it directly as its own root. Both are
 * written as PEM into the folder and read back into QSslCertificate and QSslKey. Any OpenSSL step
 * that fails throws through `check`, and `Owned` frees every OpenSSL object on every path.
 */
#include "test_tls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <memory>
#include <stdexcept>

namespace kestrel::testing {
namespace {

// A unique_ptr whose deleter is a captureless lambda calling Free; a lambda in decltype needs
// C++20 and adds no storage.
template <typename T, void (*Free)(T *)>
using Owned = std::unique_ptr<T, decltype([](T *p) { Free(p); })>;

// Turns an OpenSSL status into an exception naming the step that failed.
void check(bool ok, const char *what) {
  if (!ok) throw std::runtime_error(std::string("certificate generation failed: ") + what);
}

// Parses the extension from OpenSSL's config notation using the context's issuer and subject;
// index -1 appends it.
void addExtension(X509 *certificate, X509V3_CTX *context, int nid, const std::string &value) {
  Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, context, nid, value.c_str()));
  check(extension != nullptr, "extension");
  check(X509_add_ext(certificate, extension.get(), -1) == 1, "add extension");
}

// A file that cannot be opened throws instead of yielding empty PEM.
QByteArray readAll(const QString &path) {
  QFile file(path);
  check(file.open(QIODevice::ReadOnly), "read back");
  return file.readAll();
}

}  // namespace

TestIdentity makeSelfSignedIdentity(const QString &folder, const std::string &name, const std::string &commonName,
                                    const std::string &subjectAltName) {
  Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key");
  Owned<X509, X509_free> certificate(X509_new());
  check(certificate != nullptr, "certificate");
  // Version value 2 means X.509 v3, which extensions require.
  X509_set_version(certificate.get(), 2);
  unsigned char serial[8];
  check(RAND_bytes(serial, sizeof serial) == 1, "serial");
  // Clearing the top bit keeps the 8-byte serial positive, since the encoded INTEGER is signed.
  serial[0] &= 0x7F;
  Owned<BIGNUM, BN_free> serialNumber(BN_bin2bn(serial, sizeof serial, nullptr));
  check(BN_to_ASN1_INTEGER(serialNumber.get(), X509_get_serialNumber(certificate.get())) != nullptr, "serial");
  // Starting an hour back tolerates clock skew; the 86400 seconds give one day of validity.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400);
  check(X509_set_pubkey(certificate.get(), key.get()) == 1, "public key");
  X509_NAME *subject = X509_get_subject_name(certificate.get());
  check(X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>(commonName.c_str()), -1, -1, 0) == 1,
        "subject");
  // Issuer equals subject: the certificate is self-signed.
  check(X509_set_issuer_name(certificate.get(), subject) == 1, "issuer");
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // Issuer and subject are the certificate itself, so the "hash" key identifier comes from its own
  // public key.
  X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
  // CA:TRUE and keyCertSign let the certificate serve as its own trust anchor when it is handed to
  // a client as a CA certificate.
  addExtension(certificate.get(), &context, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(certificate.get(), &context, NID_key_usage, "critical,digitalSignature,keyCertSign");
  addExtension(certificate.get(), &context, NID_ext_key_usage, "serverAuth");
  addExtension(certificate.get(), &context, NID_subject_key_identifier, "hash");
  addExtension(certificate.get(), &context, NID_subject_alt_name, subjectAltName);
  // Signing comes after every field and extension, because any later change would void the
  // signature.
  check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "sign");

  const QString keyPath = folder + QStringLiteral("/%1-key.pem").arg(QString::fromStdString(name));
  const QString certificatePath = folder + QStringLiteral("/%1-cert.pem").arg(QString::fromStdString(name));
  {
    // The inner scopes close and flush each file before readAll reads it back.
    Owned<BIO, BIO_free_all> out(BIO_new_file(keyPath.toLocal8Bit().constData(), "w"));
    // No cipher is given, so the key is written unencrypted and QSslKey loads it without a
    // passphrase.
    check(out && PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "write key");
  }
  {
    Owned<BIO, BIO_free_all> out(BIO_new_file(certificatePath.toLocal8Bit().constData(), "w"));
    check(out && PEM_write_bio_X509(out.get(), certificate.get()) == 1, "write certificate");
  }

  // QSsl::Ec matches the P-256 key generated above.
  TestIdentity identity{QSslCertificate(readAll(certificatePath), QSsl::Pem),
                        QSslKey(readAll(keyPath), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey)};
  // Both Qt types signal a parse failure by being null rather than by throwing.
  check(!identity.certificate.isNull(), "load certificate");
  check(!identity.key.isNull(), "load key");
  return identity;
}

}  // namespace kestrel::testing
