/*
 * Checks how a password text becomes a pair of values, a salted MD5 digest and an RSA-enciphered
 * copy in hexadecimal, and how that pair is stored as XML and read back. The key and the salt come
 * from the ecosystem settings when the text is set, so a test that needs another key must install
 * it before it constructs the password. The test web service deciphers the copies, which proves
 * that the text survived. Validity, digest and enciphered copy are checked separately because they
 * can disagree: a password may be valid and still have no enciphered copy.
 */
#include "StandInFixture.h"

#include "ecosystem/Password.h"
#include "support/LogCapture.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace
{
using ecosystem::Password;

class Passwords : public ecosystemtest::StandInFixture
{
protected:
    // Returns a copy, so a test can cut it short without touching the settings.
    std::vector<unsigned char> key() const { return ecosystem::EcosystemSettings::get().passwordKey; }

    // The settings are copied, changed in one field and put back whole, which keeps the other
    // fields, such as the salt the digests depend on.
    void useKey(const std::vector<unsigned char>& der)
    {
        auto settings = ecosystem::EcosystemSettings::get();
        settings.passwordKey = der;
        ecosystem::EcosystemSettings::set(settings);
    }

    // Gives the DER bytes of a public key, for an RSA key either as the bare RSA structure or
    // wrapped with its algorithm identifier. The key still belongs to the caller.
    static std::vector<unsigned char> derOf(EVP_PKEY* key, bool bareRsa)
    {
        // With a null pointer OpenSSL allocates the buffer itself, which is why it is released
        // with OPENSSL_free once the bytes are copied.
        unsigned char* der = nullptr;
        const int size = bareRsa ? i2d_PublicKey(key, &der) : i2d_PUBKEY(key, &der);
        // A failed conversion returns zero or a negative size; the range is then empty and so is
        // the result.
        std::vector<unsigned char> bytes(der, der + (size > 0 ? size : 0));
        OPENSSL_free(der);
        return bytes;
    }
};

TEST(Md5Hex, DigestsOfUtf8Bytes)
{
    EXPECT_EQ(juce::String("d41d8cd98f00b204e9800998ecf8427e"), ecosystem::md5Hex({}));
    EXPECT_EQ(juce::String("900150983cd24fb0d6963f7d28e17f72"), ecosystem::md5Hex("abc"));
    // One character, but two bytes in UTF-8; the digest is taken over those bytes.
    EXPECT_EQ(juce::String("66ddcd97cfdeabb2f6fb8a999b4bc76f"), ecosystem::md5Hex(juce::CharPointer_UTF8("\xc3\xa9")));
}

TEST_F(Passwords, FiveCharactersMakeAValidPassword)
{
    // One character short of the minimum: nothing is computed, so digest and enciphered copy stay
    // empty.
    Password tooShort("abcd");
    EXPECT_FALSE(tooShort.isValid());
    EXPECT_TRUE(tooShort.isEmpty());
    EXPECT_TRUE(tooShort.getEnciphered().isEmpty());

    Password password("abcde");
    EXPECT_TRUE(password.isValid());
    // The salt goes in front of the text, and the order matters for the digest.
    EXPECT_EQ(ecosystem::md5Hex(juce::String(ecosystemtest::testSalt()) + "abcde"), password.getDigest());
    EXPECT_EQ(32, password.getDigest().length());
    EXPECT_EQ(Password::encipheredLength, password.getEnciphered().length());
    EXPECT_TRUE(password.getEnciphered().containsOnly("0123456789abcdef"));
    EXPECT_EQ(std::optional<std::string>("abcde"), standIn->decipher(password.getEnciphered().toStdString()));
}

TEST_F(Passwords, CharactersCountNotBytes)
{
    const juce::String text(
        juce::CharPointer_UTF8("\xc3\xa9\xc3\xa8\xc3\xa0\xc3\xb9\xc3\xa7")); // 5 characters, 10 bytes
    Password password(text);
    EXPECT_TRUE(password.isValid());
    EXPECT_EQ(std::optional<std::string>(text.toStdString()),
              standIn->decipher(password.getEnciphered().toStdString()));
    // Four characters are left in eight bytes. Counting bytes would accept them, so the refusal
    // shows that characters are counted.
    EXPECT_FALSE(Password(text.dropLastCharacters(1)).isValid());
}

TEST_F(Passwords, SameTextSameDigestOtherEncipheredCopy)
{
    Password a("secret"), b("secret"), c("Secret");
    EXPECT_EQ(a, b);
    // Enciphering is not repeatable, so the copies differ although the passwords compare equal.
    // Code that needs to know whether two passwords match must compare the passwords, not the
    // copies.
    EXPECT_NE(a.getEnciphered(), b.getEnciphered());
    EXPECT_NE(a, c);
    EXPECT_EQ(standIn->decipher(a.getEnciphered().toStdString()), standIn->decipher(b.getEnciphered().toStdString()));
}

TEST_F(Passwords, AShortTextLeavesThePasswordAsItWas)
{
    Password password("secret");
    const auto digest = password.getDigest();
    const auto enciphered = password.getEnciphered();
    password.set("abc");
    // Validity tells about the last text given, while digest and copy still belong to "secret". A
    // filled digest is therefore no sign that the last text was accepted.
    EXPECT_FALSE(password.isValid());
    EXPECT_EQ(digest, password.getDigest());
    EXPECT_EQ(enciphered, password.getEnciphered());
}

TEST_F(Passwords, TheBareRsaFormOfTheKeyServesToo)
{
    const auto spki = key();
    // d2i_PUBKEY moves the pointer it is given past the bytes it read, so it gets a pointer of its
    // own.
    const auto* p = spki.data();
    EVP_PKEY* parsed = d2i_PUBKEY(nullptr, &p, (long) spki.size());
    ASSERT_NE(nullptr, parsed);
    useKey(derOf(parsed, true));
    EVP_PKEY_free(parsed);

    Password password("secret");
    EXPECT_EQ(std::optional<std::string>("secret"), standIn->decipher(password.getEnciphered().toStdString()));
}

TEST_F(Passwords, AnUnusableKeyGivesNoEncipheredCopy)
{
    // A proper RSA key, but of another size than the enciphered copy's fixed length allows for.
    EVP_PKEY* larger = EVP_RSA_gen(1024);
    ASSERT_NE(nullptr, larger);
    const auto largerKey = derOf(larger, false);
    EVP_PKEY_free(larger);
    EVP_PKEY* ec = EVP_EC_gen("P-256");
    ASSERT_NE(nullptr, ec);
    const auto ecKey = derOf(ec, false);
    EVP_PKEY_free(ec);
    auto truncated = key();
    // Half of a DER structure: it begins like a key, but its length fields promise more bytes than
    // there are.
    truncated.resize(truncated.size() / 2);
    const std::string garbage = "not a key";

    const std::pair<const char*, std::vector<unsigned char>> keys[] = {{"none", {}},
                                                                       {"garbage", {garbage.begin(), garbage.end()}},
                                                                       {"truncated", truncated},
                                                                       {"1024 bits", largerKey},
                                                                       {"not RSA", ecKey}};
    // Whatever is wrong with the key, the password stays valid and has its digest; just the
    // enciphered copy is empty and an error is logged. Validity alone does not mean that there is
    // something to send.
    for (const auto& [what, der] : keys)
    {
        useKey(der);
        // A new capture for each key, so an error logged for an earlier one cannot satisfy the
        // check.
        testsupport::LogCapture log;
        Password password("secret");
        EXPECT_TRUE(password.isValid()) << what;
        EXPECT_EQ(ecosystem::md5Hex(juce::String(ecosystemtest::testSalt()) + "secret"), password.getDigest()) << what;
        EXPECT_TRUE(password.getEnciphered().isEmpty()) << what;
        EXPECT_TRUE(log.text().contains("[Error]")) << what;
    }
}

TEST_F(Passwords, StoredFormHoldsDigestThenEncipheredCopy)
{
    Password password("secret");
    const auto text = password.toText();
    // The whole text is compared because the two values carry no names: their order alone tells
    // the digest from the enciphered copy.
    EXPECT_EQ("<sequence size=\"2\"><value>" + password.getDigest() + "</value><value>" + password.getEnciphered() +
                  "</value></sequence>",
              text);

    Password read;
    read.fromText(text);
    EXPECT_TRUE(read.isValid());
    EXPECT_EQ(password.getDigest(), read.getDigest());
    EXPECT_EQ(password.getEnciphered(), read.getEnciphered());
}

TEST_F(Passwords, DamagedStoredFormsReadAsEmptyValues)
{
    struct Case
    {
        const char* text;
        const char* digest;
        const char* enciphered;
    };
    // A missing value reads as empty, even where the size attribute promises two. In the last row
    // the second value unescapes to 00&opt=glcb, which is not purely hexadecimal, so it is dropped
    // while the digest "abc" is kept.
    const Case cases[] = {
        {"<sequence size=\"2\"><value>abc123</value></sequence>", "abc123", ""},
        {"<sequence size=\"2\"></sequence>", "", ""},
        {"not xml at all", "", ""},
        {"", "", ""},
        // A value that would add parameters to a request is not taken.
        {"<sequence size=\"2\"><value>abc</value><value>00&amp;opt=glcb</value></sequence>", "abc", ""},
    };
    for (const auto& c : cases)
    {
        testsupport::LogCapture log;
        // Starts with both values filled, so an empty result shows that reading overwrites the old
        // value instead of leaving it.
        Password password("secret");
        password.fromText(c.text);
        // Stays true even when both values come out empty, so after reading a stored form the
        // values themselves have to be looked at.
        EXPECT_TRUE(password.isValid()) << c.text;
        EXPECT_EQ(juce::String(c.digest), password.getDigest()) << c.text;
        EXPECT_EQ(juce::String(c.enciphered), password.getEnciphered()) << c.text;
    }
}
} // namespace
