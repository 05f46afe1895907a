/*
 * Loads parameter templates from XML resources into a map and hands them out by type. Entries are
 * neither replaced nor removed, so a pointer from getTemplate holds as long as the library.
 */
#include "model/DefaultParameterSetTemplateLibrary.h"

#include "common/Logger.h"
#include "common/ResourceStore.h"
#include "common/XmlParser.h"

namespace model
{
const juce::XmlElement* DefaultParameterSetTemplateLibrary::getTemplate(const juce::String& type) const
{
    auto it = templates.find(type);
    return it == templates.end() ? nullptr : it->second.element.get();
}

bool DefaultParameterSetTemplateLibrary::hasTemplate(const juce::String& type) const
{
    return templates.count(type) != 0;
}

bool DefaultParameterSetTemplateLibrary::addTemplatesFromFile(const juce::String& resourcePattern)
{
    auto& store = common::ResourceStore::getInstance();
    for (const auto& entry : store.findEntries(resourcePattern))
    {
        const auto bytes = store.getResource(entry);
        juce::String error;
        auto document = common::parseXml(bytes, error);
        if (document == nullptr)
        {
            VQ_LOG_ERROR("Parameter template " + entry + " is not valid XML: " + error);
            return false;
        }
        // The result is ignored: a type already present is skipped without failing the load. A
        // pattern that matches nothing also ends in true.
        addTemplate(*document);
    }
    return true;
}

bool DefaultParameterSetTemplateLibrary::addTemplate(const juce::XmlElement& element)
{
    // Elements without this attribute share one key, so only the first of them is kept.
    const auto type = element.getStringAttribute("type");
    if (templates.count(type) != 0)
        return false;
    // The element is copied because the caller's document goes away after loading.
    templates.emplace(type, Entry{type, std::make_unique<juce::XmlElement>(element)});
    return true;
}
} // namespace model
