#include "calvoramodel/IntParameter.h"

#include "calvoramodel/IndexLookup.h"
#include "calvoramodel/ModelBuilder.h"

namespace calvoramodel
{
namespace
{
// The unit's value for an index, when it reported one.
std::optional<int> reportedValue(const std::map<int, int>* values, int index)
{
    if (values == nullptr)
        return std::nullopt;
    auto it = values->find(index);
    if (it == values->end())
        return std::nullopt;
    return it->second;
}
} // namespace

IntParameter::IntParameter(const juce::String& name, const juce::String& unit, int index, int kind)
    : model::NumericalParameter<int>(name, "int", unit), unitIndex(index), tableKind(kind)
{
}

void IntParameter::readValueXml(const juce::XmlElement& element, model::InitializationContext& context)
{
    model::NumericalParameter<int>::readValueXml(element, context);

    auto* builderContext = dynamic_cast<ModelBuilder::Context*>(&context);
    if (builderContext == nullptr)
        return;

    const auto name = element.getStringAttribute("calvora-index");
    if (name.isEmpty())
        return;

    if (auto index = symbolicIndexOf(builderContext->parameterTable, name))
    {
        setBinding(*index, parameterTable);
        // A value the unit did not report keeps the template's value.
        if (auto value = reportedValue(builderContext->parameterValues, *index))
            setValue(*value);
    }
    else if (auto setupIndex = symbolicIndexOf(builderContext->setupTable, name))
    {
        setBinding(*setupIndex, setupTable);
        if (auto value = reportedValue(builderContext->setupValues, *setupIndex))
            setValue(*value);
    }
    else if (auto informationIndex = symbolicIndexOf(builderContext->informationTable, name))
    {
        // Information values arrive with the unit's reports; until then the template's value.
        setBinding(*informationIndex, informationTable);
    }
}

void IntParameter::setValue(int newValue)
{
    // The echo of an older send: a newer value is on its way to the unit.
    if (applyingReport && consumeEcho(newValue))
        return;
    model::NumericalParameter<int>::setValue(newValue);
}

bool IntParameter::consumeEcho(int reportedValue)
{
    if (expectedValues.empty())
        return false;
    while (!expectedValues.empty() && expectedValues.front() != reportedValue)
        expectedValues.pop_front();
    if (expectedValues.empty())
        return false;
    expectedValues.pop_front();
    return !expectedValues.empty();
}

void IntParameter::setBinding(int newUnitIndex, int newTableKind)
{
    unitIndex = newUnitIndex;
    tableKind = newTableKind;
}

void IntParameter::expectValue(int value)
{
    expectedValues.push_back(value);
    while (expectedValues.size() > maxExpectedValues)
        expectedValues.pop_front();
}
} // namespace calvoramodel
