/*
 * Reads integers from typed text and XML attributes through strtoll, refusing a typed number that
 * does not fit an int but clamping such a setting.
 */
#include "common/UIConverter.h"

#include "common/XmlParser.h"

#include <cerrno>
#include <cstdlib>

namespace common::uiconverter
{
bool parseTypedInteger(const juce::String& text, int& result)
{
    result = 0;
    const auto utf8 = text.toStdString();
    const char* begin = utf8.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return false;
    result = static_cast<int>(value);
    return true;
}

std::unique_ptr<juce::XmlElement> parseSettings(const juce::String& xmlText)
{
    // Blank text is turned away before parsing; for other bad text the parser's message stays in
    // the local string and is dropped.
    if (xmlText.trim().isEmpty())
        return nullptr;
    juce::String error;
    return parseXml(xmlText, error);
}

int readIntegerSetting(const juce::XmlElement* settings, const juce::String& attribute)
{
    if (settings == nullptr || !settings->hasAttribute(attribute))
        return missingSetting;
    const auto utf8 = settings->getStringAttribute(attribute).toStdString();
    errno = 0;
    // A number too large even for long long comes back as strtoll's own limit, which limitToInt
    // then narrows; 3000000000 reads as 2147483647.
    const long long value = std::strtoll(utf8.c_str(), nullptr, 10);
    return limitToInt(value);
}
} // namespace common::uiconverter
