#pragma once

#include "common/UserMessageLibrary.h"

#include <map>

namespace common
{
class URIInfo;

// The user-message library read from an XML file, normally "resource://config/usermessages.xml":
//   <messages>
//     <group id="Dialogs"><group id="FactoryReset">
//       <string id="Title">Factory reset</string>
//     </group></group>
//   </messages>
// A "group" adds its id and "/" to the keys inside it; a "string" defines the key made of
// the enclosing ids and its own, with its whole text content as the text. Elements without
// an id, and anything else, are ignored; a key defined twice keeps its first text.
class DefaultUserMessageLibrary : public UserMessageLibrary
{
public:
    DefaultUserMessageLibrary();

    // Empties the table and fills it from the file the URI names; false (table empty, one
    // error log line) when it cannot be loaded or parsed.
    bool initResources(const URIInfo& uri);
    // Empties the table and fills it from a parsed message file.
    void loadFromXml(const juce::XmlElement& root);

    juce::String format(const juce::String& key, const juce::String& a1, const juce::String& a2, const juce::String& a3,
                        const juce::String& a4) const override;
    juce::String format(const juce::String& key, const juce::String& a1, const juce::String& a2,
                        const juce::String& a3) const override;
    juce::String format(const juce::String& key, const juce::String& a1, const juce::String& a2) const override;
    juce::String format(const juce::String& key, const juce::String& a1) const override;
    // The text of the key; for a missing key, logs an error naming it and returns the
    // missing text.
    const juce::String& getString(const juce::String& key) const override;

    bool contains(const juce::String& key) const { return texts.count(key) != 0; }
    size_t size() const { return texts.size(); }

    // Fills "{n}" with argument n, then removes the markers "{-n}", for n = 1 to the
    // number of arguments given (at most four).
    static juce::String fill(juce::String text, const juce::StringArray& arguments);

private:
    // Where the message file comes from: one place, so the source can change without
    // touching the rest. False with the log text when it cannot be loaded.
    static bool loadMessageFile(const URIInfo& uri, juce::MemoryBlock& data, juce::String& failure);
    void addGroup(const juce::XmlElement& group, const juce::String& prefix);

    std::map<juce::String, juce::String> texts;
    const juce::String missing;
};
} // namespace common
