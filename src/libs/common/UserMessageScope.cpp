/*
 * Puts a fixed prefix before short ids and passes the joined key to the user-message library. Each
 * text method asks findLibrary first, so a scope made too early starts to work once a library is
 * registered. The format overloads fall back on getString, which logs the error and gives the
 * missing text.
 */
#include "common/UserMessageScope.h"

#include "common/Logger.h"

namespace common
{
namespace
{
juce::String withSlash(const juce::String& prefix)
{
    // An empty prefix gets no slash, so that ids can be full keys.
    return prefix.isEmpty() || prefix.endsWithChar('/') ? prefix : prefix + "/";
}
} // namespace

UserMessageScope::UserMessageScope(const juce::String& scopePrefix)
    : UserMessageScope(scopePrefix, UserMessageLibrary::getService())
{
}

// Only the pointer is kept, so a given library must outlive the scope and its copies.
UserMessageScope::UserMessageScope(const juce::String& scopePrefix, const UserMessageLibrary* messageLibrary)
    : prefix(withSlash(scopePrefix)), library(messageLibrary)
{
}

const UserMessageLibrary* UserMessageScope::findLibrary() const
{
    return library != nullptr ? library : UserMessageLibrary::getService();
}

juce::String UserMessageScope::getString(const juce::String& id) const
{
    if (auto* messages = findLibrary())
        return messages->getString(getKey(id));
    VQ_LOG_ERROR("No user-message library for " + getKey(id));
    return UserMessageLibrary::missingText;
}

juce::String UserMessageScope::format(const juce::String& id, const juce::String& a1) const
{
    if (auto* messages = findLibrary())
        return messages->format(getKey(id), a1);
    return getString(id);
}

juce::String UserMessageScope::format(const juce::String& id, const juce::String& a1, const juce::String& a2) const
{
    if (auto* messages = findLibrary())
        return messages->format(getKey(id), a1, a2);
    return getString(id);
}

juce::String UserMessageScope::format(const juce::String& id, const juce::String& a1, const juce::String& a2,
                                      const juce::String& a3) const
{
    if (auto* messages = findLibrary())
        return messages->format(getKey(id), a1, a2, a3);
    return getString(id);
}
} // namespace common
