#pragma once

#include "common/PropertyImpl.h"
#include "common/PropertySet.h"
#include "common/URIHandler.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace common
{
// A URI: a scheme, ":" and a rest, such as "resource://config/usermessages.xml", a "file"
// URI of an image or an "https" request. It is a value, copied freely; what it names is
// loaded through the handler of its scheme (URIHandlerFactory.h), optionally through the
// URI data cache.
//
// The text is the URI's one property, "uri" (type "vq::String"): observers of the URI
// hear when it is set, by construction or assignment.
//
// Loading state (handler, cache mark, cached bytes) belongs to the object that loads and
// is never copied: a copy, or an object assigned to, carries the text and the valid flag
// only. A URI object is used by one thread at a time.
class URIInfo : public PropertySet
{
public:
    // An invalid URI with an empty text.
    URIInfo();
    // Splits the text at its first ":" and escapes what follows (see escape).
    explicit URIInfo(const juce::String& text);
    URIInfo(const URIInfo& other);
    // Copies text and valid flag; this object's loading state stays as it was.
    URIInfo& operator=(const URIInfo& other);
    ~URIInfo();

    // The escaped text.
    const juce::String& toString() const { return uri.getValue(); }
    bool isValid() const { return valid; }

    // The scheme as juce::URL reads it: the leading run of letters, digits, "+", "-" and
    // "." when "://" follows it directly; empty otherwise.
    juce::String getScheme() const;
    // The text after the scheme and its "://" ("config/usermessages.xml" for
    // "resource://config/usermessages.xml"); for a text without "://", what follows its
    // first ":", or the whole text.
    juce::String getPath() const;
    // The URI of a path below this one, joined with exactly one "/"; a query of this URI
    // stays at the end.
    URIInfo getChild(const juce::String& relativePath) const;

    // Loads through a new handler of the scheme (never the cache). False with an error
    // text when the scheme has no handler or the handler fails.
    bool load();
    // Serves the bytes from the data cache service ("common::URIDataCache") when it holds
    // this text; otherwise loads as load does and lets getData offer the bytes to the cache.
    bool loadCached();
    // The bytes of the last load: the cached copy after a cache hit, the handler's bytes
    // otherwise (offered to the cache after a successful loadCached); empty before a load.
    const juce::MemoryBlock& getData() const;
    // False after a cache hit; the handler's failure after a load; true before any load.
    bool hasError() const;
    // Why the last load failed; empty when it did not (or nothing was loaded).
    juce::String getErrorMessage() const;

    bool operator==(const URIInfo& other) const { return toString() == other.toString(); }
    bool operator!=(const URIInfo& other) const { return !(*this == other); }
    // Orders by text, for use as a map key.
    bool operator<(const URIInfo& other) const { return toString() < other.toString(); }

    // The escaping applied by the text constructor: in the part after the first ":",
    // " " becomes "%20", "\" becomes "/" and ":" becomes "%3A" (in that order), except the
    // colon before a port number ("http://host:8080/..."). The scheme and "%" are never
    // touched, so escaping twice changes nothing more.
    static juce::String escape(const juce::String& text);

private:
    void addUriProperty();
    void setText(const juce::String& text);
    bool loadThroughHandler();

    PropertyImpl<juce::String> uri;
    bool valid = false;

    // Loading state, never copied.
    std::unique_ptr<URIHandler> handler;
    bool useCache = false;
    bool cacheHit = false;
    juce::MemoryBlock cachedData;
    juce::String loadError; // when no handler could be made
};

// The text form for log lines: the text, or "[invalid uri]".
juce::String& operator<<(juce::String& text, const URIInfo& uri);
} // namespace common
