/*
 * Turns an XML message file into a flat map from slash-joined keys to texts and builds messages
 * from it. initResources loads the bytes, parses them and passes the root to loadFromXml, which
 * walks the nested groups through addGroup. The format overloads fetch their text with getString
 * and hand it to fill, so a missing key yields the missing text instead of a failure. getString
 * returns references into the map, and reloading clears it, so they must not be kept across a
 * reload.
 */
#include "common/DefaultUserMessageLibrary.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "common/URIInfo.h"

namespace common
{
// Held as a member because getString returns a reference, which needs a string that outlives the
// call.
DefaultUserMessageLibrary::DefaultUserMessageLibrary() : missing(missingText) {}

bool DefaultUserMessageLibrary::loadMessageFile(const URIInfo& uri, juce::MemoryBlock& data, juce::String& failure)
{
    // Loading works on a copy, which takes the data and the error state, so the caller's URI stays
    // unchanged.
    URIInfo loading(uri);
    if (!loading.load())
    {
        failure = "Failed to open " + uri.toString() + ":" + loading.getErrorMessage();
        return false;
    }
    // A true result from load is not enough; an error recorded on the URI also counts as failure.
    if (loading.hasError())
    {
        failure = "Failed to load " + uri.toString() + ":" + loading.getErrorMessage();
        return false;
    }
    data = loading.getData();
    return true;
}

bool DefaultUserMessageLibrary::initResources(const URIInfo& uri)
{
    texts.clear();
    juce::MemoryBlock data;
    juce::String failure;
    if (!loadMessageFile(uri, data, failure))
    {
        VQ_LOG_ERROR(failure);
        return false;
    }

    juce::String error;
    auto root = createXmlDocument(error, toString(data));
    if (root == nullptr)
    {
        VQ_LOG_ERROR("XML FormatError: " + error);
        return false;
    }
    loadFromXml(*root);
    return true;
}

void DefaultUserMessageLibrary::loadFromXml(const juce::XmlElement& root)
{
    texts.clear();
    addGroup(root, {});
}

// The prefix is empty at the root and otherwise ends in "/", so string "Title" in group
// "FactoryReset" in group "Dialogs" is stored as "Dialogs/FactoryReset/Title".
void DefaultUserMessageLibrary::addGroup(const juce::XmlElement& group, const juce::String& prefix)
{
    for (auto* child : group.getChildIterator())
    {
        const auto id = child->getStringAttribute("id");
        // Skipping an element without an id also skips everything nested in it, as the recursion
        // starts only below.
        if (id.isEmpty())
            continue;
        // Tag names are compared exactly (hasTagName would ignore case).
        if (child->getTagName() == "group")
            addGroup(*child, prefix + id + "/");
        else if (child->getTagName() == "string")
            texts.emplace(prefix + id, child->getAllSubText()); // the first definition stays
    }
}

const juce::String& DefaultUserMessageLibrary::getString(const juce::String& key) const
{
    auto it = texts.find(key);
    if (it != texts.end())
        return it->second;
    VQ_LOG_ERROR(missing + key);
    return missing;
}

juce::String DefaultUserMessageLibrary::fill(juce::String text, const juce::StringArray& arguments)
{
    // Markers numbered above the count stay in the text: "{1}/{2}{-1}" with the single argument
    // "A" becomes "A/{2}".
    const int count = juce::jmin(arguments.size(), 4);
    for (int n = 1; n <= count; ++n)
        text = text.replace("{" + juce::String(n) + "}", arguments[n - 1]);
    for (int n = 1; n <= count; ++n)
        text = text.replace("{-" + juce::String(n) + "}", {});
    return text;
}

juce::String DefaultUserMessageLibrary::format(const juce::String& key, const juce::String& a1, const juce::String& a2,
                                               const juce::String& a3, const juce::String& a4) const
{
    // An empty argument still counts, so its marker is replaced by nothing, whereas the shorter
    // overloads leave the higher markers standing.
    return fill(getString(key), {a1, a2, a3, a4});
}

juce::String DefaultUserMessageLibrary::format(const juce::String& key, const juce::String& a1, const juce::String& a2,
                                               const juce::String& a3) const
{
    return fill(getString(key), {a1, a2, a3});
}

juce::String DefaultUserMessageLibrary::format(const juce::String& key, const juce::String& a1,
                                               const juce::String& a2) const
{
    return fill(getString(key), {a1, a2});
}

juce::String DefaultUserMessageLibrary::format(const juce::String& key, const juce::String& a1) const
{
    return fill(getString(key), {a1});
}
} // namespace common
