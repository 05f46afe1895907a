#pragma once

#include "common/PropertyImpl.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ecosystem
{
// The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
juce::String md5Hex(const juce::String& text);

// A password as the editor keeps it: never the clear text, but a salted digest (to compare
// passwords) and a copy enciphered with the web service's public key (to log in). Salt and
// key are settings (EcosystemSettings). Encipherment is RSA with PKCS#1 v1.5 padding, which
// puts random bytes in front: two copies of the same text differ, so a remembered copy is
// sent again as it was stored.
class Password
{
public:
    Password() = default;
    explicit Password(const juce::String& clearText);

    // A text of fewer than 5 characters leaves the password as it was (invalid when new);
    // otherwise the digest is set, and the enciphered copy, which is empty when the key is
    // unusable (not a 512-bit RSA public key) or the encipherment fails.
    void set(const juce::String& clearText);

    const juce::String& getDigest() const { return digest; }
    const juce::String& getEnciphered() const { return enciphered; }
    bool isValid() const { return valid; }
    bool isEmpty() const { return digest.isEmpty(); }

    bool operator==(const Password& other) const { return digest == other.digest; }
    bool operator!=(const Password& other) const { return !(*this == other); }

    // The stored form: <sequence size="2"><value>digest</value><value>enciphered</value></sequence>
    juce::String toText() const;
    // Reads the stored form; makes the password valid. A value that is not hexadecimal (a
    // damaged file) reads as empty, as does a missing one.
    void fromText(const juce::String& text);

    // Digits of a usable enciphered copy: the key's 64 bytes in hexadecimal.
    static constexpr int encipheredLength = 128;
    // The text's UTF-8 bytes enciphered with the DER public key, as lower-case hexadecimal;
    // empty when the key is unusable or the encipherment fails (logged).
    static juce::String encipher(const juce::String& clearText, const std::vector<unsigned char>& derKey);

private:
    juce::String digest;
    juce::String enciphered;
    bool valid = false;
};
} // namespace ecosystem

// The property type "Password" of the preferences.
template <> juce::String common::PropertyImpl<ecosystem::Password>::toString() const;
template <> bool common::PropertyImpl<ecosystem::Password>::fromString(const juce::String& text);
