#pragma once

#include "model/StringParameter.h"

#include <juce_core/juce_core.h>

namespace calvoramodel
{
// A text parameter bound to one text of the unit (0 and 1 the speaker file names, 2 the preset
// name), named by its "calvora-index" in the unit's string table. The unit's reports update it;
// it is never sent. Message thread only.
class StringParameter : public model::StringParameter
{
public:
    StringParameter() = default;
    StringParameter(const juce::String& name, const juce::String& unit, int stringIndex);

    void readValueXml(const juce::XmlElement& element, model::InitializationContext& context) override;

    int getStringIndex() const { return stringIndex; }

private:
    int stringIndex = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE(StringParameter)
};
} // namespace calvoramodel
