/*
 * Holds a URI as one observable text property and loads the bytes it names. Outside text passes
 * through escape once, and getScheme reads the scheme back from the stored text to choose a
 * handler. load and loadCached set the state that getData, hasError and getErrorMessage then read.
 * After a cache hit there is no handler and the bytes are a copy held here; otherwise the handler
 * is kept and asked for them.
 */
#include "common/URIInfo.h"

#include "common/ServiceRegistry.h"
#include "common/URIDataCache.h"
#include "common/URIHandlerFactory.h"

namespace common
{
namespace
{
const juce::String dataCacheServiceName("common::URIDataCache");

URIDataCache* findDataCache()
{
    return ServiceRegistry::getInstance().getService<URIDataCache>(dataCacheServiceName);
}

const juce::MemoryBlock& emptyBlock()
{
    // getData returns a reference, so its empty result must be an object that outlives the call.
    static const juce::MemoryBlock empty;
    return empty;
}
} // namespace

URIInfo::URIInfo()
{
    addUriProperty();
}

URIInfo::URIInfo(const juce::String& text) : valid(true)
{
    addUriProperty();
    setText(escape(text));
}

// The base is built afresh, not copied, because its property must point at this object's own uri
// member. The other text is already escaped and is set as it stands.
URIInfo::URIInfo(const URIInfo& other) : PropertySet(), valid(other.valid)
{
    addUriProperty();
    setText(other.toString());
}

URIInfo& URIInfo::operator=(const URIInfo& other)
{
    if (this != &other)
    {
        valid = other.valid;
        setText(other.toString());
    }
    return *this;
}

URIInfo::~URIInfo() = default;

void URIInfo::addUriProperty()
{
    uri.setType("vq::String");
    addProperty("uri", &uri);
}

void URIInfo::setText(const juce::String& text)
{
    uri.setValue(text);
}

juce::String URIInfo::escape(const juce::String& text)
{
    const int colon = text.indexOfChar(':');
    if (colon < 0)
        return text;
    const auto head = text.substring(0, colon + 1);
    // Backslashes are turned before the test for "//" below, so "http:\\host:80" has its port
    // recognised too.
    const auto rest = text.substring(colon + 1).replace(" ", "%20").replace("\\", "/");

    // The colon before a port number ("//host:8080/...") separates the parts of the
    // address and must stay, or no URI with a port could be reached. Every other colon is
    // escaped, such as a drive letter's in "file:///C:/...".
    int portColon = -1;
    if (rest.startsWith("//"))
    {
        int end = 2;
        while (end < rest.length() && !juce::String("/?#").containsChar(rest[end]))
            ++end;
        const int candidate = rest.substring(2, end).lastIndexOfChar(':');
        // In "//host:8080/x" end is 11 and candidate is 4, so the digits run from 7 to 10 and
        // portColon is 6. The first test is needed because containsOnly holds for an empty text: a
        // colon with nothing after it is no port.
        if (candidate >= 0 && 2 + candidate + 1 < end &&
            rest.substring(2 + candidate + 1, end).containsOnly("0123456789"))
            portColon = 2 + candidate;
    }

    juce::String escaped;
    escaped.preallocateBytes((size_t) rest.getNumBytesAsUTF8() + 16);
    for (int i = 0; i < rest.length(); ++i)
    {
        const auto c = rest[i];
        if (c == ':' && i != portColon)
            escaped << "%3A";
        else
            escaped << juce::String::charToString(c);
    }
    return head + escaped;
}

juce::String URIInfo::getScheme() const
{
    auto p = toString().getCharPointer();
    int length = 0;
    while (!p.isEmpty())
    {
        const auto c = *p;
        if (!(juce::CharacterFunctions::isLetterOrDigit(c) || c == '+' || c == '-' || c == '.'))
            break;
        ++p;
        ++length;
    }
    return juce::String(p).startsWith("://") ? toString().substring(0, length) : juce::String();
}

juce::String URIInfo::getPath() const
{
    const auto scheme = getScheme();
    if (scheme.isNotEmpty())
        return toString().substring(scheme.length() + 3);
    const int colon = toString().indexOfChar(':');
    return colon < 0 ? toString() : toString().substring(colon + 1);
}

URIInfo URIInfo::getChild(const juce::String& relativePath) const
{
    return URIInfo(juce::URL(toString()).getChildURL(relativePath).toString(true));
}

bool URIInfo::loadThroughHandler()
{
    // Everything from an earlier load is cleared first, so a scheme without a handler cannot leave
    // old bytes or an old message showing.
    cacheHit = false;
    cachedData.reset();
    loadError.clear();
    handler.reset();

    const auto scheme = getScheme();
    handler = URIHandlerFactory::getInstance().create(scheme);
    if (handler == nullptr)
    {
        loadError = "No handler for the scheme of " + (valid ? toString() : juce::String("[invalid uri]"));
        return false;
    }
    return handler->open(*this);
}

bool URIInfo::load()
{
    useCache = false;
    return loadThroughHandler();
}

bool URIInfo::loadCached()
{
    useCache = true;
    if (auto* cache = findDataCache(); cache != nullptr && cache->contains(*this))
    {
        // Without a handler, getErrorMessage falls through to the emptied loadError instead of
        // repeating an earlier failure.
        handler.reset();
        loadError.clear();
        cachedData = cache->get(*this);
        cacheHit = true;
        return true;
    }
    return loadThroughHandler();
}

const juce::MemoryBlock& URIInfo::getData() const
{
    if (cacheHit)
        return cachedData;
    if (handler == nullptr)
        return emptyBlock();
    // The bytes reach the cache here, not in loadCached, so a load whose data is never asked for
    // is not stored, nor is a failed one.
    if (useCache && !handler->hasError())
        if (auto* cache = findDataCache())
            cache->store(*this, handler->getData());
    return handler->getData();
}

bool URIInfo::hasError() const
{
    // Must come before the handler test: a cache hit has no handler and would otherwise count as
    // an error.
    if (cacheHit)
        return false;
    return handler == nullptr || handler->hasError();
}

juce::String URIInfo::getErrorMessage() const
{
    if (handler != nullptr)
        return handler->getErrorMessage();
    return loadError;
}

juce::String& operator<<(juce::String& text, const URIInfo& uri)
{
    return text << (uri.isValid() ? uri.toString() : juce::String("[invalid uri]"));
}
} // namespace common
