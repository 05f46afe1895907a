#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace common
{
class Configuration;
}

namespace ecosystem
{
// Where the maker's web service lives and how passwords travel to it. None of it is built
// into the sources: the build may give defaults (CMake cache variables), the configuration
// section "WebService" overrides them, and tests set their own.
//
// Servers are origins: scheme, host and optional port, without a path ("https://host").
struct EcosystemSettings
{
    juce::String storeServer;               // web API, store pages, checkout
    juce::String downloadServer;            // purchased cabinet files
    juce::String libraryServer;             // reference lists
    juce::String probeHost;                 // host of the in-house network probe page (plain "http")
    juce::String passwordSalt;              // put in front of a password before its digest
    std::vector<unsigned char> passwordKey; // DER form of the RSA public key of the web service
    // An absolute path to a PEM file of certificate authorities trusted for https besides the
    // system's (a private or local service's own authority); empty for none.
    juce::String trustedAuthorities;

    // The process-wide settings; any thread may read them. Setting them also sets the trusted
    // authorities of every network read of the process (common::setTrustedAuthoritiesFile).
    static EcosystemSettings get();
    static void set(const EcosystemSettings& settings);
    // What the build gives.
    static EcosystemSettings builtIn();

    // The entries of a configuration section ("storeServer", "downloadServer",
    // "libraryServer", "probeHost", "passwordSalt", "passwordKey" in base64 and
    // "trustedAuthorities") replace the values they name. A key that is not valid base64 leaves
    // the key as it was and makes the result false, as does a server that is not an http or
    // https origin and an authorities file that is not an existing file named by absolute path.
    bool readFrom(const juce::XmlElement& section, juce::String& error);
    // Reads the section "WebService" of the configuration, when it has one, into the
    // process-wide settings.
    static bool loadFrom(const common::Configuration& configuration, juce::String& error);

    // True for "http://host", "https://host:port" and the like: no path, query or blank.
    static bool isOrigin(const juce::String& text);
};
} // namespace ecosystem
