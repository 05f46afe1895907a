/*
 * Builds X.509 certificates in memory with OpenSSL: the constructor makes a self-signed authority,
 * and its key then signs the server identities handed out by issue. Both take the same path:
 * makeCertificate fills in the fields, addExtension appends the extensions, sign closes the
 * certificate and toPem turns it into text. The order matters, since the signature covers what was
 * set before it. The authority's key and certificate are stored only after these steps have
 * succeeded, and isReady, writeCertificate and issue rely on that state.
 */
#include "httpserver/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <fstream>

namespace sim
{
namespace
{
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// In seconds, the unit X509_gmtime_adj takes; 365 * day is 31,536,000, which still fits a 32-bit
// long.
constexpr long hour = 3600;
constexpr long day = 24 * hour;

Key makeKey()
{
    return Key(EVP_EC_gen("P-256"));
}

// Serial numbers only have to differ between the certificates of one authority.
long nextSerial()
{
    // Shared by all authorities in the process and atomic, so simultaneous issue calls still draw
    // different numbers.
    static std::atomic<long> serial{1};
    return serial++;
}

// Needs the public key set beforehand: "hash" is computed from the certificate's own key, while
// "keyid:always" copies the identifier found in the issuer. That is why the context carries both
// certificates. False when OpenSSL rejects the value.
bool addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not it was added.
    X509_EXTENSION_free(extension);
    return added;
}

// Offsets from the moment of creation; negative ones lie in the past, as -3600 for an hour ago.
struct Validity
{
    long notBefore; // seconds from now
    long notAfter;
};

// A certificate for the key with the common name, valid within the given span; issued by
// the issuer (itself when null), whose key signs it.
Certificate makeCertificate(EVP_PKEY* key, const std::string& commonName, Validity validity, X509* issuer,
                            EVP_PKEY* issuerKey)
{
    Certificate certificate(X509_new());
    if (certificate == nullptr)
        return nullptr;
    X509* c = certificate.get();
    X509_NAME* subject = X509_get_subject_name(c);
    // Version counts from zero, so 2 means X.509 v3, which extensions require. The subject is
    // edited in place inside the certificate, and the issuer name comes last because a self-issued
    // certificate copies the finished subject. The chain stops at the first failure, and the
    // certificate is then freed.
    const bool ok =
        X509_set_version(c, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(c), nextSerial()) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(c), validity.notBefore) != nullptr &&
        X509_gmtime_adj(X509_getm_notAfter(c), validity.notAfter) != nullptr && X509_set_pubkey(c, key) == 1 &&
        X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Stand-in servers"), -1, -1, 0) == 1 &&
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1 &&
        X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer) : subject) == 1;
    return ok ? std::move(certificate) : nullptr;
}

// X509_sign returns the signature's length, 0 on failure. Call it after the last addExtension: a
// later change would invalidate the signature.
bool sign(X509* certificate, EVP_PKEY* key)
{
    return X509_sign(certificate, key, EVP_sha256()) > 0;
}

std::string toPem(X509* certificate)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (bio == nullptr || PEM_write_bio_X509(bio.get(), certificate) != 1)
        return {};
    // The bytes belong to the BIO, so they are copied into the string before it is freed.
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return size > 0 ? std::string(data, (size_t) size) : std::string();
}

std::string toPem(EVP_PKEY* key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    // Without a cipher the key is written unencrypted, so it can be loaded without a passphrase.
    if (bio == nullptr || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return size > 0 ? std::string(data, (size_t) size) : std::string();
}
} // namespace

struct TestCertificateAuthority::Impl
{
    Key key;
    Certificate certificate;
    std::string pem;
};

TestCertificateAuthority::TestCertificateAuthority() : impl(std::make_unique<Impl>())
{
    auto key = makeKey();
    if (key == nullptr)
    {
        // OpenSSL queues errors per thread; one left here could be mistaken for the failure of a
        // later TLS call on the same thread.
        ERR_clear_error();
        return;
    }
    auto certificate = makeCertificate(key.get(), "Stand-in test authority", {-hour, 365 * day}, nullptr, nullptr);
    // The subject key identifier must be present here: issue asks for "keyid:always", which fails
    // when the issuer has none.
    if (certificate == nullptr ||
        !addExtension(certificate.get(), certificate.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !addExtension(certificate.get(), certificate.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !addExtension(certificate.get(), certificate.get(), NID_subject_key_identifier, "hash") ||
        !sign(certificate.get(), key.get()))
    {
        ERR_clear_error();
        return;
    }
    impl->pem = toPem(certificate.get());
    if (impl->pem.empty())
        return;
    // Stored last, after the PEM proved non-empty, so a non-null certificate implies that the key
    // and the text exist too.
    impl->key = std::move(key);
    impl->certificate = std::move(certificate);
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

bool TestCertificateAuthority::isReady() const
{
    return impl->certificate != nullptr;
}

std::string TestCertificateAuthority::certificatePem() const
{
    return impl->pem;
}

bool TestCertificateAuthority::writeCertificate(const std::string& path) const
{
    if (!isReady())
        return false;
    // Beside the file and renamed into place: a reader never sees half a certificate.
    const auto temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << impl->pem;
        // Closing flushes the buffer, so only afterwards does the stream's state tell whether all
        // bytes were written.
        out.close();
        if (!out)
        {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<TlsIdentity> TestCertificateAuthority::issue(ServerKind kind) const
{
    if (!isReady())
        return std::nullopt;
    auto key = makeKey();
    if (key == nullptr)
    {
        ERR_clear_error();
        return std::nullopt;
    }
    // An expired certificate keeps the right host names, so its dates are the only reason to
    // refuse it; likewise the name is the only one for wrongHost.
    const bool local = kind != ServerKind::wrongHost;
    // Expired runs from 2,592,000 to 86,400 seconds ago; the other kinds from 3,600 seconds ago to
    // 2,592,000 ahead.
    const Validity validity = kind == ServerKind::expired ? Validity{-30 * day, -day} : Validity{-hour, 30 * day};
    X509* issuer = impl->certificate.get();
    auto certificate =
        makeCertificate(key.get(), local ? "127.0.0.1" : "elsewhere.invalid", validity, issuer, impl->key.get());
    // The address needs an IP entry, since clients do not match a numeric address against DNS
    // entries.
    if (certificate == nullptr ||
        !addExtension(certificate.get(), issuer, NID_subject_alt_name,
                      local ? "IP:127.0.0.1,DNS:localhost" : "DNS:elsewhere.invalid") ||
        !addExtension(certificate.get(), issuer, NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(certificate.get(), issuer, NID_key_usage, "critical,digitalSignature") ||
        !addExtension(certificate.get(), issuer, NID_ext_key_usage, "serverAuth") ||
        !addExtension(certificate.get(), issuer, NID_authority_key_identifier, "keyid:always") ||
        !sign(certificate.get(), impl->key.get()))
    {
        ERR_clear_error();
        return std::nullopt;
    }
    TlsIdentity identity;
    // The root is not sent, as real servers do not: the client must hold it already.
    identity.certificateChainPem = toPem(certificate.get());
    identity.privateKeyPem = toPem(key.get());
    if (identity.privateKeyPem.empty())
        return std::nullopt;
    return identity;
}

// Matches exactly, including case: "Valid" gives nullopt.
std::optional<TestCertificateAuthority::ServerKind> TestCertificateAuthority::kindFromName(const std::string& name)
{
    if (name == "valid")
        return ServerKind::valid;
    if (name == "wrong-host")
        return ServerKind::wrongHost;
    if (name == "expired")
        return ServerKind::expired;
    return std::nullopt;
}
} // namespace sim
