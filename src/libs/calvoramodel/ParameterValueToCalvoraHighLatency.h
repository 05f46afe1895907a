#pragma once

#include "calvoramodel/ParameterValueToCalvoraStrategy.h"

#include "common/Timer.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <utility>

namespace calvoramodel
{
class Model;

// For a slow link: at most one value per unit parameter every 200 ms. A change starts the
// parameter's timer; its tick sends the value the parameter holds then, unless the unit holds
// that value already, and stops. The last value of a movement is sent at most 200 ms after it.
// A setup value and a parameter of the same index number are throttled independently.
class ParameterValueToCalvoraHighLatency : public ParameterValueToCalvoraStrategy
{
public:
    static constexpr int throttlePeriodMs = 200;
    // No value known to be on the unit.
    static constexpr int unknownValue = -1;

    using Key = std::pair<int, int>; // {table kind, unit index}

    explicit ParameterValueToCalvoraHighLatency(Model& model);
    ~ParameterValueToCalvoraHighLatency() override;

    void onParameterChanged(IntParameter& parameter) override;
    // The unit's own value becomes the value it is known to hold, so that setting the parameter
    // back to a value sent before is sent again.
    void onValueReported(int tableKind, int unitIndex, int value) override;
    void reset() override;

    // One tick of a parameter's throttle, as its timer runs it.
    void tick(const Key& key);

    bool isThrottling(const Key& key) const;
    // The value the unit is known to hold; unknownValue when none.
    int getLastSentValue(const Key& key) const;

private:
    struct Entry
    {
        juce::WeakReference<IntParameter> parameter;
        int lastSentValue = unknownValue;
        std::unique_ptr<common::Timer> timer;
    };

    Model& model;
    std::map<Key, Entry> entries;
};
} // namespace calvoramodel
