/*
 * Binds a text parameter to a unit text while its XML is read, by resolving the symbolic index
 * against the builder's string table.
 */
#include "calvoramodel/StringParameter.h"

#include "calvoramodel/IndexLookup.h"
#include "calvoramodel/ModelBuilder.h"

namespace calvoramodel
{
StringParameter::StringParameter(const juce::String& name, const juce::String& unit, int index)
    : model::StringParameter(name, "string", unit), stringIndex(index)
{
}

void StringParameter::readValueXml(const juce::XmlElement& element, model::InitializationContext& context)
{
    // Runs first, so that a text from the unit, set below, overrides what the base class read.
    model::StringParameter::readValueXml(element, context);

    // With another kind of context there is no string table, and the index stays as constructed.
    auto* builderContext = dynamic_cast<ModelBuilder::Context*>(&context);
    if (builderContext == nullptr)
        return;

    const auto index = symbolicIndexOf(builderContext->stringTable, element.getStringAttribute("calvora-index"));
    if (!index.has_value())
        return;
    stringIndex = *index;

    // A text the unit did not give (a failed speaker-name read) keeps the template's value.
    if (builderContext->stringValues != nullptr)
    {
        auto it = builderContext->stringValues->find(stringIndex);
        if (it != builderContext->stringValues->end())
            setValue(it->second);
    }
}
} // namespace calvoramodel
