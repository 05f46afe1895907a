#pragma once

#include "common/UserMessageLibrary.h"

namespace common
{
// The texts of one dialog or panel: a key prefix such as "Dialogs/FactoryReset" in front of
// short ids ("Title", "Message"). A small value, copied freely; it uses the registered
// user-message library and never owns it.
class UserMessageScope
{
public:
    // The prefix gets a final "/" when it is not empty and lacks one, so both spellings make
    // the same scope.
    explicit UserMessageScope(const juce::String& prefix = {});
    // A scope on a given library instead of the registered one.
    UserMessageScope(const juce::String& prefix, const UserMessageLibrary* library);

    const juce::String& getPrefix() const { return prefix; }
    juce::String getKey(const juce::String& id) const { return prefix + id; }

    juce::String getString(const juce::String& id) const;
    juce::String format(const juce::String& id, const juce::String& a1) const;
    juce::String format(const juce::String& id, const juce::String& a1, const juce::String& a2) const;
    juce::String format(const juce::String& id, const juce::String& a1, const juce::String& a2,
                        const juce::String& a3) const;

private:
    // The library; looked up again at each use when none was registered when the scope was
    // made. Null when there is still none: texts then read as the missing text, with an
    // error line.
    const UserMessageLibrary* findLibrary() const;

    juce::String prefix;
    const UserMessageLibrary* library = nullptr;
};
} // namespace common
