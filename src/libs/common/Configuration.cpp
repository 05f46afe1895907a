/*
 * Keeps settings as a map from section name to an owned XML element and converts that map from and
 * to one XML tree. Loading copies sections in and then notifies observers; saving notifies them
 * first and then copies out, so the map shares no nodes with the trees passed in or handed back.
 * The free functions below work on a single section element and do not touch the map.
 */
#include "common/Configuration.h"

namespace common
{
Configuration::Configuration(const juce::String& configurationName) : name(configurationName) {}

Configuration::~Configuration() = default;

bool Configuration::hasSection(const juce::String& sectionName) const
{
    return sections.count(sectionName) != 0;
}

// The map keeps ownership: the pointer can be used to edit the section, but dangles after clear or
// a successful fromXml.
juce::XmlElement* Configuration::getSection(const juce::String& sectionName) const
{
    auto it = sections.find(sectionName);
    return it != sections.end() ? it->second.get() : nullptr;
}

juce::XmlElement& Configuration::getOrCreateSection(const juce::String& sectionName)
{
    auto& slot = sections[sectionName];
    // The lookup above has just inserted a null pointer for an unknown name, so null means new. It
    // must be filled at once, because toXml dereferences every section.
    if (slot == nullptr)
    {
        slot = std::make_unique<juce::XmlElement>("section");
        slot->setAttribute("name", sectionName);
    }
    return *slot;
}

juce::StringArray Configuration::getSectionNames() const
{
    juce::StringArray names;
    for (const auto& [sectionName, section] : sections)
        names.add(sectionName);
    return names;
}

juce::String Configuration::getSectionEntry(const juce::String& sectionName, const juce::String& key,
                                            const juce::String& defaultText) const
{
    auto* section = getSection(sectionName);
    if (section == nullptr)
        return defaultText;
    for (auto* child : section->getChildWithTagNameIterator("value"))
    {
        if (child->getStringAttribute("name") != key)
            continue;
        const auto text = child->getAllSubText();
        // The first entry with the key decides, and a stored empty text cannot be told from a
        // missing entry.
        return text.isEmpty() ? defaultText : text;
    }
    return defaultText;
}

void Configuration::setSectionEntry(const juce::String& sectionName, const juce::String& key, const juce::String& text)
{
    auto& section = getOrCreateSection(sectionName);
    juce::XmlElement* entry = nullptr;
    for (auto* child : section.getChildWithTagNameIterator("value"))
        if (child->getStringAttribute("name") == key)
        {
            entry = child;
            break;
        }
    if (entry == nullptr)
    {
        entry = section.createNewChildElement("value");
        entry->setAttribute("name", key);
    }
    // Nested elements must go too, since getSectionEntry joins the text of all descendants. The
    // "name" attribute stays.
    entry->deleteAllChildElements();
    entry->addTextElement(text);
}

bool Configuration::fromXml(const juce::XmlElement& element)
{
    if (element.getTagName() != name)
        return false;

    // Cleared only after the tag check, so a foreign root leaves the sections as they were.
    sections.clear();
    for (auto* child : element.getChildIterator())
    {
        if (child->getTagName() != "section") // tag names are compared exactly
            continue;
        const auto sectionName = getSectionName(*child);
        if (sections.count(sectionName) == 0)
            sections.emplace(sectionName, copySection(*child));
    }
    // Raised last, so observers that read their sections find the complete new map.
    Subject<ConfigurationResetEvent>::notify(ConfigurationResetEvent{this});
    return true;
}

std::unique_ptr<juce::XmlElement> Configuration::toXml()
{
    // Must come before the copying: what observers write into their sections now is still part of
    // the result.
    Subject<ConfigurationNeedUpdateEvent>::notify(ConfigurationNeedUpdateEvent{this});
    auto root = std::make_unique<juce::XmlElement>(name);
    // The root takes ownership of the raw pointer, hence a copy and not the map's own element.
    for (const auto& [sectionName, section] : sections)
        root->addChildElement(new juce::XmlElement(*section));
    return root;
}

void Configuration::clear()
{
    sections.clear();
}

//==============================================================================
juce::XmlElement* findEntry(const juce::XmlElement& section, const juce::String& entryName)
{
    // Accepts any tag, unlike getSectionEntry, which looks at "value" elements only. The
    // hasAttribute test keeps an element without a name from matching an empty entryName.
    for (auto* child : section.getChildIterator())
        if (!child->isTextElement() && child->hasAttribute("name") && child->getStringAttribute("name") == entryName)
            return child;
    return nullptr;
}

bool hasEntry(const juce::XmlElement& section, const juce::String& entryName)
{
    return findEntry(section, entryName) != nullptr;
}

juce::XmlElement& getOrCreateEntry(juce::XmlElement& section, const juce::String& entryName)
{
    if (auto* entry = findEntry(section, entryName))
        return *entry;
    auto* entry = section.createNewChildElement("value");
    entry->setAttribute("name", entryName);
    return *entry;
}

void setEntryElement(juce::XmlElement& section, const juce::String& entryName, const juce::XmlElement& element)
{
    // Copied first: the element may live inside the entry that is about to be emptied.
    auto copy = std::make_unique<juce::XmlElement>(element);
    auto& entry = getOrCreateEntry(section, entryName);
    entry.deleteAllChildElements();
    entry.addChildElement(copy.release());
}

std::unique_ptr<juce::XmlElement> getEntryElement(const juce::XmlElement& section, const juce::String& entryName,
                                                  std::unique_ptr<juce::XmlElement> defaultElement)
{
    // Text nodes are skipped, so an entry written by setSectionEntry, which holds only text,
    // yields the default.
    if (auto* entry = findEntry(section, entryName))
        for (auto* child : entry->getChildIterator())
            if (!child->isTextElement())
                return std::make_unique<juce::XmlElement>(*child);
    return defaultElement;
}

juce::String getSectionName(const juce::XmlElement& section)
{
    return section.getStringAttribute("name");
}

std::unique_ptr<juce::XmlElement> copySection(const juce::XmlElement& section)
{
    return std::make_unique<juce::XmlElement>(section);
}
} // namespace common
