#pragma once

#include "remote/UnitSession.h"
#include "usb/USBDeviceDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace model
{
class ParameterSetModel;
}

namespace vq
{
// One connected unit in the rack: it holds the unit's session over the device's own channel
// and is opened when racked or clicked.
//
// Stand-in of its final shape, to be replaced by the racked unit that connects the unit and
// opens its window: until then it shows the unit's label on a plain plate and counts the
// openings it was asked for.
class RackedCalvora : public juce::Component
{
public:
    static constexpr int plateHeight = 67;

    // Makes the unit over its own channel to the device.
    RackedCalvora(model::ParameterSetModel& rackModel, const usb::USBDeviceDescription& device);
    ~RackedCalvora() override;

    void open();
    int getOpenCount() const { return openCount; }

    remote::UnitSession& getUnitSession() { return session; }
    const juce::String& getLabel() const { return label; }

    void paint(juce::Graphics& g) override;

private:
    remote::UnitSession session;
    juce::String label;
    model::ParameterSetModel& rackModel;
    int openCount = 0;
};
} // namespace vq
