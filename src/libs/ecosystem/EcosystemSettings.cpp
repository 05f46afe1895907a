/*
 * Keeps one process-wide settings value behind a mutex, starting from the build's macros and
 * overridden by a configuration section. Readers receive a copy, so values in hand do not change
 * when another thread stores new ones. Loading works on such a copy, replaces the entries it
 * accepts and stores the result even when another entry was refused.
 */
#include "ecosystem/EcosystemSettings.h"

#include "common/Configuration.h"
#include "common/NetworkRead.h"

#include <mutex>

#ifndef VQ_STORE_SERVER
#define VQ_STORE_SERVER ""
#endif
#ifndef VQ_DOWNLOAD_SERVER
#define VQ_DOWNLOAD_SERVER ""
#endif
#ifndef VQ_LIBRARY_SERVER
#define VQ_LIBRARY_SERVER ""
#endif
#ifndef VQ_PROBE_HOST
#define VQ_PROBE_HOST ""
#endif
#ifndef VQ_PASSWORD_SALT
#define VQ_PASSWORD_SALT ""
#endif
#ifndef VQ_PASSWORD_KEY
#define VQ_PASSWORD_KEY ""
#endif

namespace ecosystem
{
namespace
{
std::mutex& settingsLock()
{
    static std::mutex lock;
    return lock;
}

// Returns a reference to the shared object, so the caller must hold settingsLock() for as long as
// it uses it. The static is built on first use.
EcosystemSettings& current()
{
    static EcosystemSettings settings = EcosystemSettings::builtIn();
    return settings;
}

// The output is assigned only after the whole text has decoded, which is why a bad key leaves the
// earlier one in place.
bool decodeBase64(const juce::String& text, std::vector<unsigned char>& out)
{
    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64(decoded, text.trim()))
        return false;
    const auto* bytes = static_cast<const unsigned char*>(decoded.getData());
    out.assign(bytes, bytes + decoded.getDataSize());
    return true;
}
} // namespace

EcosystemSettings EcosystemSettings::get()
{
    std::lock_guard<std::mutex> guard(settingsLock());
    return current();
}

void EcosystemSettings::set(const EcosystemSettings& settings)
{
    std::lock_guard<std::mutex> guard(settingsLock());
    current() = settings;
    // Called with the lock still held, so two concurrent calls cannot leave the settings of one
    // with the authorities file of the other. The mutex is not recursive: nothing called here may
    // use get() or set().
    common::setTrustedAuthoritiesFile(settings.trustedAuthorities);
}

EcosystemSettings EcosystemSettings::builtIn()
{
    EcosystemSettings settings;
    settings.storeServer = VQ_STORE_SERVER;
    settings.downloadServer = VQ_DOWNLOAD_SERVER;
    settings.libraryServer = VQ_LIBRARY_SERVER;
    settings.probeHost = VQ_PROBE_HOST;
    settings.passwordSalt = VQ_PASSWORD_SALT;
    decodeBase64(VQ_PASSWORD_KEY, settings.passwordKey);
    return settings;
}

bool EcosystemSettings::isOrigin(const juce::String& text)
{
    // The lower-case copy serves only to recognise the scheme; the rest is cut from the original
    // text, after 8 or 7 characters.
    const auto lower = text.toLowerCase();
    juce::String rest;
    if (lower.startsWith("https://"))
        rest = text.substring(8);
    else if (lower.startsWith("http://"))
        rest = text.substring(7);
    else
        return false;
    if (rest.endsWithChar('/'))
        rest = rest.dropLastCharacters(1);
    return rest.isNotEmpty() && !rest.containsAnyOf("/?#@ \t\r\n\\");
}

bool EcosystemSettings::readFrom(const juce::XmlElement& section, juce::String& error)
{
    bool ok = true;
    // Leaves the value untouched and returns false when the section has no such entry, so a
    // missing entry keeps the earlier setting.
    auto entry = [&section](const char* name, juce::String& value)
    {
        if (auto* element = common::findEntry(section, name))
        {
            value = element->getAllSubText().trim();
            return true;
        }
        return false;
    };
    for (auto [name, field] : {std::pair<const char*, juce::String*>{"storeServer", &storeServer},
                               {"downloadServer", &downloadServer},
                               {"libraryServer", &libraryServer}})
    {
        juce::String value;
        if (!entry(name, value))
            continue;
        if (!isOrigin(value))
        {
            // A refused entry does not stop the reading. A later failure overwrites this message,
            // so the caller sees the last problem only, while the result stays false.
            error = juce::String(name) + " is not an http or https origin: " + value;
            ok = false;
            continue;
        }
        *field = value.trimCharactersAtEnd("/");
    }
    juce::String authorities;
    if (entry("trustedAuthorities", authorities))
    {
        // An entry that is present but empty clears the path, whereas a missing entry keeps it.
        if (authorities.isEmpty())
            trustedAuthorities = {};
        else if (!juce::File::isAbsolutePath(authorities) || !juce::File(authorities).existsAsFile())
        {
            error = "trustedAuthorities is not an existing file: " + authorities;
            ok = false;
        }
        else
            trustedAuthorities = authorities;
    }
    entry("probeHost", probeHost);
    entry("passwordSalt", passwordSalt);
    juce::String key;
    if (entry("passwordKey", key) && !decodeBase64(key, passwordKey))
    {
        error = "passwordKey is not base64";
        ok = false;
    }
    return ok;
}

bool EcosystemSettings::loadFrom(const common::Configuration& configuration, juce::String& error)
{
    auto* section = configuration.getSection("WebService");
    if (section == nullptr)
        return true;
    auto settings = get();
    const bool ok = settings.readFrom(*section, error);
    set(settings);
    return ok;
}
} // namespace ecosystem
