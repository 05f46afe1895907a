// Fuzz target of Dravik's audio-class descriptor parser: the configuration descriptor is device
// input. The bytes become the configuration descriptor of a device without a driver, which is
// parsed into a unit tree; then every look-up and descriptor test is exercised. Nothing may read
// outside the bytes, loop or recurse without end.
#include "UacLib/UacTopology.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

#include <cstddef>
#include <cstdint>

namespace
{
// Requests never reach a driver: the device stays closed.
class BytesDevice : public UacLib::UsbDeviceImplBase
{
public:
    BytesDevice(const std::uint8_t* data, std::size_t size) : bytes(data, data + size) {}

    std::uint16_t getVendorId() const override { return 0x2708; }
    std::uint16_t getProductId() const override { return 4; }
    std::uint16_t getReleaseNumber() const override { return 0x0102; }
    juce::String getProductText() const override { return {}; }
    int getConfigurationCount() const override { return 1; }
    std::unique_ptr<UacLib::UsbConfigurationDescriptor> getConfigurationDescriptor(int index) const override
    {
        if (index != 0)
            return nullptr;
        return std::make_unique<UacLib::UsbConfigurationDescriptor>(const_cast<UacLib::UsbDevice*>(&device),
                                                                    bytes.data(), bytes.size());
    }
    juce::String getStringDescriptor(std::uint16_t, std::uint8_t) override { return {}; }
    int open() override { return UacLib::status::failure; }
    int close() override { return UacLib::status::failure; }
    int controlRequest(UacLib::ControlRequest&) override { return UacLib::status::deviceNotOpen; }
    void* getHandle() const override { return nullptr; }

    UacLib::UsbDevice* get() { return &device; }

private:
    std::vector<std::uint8_t> bytes;
    UacLib::UsbDevice device{*this};
};

struct NoPoll : UacLib::PollingTimer::Listener
{
    void poll() override {}
};

// Clock units join the message thread's polling timer: the fuzzing thread is the message thread.
// Everything process-wide that the parse touches is created here, before the shutdown is registered,
// so that the shutdown runs while all of it still exists.
bool initialiseOnce()
{
    juce::MessageManager::getInstance();
    NoPoll starter;
    UacLib::PollingTimer::getInstance()->addListener(&starter);
    UacLib::PollingTimer::getInstance()->removeListener(&starter);
    std::atexit(
        []
        {
            juce::DeletedAtShutdown::deleteAll();
            juce::MessageManager::deleteInstance();
        });
    return true;
}

void exercise(UacLib::UacTopology& topology)
{
    volatile long sink = 0;
    for (int id = 0; id < 256; ++id)
    {
        if (auto* unit = topology.findUnit(id))
            sink = sink + unit->getNumChannels();
        if (auto* clock = topology.findClockSource(id))
            sink = sink + clock->getClockType().length();
    }
    for (int i = 0; i < topology.getNumMixerUnits(); ++i)
    {
        auto* mixer = topology.getMixerUnit(i);
        sink = sink + mixer->getTotalInputChannels() + mixer->getNumInputPins() + mixer->getSourceId(i);
        sink = sink + UacLib::UacMixerUnit::mixerControlNumber(i, 3, mixer->getNumChannels());
    }
    for (int i = 0; i < topology.getNumExtensionUnits(); ++i)
    {
        auto* unit = topology.getExtensionUnit(i);
        sink = sink + unit->getTotalInputChannels() + unit->getExtensionCode() + unit->getNumChannels();
    }
    for (int i = 0; i < topology.getNumFeatureUnits(); ++i)
    {
        auto* unit = topology.getFeatureUnit(i);
        for (int channel = 0; channel < 64; ++channel)
            sink = sink + unit->hasInputGainControl(channel) + unit->isPhaseInverterProgrammable(channel);
    }
    for (int i = 0; i < topology.getNumInputTerminals(); ++i)
        sink =
            sink + topology.getInputTerminal(i)->getClockSourceId() + topology.getInputTerminal(i)->getTerminalType();
    for (int i = 0; i < topology.getNumOutputTerminals(); ++i)
        sink = sink + topology.getOutputTerminal(i)->getClockSourceId();
    for (int i = 0; i < topology.getNumClockSelectors(); ++i)
    {
        auto* selector = topology.getClockSelector(i);
        for (int pin = 0; pin < 258; ++pin)
            sink = sink + selector->getSourceIdOfPin(pin);
        UacLib::UacClockSource* source = nullptr;
        sink = sink + selector->getSelectedSource(source);
        sink = sink + selector->selectSource(selector->getSourceIdOfPin(1));
    }
    for (int i = 0; i < topology.getNumClockSources(); ++i)
        topology.getClockSource(i)->poll();
    if (auto* header = topology.getHeader())
        sink = sink + header->getTotalLength();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = initialiseOnce();
    (void) initialised;

    // The driver hands over at most one 1024-byte buffer.
    BytesDevice device(data, std::min<std::size_t>(size, 1024));
    const auto configuration = device.getConfigurationDescriptor(0);
    (void) configuration->hasAudioInterface();
    for (int n = 0; n < 4; ++n)
        (void) configuration->getSubDescriptor(n);

    UacLib::UacTopology topology(device.get());
    if (topology.parse())
        exercise(topology);
    return 0;
}
