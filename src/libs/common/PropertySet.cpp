/*
 * Keeps a name-to-property map and converts it to and from XML text. Writing walks the map in key
 * order and escapes names, types and values; reading first repairs stray ampersands, then parses,
 * then hands each matching element's text to its property. The element variants go through the
 * same text form, so both routes share one set of rules. The map holds plain pointers, and each
 * added property points back at its set, so destruction and removal must keep the two sides in
 * step.
 */
#include "common/PropertySet.h"

#include "common/TextConversions.h"
#include "common/XmlWriting.h"

namespace common
{
namespace
{
juce::String valueContent(const juce::String& rawValue)
{
    // A value holding "<" goes in CDATA, as it always has; so does one made only of white
    // space, which the parser would otherwise drop. "]]>" cannot appear inside a CDATA
    // section: it is split over two of them. A carriage return is written as a reference,
    // outside CDATA: a parser turns a literal one into a line feed.
    const auto value = withXmlCharactersOnly(rawValue);
    const bool onlyWhiteSpace = value.isNotEmpty() && !value.containsNonWhitespaceChars();
    // The closing marker is split before carriage returns are replaced, because the second
    // replacement inserts closing markers of its own that must stay whole. A value of one space
    // takes this branch through onlyWhiteSpace, while an empty value does not.
    if (value.containsChar('<') || onlyWhiteSpace)
        return "<![CDATA[" + value.replace("]]>", "]]]]><![CDATA[>").replace("\r", "]]>&#13;<![CDATA[") + "]]>";
    // The ampersand goes first; replaced later, it would also escape the ampersands that the other
    // two replacements insert.
    return value.replace("&", "&amp;").replace("]]>", "]]&gt;").replace("\r", "&#13;");
}

bool isReferenceStart(juce::String::CharPointerType p)
{
    // p points just after "&": "#123;", "#x1F;" or a predefined entity such as "amp;".
    auto c = *p;
    if (c == '#')
    {
        ++p;
        const bool hex = (*p == 'x' || *p == 'X');
        if (hex)
            ++p;
        // At least one digit must stand before the semicolon, so "&#;" and "&#x;" do not count as
        // references and get their ampersand escaped.
        int digits = 0;
        while (hex ? (juce::CharacterFunctions::getHexDigitValue(*p) >= 0) : juce::CharacterFunctions::isDigit(*p))
        {
            ++p;
            ++digits;
        }
        return digits > 0 && *p == ';';
    }
    // No document type is ever declared, so only the predefined entities exist.
    for (const char* name : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (p.compareUpTo(juce::CharPointer_ASCII(name), (int) strlen(name)) == 0)
            return true;
    return false;
}
} // namespace

PropertySet::~PropertySet()
{
    // A property added to another set later points at that set, so only a back pointer that still
    // names this one is cleared.
    for (auto& [name, property] : properties)
        if (property != nullptr && property->getSet() == this)
            property->setSet(nullptr);
}

bool PropertySet::addProperty(const juce::String& name, Property* property)
{
    // The test comes before setSet, so a refused property keeps the set it already had.
    if (property == nullptr || properties.count(name) != 0)
        return false;
    properties.emplace(name, property);
    property->setSet(this);
    return true;
}

Property* PropertySet::getProperty(const juce::String& name) const
{
    auto it = properties.find(name);
    return it != properties.end() ? it->second : nullptr;
}

void PropertySet::forgetProperty(Property* property)
{
    // One property may be registered under several names, so the loop runs to the end. Taking the
    // iterator that erase returns keeps it valid after a removal.
    for (auto it = properties.begin(); it != properties.end();)
        it = it->second == property ? properties.erase(it) : std::next(it);
}

juce::String PropertySet::escapeXml(const juce::String& text)
{
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8() + 16);
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        switch (c)
        {
            case '&':
                result << "&amp;";
                break;
            case '<':
                result << "&lt;";
                break;
            case '>':
                result << "&gt;";
                break;
            case '"':
                result << "&quot;";
                break;
            case '\'':
                result << "&apos;";
                break;
            case '\t':
            case '\n':
            case '\r':
                // An XML parser turns a literal tab or line break inside an attribute into a
                // space; a numeric reference survives, so a tab is written as "&#9;".
                result << "&#" << (int) c << ";";
                break;
            default:
                result << juce::String::charToString(xmlCharacterFor(c));
                break;
        }
    }
    return result;
}

juce::String PropertySet::repairStrayAmpersands(const juce::String& text)
{
    if (!text.containsChar('&'))
        return text;

    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8() + 32);
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        // Ampersands in a CDATA section are literal, so the section is copied unchanged. The end
        // is searched from p and counted in characters, including the three of the closing marker;
        // an unclosed section is copied to the end of the text.
        if (p.compareUpTo(juce::CharPointer_ASCII("<![CDATA["), 9) == 0)
        {
            const auto end = juce::String(p).indexOf("]]>");
            const auto length = end < 0 ? (int) p.length() : end + 3;
            for (int i = 0; i < length; ++i)
                result << juce::String::charToString(p.getAndAdvance());
            continue;
        }
        const auto c = p.getAndAdvance();
        // At this point p is already past the ampersand, as isReferenceStart expects. In "R&B &lt;
        // C" only the first ampersand is expanded.
        if (c == '&' && !isReferenceStart(p))
            result << "&amp;";
        else
            result << juce::String::charToString(c);
    }
    return result;
}

juce::String PropertySet::toXmlText() const
{
    juce::String text = "<properties>\n";
    for (const auto& [name, property] : properties)
    {
        // A property that is defined but not serializable is written like an undefined one, so
        // reading the text back makes it undefined.
        const bool written = property->isDefined() && property->isSerializable();
        text << "<property name=\"" << escapeXml(name) << "\" defined=\"" << (written ? "1" : "0") << "\" type=\""
             << escapeXml(property->getType()) << "\"";
        if (written)
            text << ">" << valueContent(property->toString()) << "</property>\n";
        else
            text << "/>";
    }
    text << "</properties>";
    return text;
}

bool PropertySet::fromXmlText(const juce::String& text)
{
    juce::String error;
    auto root = createXmlDocument(error, repairStrayAmpersands(text));
    if (root == nullptr)
        return false;

    for (auto* element : root->getChildIterator())
    {
        if (element->getTagName() != "property") // tag names are compared exactly
            continue;
        auto* property = getProperty(element->getStringAttribute("name"));
        if (property == nullptr)
            continue;
        // A missing attribute becomes -1 and is handled like "0": the property turns undefined.
        const int defined = element->hasAttribute("defined") ? element->getIntAttribute("defined") : -1;
        if (defined == 1)
        {
            if (!property->fromString(element->getAllSubText()))
                return false;
        }
        else
        {
            property->setUndefined();
        }
    }
    return true;
}

std::unique_ptr<juce::XmlElement> PropertySet::toXmlElement() const
{
    juce::String error;
    if (auto element = createXmlDocument(error, toXmlText()))
        return element;
    // Callers get an element even when the text does not parse, never null.
    return std::make_unique<juce::XmlElement>("empty");
}

bool PropertySet::fromXmlElement(const juce::XmlElement& element)
{
    // A whole document with the standard header, as the element would be stored on its own.
    return fromXmlText(element.toString());
}
} // namespace common
