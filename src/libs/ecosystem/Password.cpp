/*
 * Turns a clear password into the two forms that are kept, and carries those forms to and from the
 * preferences' XML text. set takes salt and key from the settings: md5Hex makes the digest, and
 * encipher decodes the DER key, checks its size and encrypts with OpenSSL. toText and fromText
 * identify the two values by position alone, digest first, so reading a stored password needs
 * neither salt nor key.
 */
#include "ecosystem/Password.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "ecosystem/EcosystemSettings.h"

#include <juce_cryptography/juce_cryptography.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace ecosystem
{
namespace
{
constexpr int minimumLength = 5;
constexpr int keyBytes = 64;

struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyContextFree
{
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

// Takes the oldest error in OpenSSL's queue, then empties the queue so that a later failure is not
// described by a leftover.
juce::String openSslError()
{
    const auto code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "unknown error";
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof(text));
    return text;
}

// The key as a public RSA key: SubjectPublicKeyInfo or the bare PKCS#1 form.
std::unique_ptr<EVP_PKEY, PkeyFree> decodeKey(const std::vector<unsigned char>& der)
{
    if (der.empty() || der.size() > 4096)
        return nullptr;
    const auto* bytes = der.data();
    const auto size = static_cast<long>(der.size());
    const unsigned char* p = bytes;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(d2i_PUBKEY(nullptr, &p, size));
    if (key == nullptr)
    {
        // Drops the first attempt's errors, so that a logged message tells of the second form
        // only. The pointer is set back because the d2i functions may move it.
        ERR_clear_error();
        p = bytes;
        key.reset(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, size));
    }
    // SubjectPublicKeyInfo can also hold other kinds of key, such as elliptic curve ones, which
    // the RSA padding below could not use.
    if (key != nullptr && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        key.reset();
    return key;
}

bool isHex(const juce::String& text)
{
    return text.containsOnly("0123456789abcdefABCDEF");
}
} // namespace

juce::String md5Hex(const juce::String& text)
{
    return juce::MD5(text.toUTF8()).toHexString();
}

Password::Password(const juce::String& clearText)
{
    set(clearText);
}

void Password::set(const juce::String& clearText)
{
    // Counts characters, not bytes: four accented letters may take eight UTF-8 bytes but are still
    // too short.
    valid = clearText.length() >= minimumLength;
    if (!valid)
        return;
    const auto settings = EcosystemSettings::get();
    digest = md5Hex(settings.passwordSalt + clearText);
    enciphered = encipher(clearText, settings.passwordKey);
}

juce::String Password::encipher(const juce::String& clearText, const std::vector<unsigned char>& derKey)
{
    auto key = decodeKey(derKey);
    if (key == nullptr)
    {
        VQ_LOG_ERROR("Cannot decode the password key: " + openSslError());
        return {};
    }
    // The size is that of the modulus in bytes: a 1024-bit key gives 128 and is refused, since its
    // output would not have encipheredLength digits.
    if (EVP_PKEY_get_size(key.get()) != keyBytes)
    {
        VQ_LOG_ERROR("The password key has " + juce::String(EVP_PKEY_get_size(key.get()) * 8) + " bits instead of " +
                     juce::String(keyBytes * 8));
        return {};
    }

    std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new(key.get(), nullptr));
    const auto* plain = reinterpret_cast<const unsigned char*>(clearText.toRawUTF8());
    const auto plainSize = clearText.getNumBytesAsUTF8();
    std::vector<unsigned char> cipher(keyBytes);
    size_t cipherSize = cipher.size();
    // cipherSize goes in as the room in the buffer and comes out as the length written. The
    // padding takes at least 11 of the 64 bytes, so a text of more than 53 UTF-8 bytes fails here
    // and gives an empty result.
    if (context == nullptr || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0 ||
        EVP_PKEY_encrypt(context.get(), cipher.data(), &cipherSize, plain, plainSize) <= 0 || cipherSize != keyBytes)
    {
        VQ_LOG_ERROR("Cannot encipher the password: " + openSslError());
        return {};
    }
    return common::toHexString(juce::MemoryBlock(cipher.data(), cipherSize));
}

// Plain joining needs no XML escaping, because both values are hexadecimal digits or empty.
juce::String Password::toText() const
{
    return "<sequence size=\"2\"><value>" + digest + "</value><value>" + enciphered + "</value></sequence>";
}

void Password::fromText(const juce::String& text)
{
    // Cleared before parsing, so text that is not XML leaves both values empty instead of keeping
    // the old ones.
    digest.clear();
    enciphered.clear();
    valid = true;

    juce::String error;
    auto root = common::createXmlDocument(error, text);
    if (root == nullptr)
        return;
    int index = 0;
    for (auto* value : root->getChildWithTagNameIterator("value"))
    {
        const auto content = value->getAllSubText().trim();
        if (!isHex(content))
            VQ_LOG_WARNING("A stored password value is not hexadecimal; it is left empty");
        else if (index == 0)
            digest = content;
        else if (index == 1)
            enciphered = content;
        // A rejected value still takes up its position, so a damaged digest does not make the
        // enciphered copy read as the digest.
        if (++index == 2)
            break;
    }
}
} // namespace ecosystem

template <> juce::String common::PropertyImpl<ecosystem::Password>::toString() const
{
    return value.toText();
}

// Reports success for every text; damage shows only as empty values.
template <> bool common::PropertyImpl<ecosystem::Password>::fromString(const juce::String& text)
{
    value.fromText(text);
    setDefined(true);
    return true;
}
