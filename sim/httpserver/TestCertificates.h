#pragma once

#include <memory>
#include <optional>
#include <string>

namespace sim
{
// What a TLS listener presents: its certificate, followed by any intermediate ones (PEM), and
// its private key (PEM).
struct TlsIdentity
{
    std::string certificateChainPem;
    std::string privateKeyPem;
};

// A certificate authority of its own for the local servers of tests and stand-ins, made
// in memory when constructed (P-256 keys, SHA-256 signatures): the client under test trusts
// its certificate (written to a file) and nothing else, so a server certificate it issues is
// the only one that passes. It also issues the two that a careful client must refuse: one
// for another host and one that has expired.
class TestCertificateAuthority
{
public:
    enum class ServerKind
    {
        valid,     // for 127.0.0.1 and localhost, valid from an hour ago for thirty days
        wrongHost, // valid, but for "elsewhere.invalid" only
        expired    // for 127.0.0.1 and localhost, expired a day ago
    };

    TestCertificateAuthority();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    // False when the authority's key or certificate could not be made.
    bool isReady() const;
    // The authority's certificate (PEM), what a client is told to trust.
    std::string certificatePem() const;
    // Writes it to the file (replacing it); false when that fails.
    bool writeCertificate(const std::string& path) const;

    // A server identity signed by the authority, each call with a new key; empty on failure.
    std::optional<TlsIdentity> issue(ServerKind kind) const;

    // "valid", "wrong-host", "expired": the names the programs' switches use.
    static std::optional<ServerKind> kindFromName(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace sim
