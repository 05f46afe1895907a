#pragma once

#include "model/NumericalParameter.h"

#include <juce_core/juce_core.h>

#include <deque>

namespace calvoramodel
{
// An integer parameter bound to one value of the unit: a parameter (kind 1), a setup value
// (kind 2) or a read-only information value (kind 3), named by its symbolic index. Built by
// ModelBuilder from a template whose "calvora-index" attribute names the value; the unit's
// current value becomes the parameter's starting value.
//
// Sent values are remembered until the unit echoes them, so that the echo of an older value
// does not pull back a widget that has moved on (see setValue). Message thread only.
class IntParameter : public model::NumericalParameter<int>
{
public:
    enum TableKind
    {
        noTable = 0,
        parameterTable = 1,
        setupTable = 2,
        informationTable = 3
    };

    // A unit that never echoes would otherwise let the list grow for ever; the oldest values
    // are dropped beyond this.
    static constexpr size_t maxExpectedValues = 64;

    IntParameter() = default;
    IntParameter(const juce::String& name, const juce::String& unit, int unitIndex, int tableKind);

    // The template's range and value, then the binding named by "calvora-index" and the value
    // the unit reported for it (when the context is a ModelBuilder::Context).
    void readValueXml(const juce::XmlElement& element, model::InitializationContext& context) override;

    using model::NumericalParameter<int>::setValue;
    // While a unit report is applied, echoes of values sent earlier are consumed: a report
    // equal to an expected value while newer values are still expected changes nothing.
    void setValue(int newValue) override;

    int getUnitIndex() const { return unitIndex; }
    int getTableKind() const { return tableKind; }
    void setBinding(int newUnitIndex, int newTableKind);

    // A value sent to the unit whose echo is awaited.
    void expectValue(int value);
    // Takes a reported value as the echo of a sent one: drops the expected values up to and
    // including the first equal to it. True when it was one, and newer sent values are still
    // expected (the report then must not change the parameter).
    bool consumeEcho(int reportedValue);
    // Takes back the value expected last (its send failed: no echo will come).
    void withdrawLastExpectedValue()
    {
        if (!expectedValues.empty())
            expectedValues.pop_back();
    }
    const std::deque<int>& getExpectedValues() const { return expectedValues; }
    void clearExpectedValues() { expectedValues.clear(); }

    bool isApplyingReport() const { return applyingReport; }
    void setApplyingReport(bool applying) { applyingReport = applying; }

private:
    int unitIndex = -1;
    int tableKind = noTable;
    std::deque<int> expectedValues;
    bool applyingReport = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(IntParameter)
};
} // namespace calvoramodel
