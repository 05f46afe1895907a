#include "RackedCalvora.h"

#include "calvora/Calvora.h"
#include "common/Logger.h"
#include "usb/USBChannel.h"

namespace vq
{
RackedCalvora::RackedCalvora(model::ParameterSetModel& model, const usb::USBDeviceDescription& device)
    : rackModel(model)
{
    session.useMessageManagerNotifier(std::make_unique<usb::USBChannel>(device));
    auto* unit = session.getUnit();
    if (unit == nullptr || !unit->isRunning())
        VQ_LOG_WARNING("Fail to connect to Calvora #" + device.serialNumber);
    label = session.getUnitIdentifier() + " #" + device.serialNumber;
    setSize(726, plateHeight);
}

RackedCalvora::~RackedCalvora() = default;

void RackedCalvora::open()
{
    ++openCount;
}

void RackedCalvora::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat().reduced(1.0f);
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff4a4a50), bounds.getY(), juce::Colour(0xff2b2b30),
                                                     bounds.getBottom()));
    g.fillRoundedRectangle(bounds, 3.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawRoundedRectangle(bounds, 3.0f, 1.0f);
    g.setColour(juce::Colour(0xffeeeef2));
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    g.drawFittedText(label, getLocalBounds().reduced(24, 0), juce::Justification::centredLeft, 1);
}
} // namespace vq
