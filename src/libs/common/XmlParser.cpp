/*
 * Parses XML with expat and builds a juce::XmlElement tree from its callbacks. The public
 * functions lead to parseWith, which checks the size, makes the parser and lets a TreeBuilder feed
 * it. The callbacks share a stack of open elements and a text buffer, which the next tag, comment
 * or processing instruction turns into a text node. A callback cannot return a failure, so it
 * records a refusal and stops the parser, which makes parse return false.
 */
#include "common/XmlParser.h"

#include <expat.h>

#include <cstring>
#include <vector>

namespace common
{
namespace
{
// Text from the parser is valid UTF-8 without zero characters: with its length given, JUCE
// copies it as it stands instead of re-encoding it character by character, which matters for
// attributes of megabytes.
juce::String fromParserText(const XML_Char* text)
{
    return juce::String::fromUTF8(text, (int) std::strlen(text));
}

// Builds the element tree from the parser's callbacks. Any refusal stops the parser with a
// message of our own, which then takes the place of the parser's.
class TreeBuilder
{
public:
    // Expat keeps this object's address as user data, so the builder must not move while parsing.
    // The parser and the limits are borrowed and must outlive it.
    TreeBuilder(XML_Parser parser_, const XmlLimits& limits_) : parser(parser_), limits(limits_)
    {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &TreeBuilder::startElement, &TreeBuilder::endElement);
        XML_SetCharacterDataHandler(parser, &TreeBuilder::characters);
        // The end of a section needs no handler, as the mark set at its start lasts until the next
        // flush.
        XML_SetCdataSectionHandler(parser, &TreeBuilder::cdataStart, nullptr);
        XML_SetCommentHandler(parser, &TreeBuilder::boundary);
        XML_SetProcessingInstructionHandler(parser, &TreeBuilder::processingInstruction);
        XML_SetEntityDeclHandler(parser, &TreeBuilder::entityDeclaration);
        // External entities are never fetched: no external-entity handler is set, and
        // parameter entities are not parsed.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    bool parse(const char* data, size_t size)
    {
        // Fed in slices, as expat takes an int length; but as few as possible, because a token
        // cut by a slice's end (an attribute of megabytes) is scanned again from its start
        // each time more data arrives.
        constexpr size_t slice = size_t(1) << 30;
        size_t offset = 0;
        // The body runs once even for a size of 0, so that expat is told of the end of the
        // document.
        do
        {
            // The default limit of 32 MiB is far below the slice of 1 GiB, so such a document goes
            // in with one call.
            const size_t length = std::min(slice, size - offset);
            const bool last = offset + length == size;
            // A stop requested by refuse also shows up here as a status other than OK.
            if (XML_Parse(parser, data + offset, (int) length, last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
                return finishedRootBeforeJunk();
            offset += length;
        } while (offset < size);
        return true;
    }

    juce::String getError() const
    {
        if (refusal.isNotEmpty())
            return refusal;
        // Expat counts lines from 1 but columns from 0, so only the column is raised by one.
        return juce::String(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
               juce::String((juce::int64) XML_GetCurrentLineNumber(parser)) + ", column " +
               juce::String((juce::int64) XML_GetCurrentColumnNumber(parser) + 1);
    }

    std::unique_ptr<juce::XmlElement> takeRoot() { return std::move(root); }

private:
    static TreeBuilder& of(void* userData) { return *static_cast<TreeBuilder*>(userData); }

    // Content after a complete root element is ignored, as the program always did.
    bool finishedRootBeforeJunk() const
    {
        // The tree counts as complete only when nothing was refused and each element is closed:
        // "<a/><b/>" gives the element a.
        return refusal.isEmpty() && root != nullptr && open.empty() &&
               XML_GetErrorCode(parser) == XML_ERROR_JUNK_AFTER_DOC_ELEMENT;
    }

    void refuse(const juce::String& message)
    {
        // Expat may still deliver some callbacks after a stop, such as the end of an empty element
        // whose start was refused, so the first message is the one kept.
        if (refusal.isEmpty())
            refusal = message + " at line " + juce::String((juce::int64) XML_GetCurrentLineNumber(parser));
        XML_StopParser(parser, XML_FALSE);
    }

    bool countNode()
    {
        // With a limit of 1000000, the node with that number is still accepted and the next one is
        // refused.
        if (++nodes <= limits.maximumNodes)
            return true;
        refuse("too many XML nodes (more than " + juce::String(limits.maximumNodes) + ")");
        return false;
    }

    // Runs before each change of the tree, so children keep the document's order: "x<b/>y" becomes
    // a text node, b and another text node.
    void flushText()
    {
        if (text.empty())
        {
            // An empty CDATA section must not pass its mark on to white space that follows a later
            // tag.
            keepText = false;
            return;
        }
        if (!open.empty())
        {
            const auto value = juce::String::fromUTF8(text.data(), (int) text.size());
            // countNode comes last because it counts as it tests: dropped layout between tags must
            // not use up the node limit.
            if ((keepText || value.containsNonWhitespaceChars()) && countNode())
                open.back()->addChildElement(juce::XmlElement::createTextElement(value));
        }
        text.clear();
        keepText = false;
    }

    static void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = of(userData);
        // The text so far belongs to the parent, so it is added before the new element becomes the
        // innermost one.
        self.flushText();
        // open does not yet hold the new element: with a limit of 256, the element at depth 256
        // finds 255 open and passes, and the one below it is refused.
        if ((int) self.open.size() >= self.limits.maximumDepth)
            return self.refuse("XML nested deeper than " + juce::String(self.limits.maximumDepth) + " elements");
        if (!self.countNode())
            return;
        auto element = std::make_unique<juce::XmlElement>(juce::String::fromUTF8(name));
        // Expat passes names and values in turn, ended by a null pointer.
        for (auto a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2)
            element->setAttribute(juce::Identifier(juce::String::fromUTF8(a[0])), fromParserText(a[1]));
        // The plain pointer is taken before ownership moves to root or to the parent element.
        auto* raw = element.get();
        if (self.open.empty())
            self.root = std::move(element);
        else
            self.open.back()->addChildElement(element.release());
        self.open.push_back(raw);
    }

    static void XMLCALL endElement(void* userData, const XML_Char*)
    {
        auto& self = of(userData);
        // Flushed before the pop, so the last text lands in the element being closed and not in
        // its parent.
        self.flushText();
        if (!self.open.empty())
            self.open.pop_back();
    }

    // Expat may split one run of text over several calls and ends none with a zero, so the bytes
    // are gathered by length. "a&amp;b" thus becomes one text node, not three.
    static void XMLCALL characters(void* userData, const XML_Char* data, int length)
    {
        auto& self = of(userData);
        if (!self.open.empty() && length > 0)
            self.text.insert(self.text.end(), data, data + length);
    }

    // White space written in a CDATA section is content, not layout.
    static void XMLCALL cdataStart(void* userData) { of(userData).keepText = true; }

    // Comments end a text node, as they do in the tree the program always read.
    static void XMLCALL boundary(void* userData, const XML_Char*) { of(userData).flushText(); }

    static void XMLCALL processingInstruction(void* userData, const XML_Char*, const XML_Char*)
    {
        of(userData).flushText();
    }

    static void XMLCALL entityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                          const XML_Char*, const XML_Char*, const XML_Char*)
    {
        // Built-in entities such as &amp; need no declaration and still work.
        of(userData).refuse("XML entity declarations are not accepted");
    }

    XML_Parser parser;
    const XmlLimits& limits;
    std::unique_ptr<juce::XmlElement> root;
    // The path from the root to the innermost open element. The pointers own nothing, as the tree
    // under root holds the elements.
    std::vector<juce::XmlElement*> open;
    std::vector<char> text;
    bool keepText = false;
    int nodes = 0;
    juce::String refusal;
};

// A named encoding overrides the document's own declaration, while null lets expat work it out
// from the bytes.
std::unique_ptr<juce::XmlElement> parseWith(const char* encoding, const void* data, size_t size, juce::String& error,
                                            const XmlLimits& limits)
{
    if (size > limits.maximumBytes)
    {
        error = "XML document too large (" + juce::String((juce::int64) size) + " bytes, at most " +
                juce::String((juce::int64) limits.maximumBytes) + ")";
        return nullptr;
    }
    // Frees the parser on every return. It is declared before the builder, which uses it, and so
    // is destroyed after it.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(encoding),
                                                                                         &XML_ParserFree);
    if (parser == nullptr)
    {
        error = "out of memory for the XML parser";
        return nullptr;
    }
    TreeBuilder builder(parser.get(), limits);
    const bool ok = builder.parse(static_cast<const char*>(data), size);
    auto root = builder.takeRoot();
    if (!ok || root == nullptr)
    {
        // The message is read while the parser still exists, since its error code and position
        // come from there. A partly built tree is dropped on return.
        error = ok ? juce::String("no element found") : builder.getError();
        return nullptr;
    }
    error.clear();
    return root;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXml(const juce::String& text, juce::String& error, const XmlLimits& limits)
{
    const char* utf8 = text.toRawUTF8();
    // The length is counted in bytes, as expat expects, not in characters.
    return parseWith("UTF-8", utf8, std::strlen(utf8), error, limits);
}

std::unique_ptr<juce::XmlElement> parseXmlUtf8(const void* data, size_t size, juce::String& error,
                                               const XmlLimits& limits)
{
    return parseWith("UTF-8", data, size, error, limits);
}

std::unique_ptr<juce::XmlElement> parseXml(const void* data, size_t size, juce::String& error, const XmlLimits& limits)
{
    return parseWith(nullptr, data, size, error, limits);
}

std::unique_ptr<juce::XmlElement> parseXml(const juce::MemoryBlock& bytes, juce::String& error, const XmlLimits& limits)
{
    return parseWith(nullptr, bytes.getData(), bytes.getSize(), error, limits);
}

std::unique_ptr<juce::XmlElement> parseXmlFile(const juce::File& file, juce::String& error, const XmlLimits& limits)
{
    if (!file.existsAsFile())
    {
        error = "cannot find " + file.getFullPathName();
        return nullptr;
    }
    // Checked before reading, so that an oversized file is not first loaded into memory. parseWith
    // checks the size of the bytes actually read again.
    if (file.getSize() > (juce::int64) limits.maximumBytes)
    {
        error = file.getFullPathName() + " is too large for an XML document";
        return nullptr;
    }
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
    {
        error = "cannot read " + file.getFullPathName();
        return nullptr;
    }
    return parseXml(bytes, error, limits);
}
} // namespace common
