// A Dravik on the simulated driver, opened and parsed as the program does it, with the interface
// facade built on it; and helpers to read the driver's record of SET requests.
#pragma once

#include "KivoModel/DravikProductDefinition.h"
#include "KivoModel/OstridInterface.h"

#include <UacLib/DriverApi.h>
#include <UacLib/UacTopology.h>
#include <UacSimControl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class UsbDeviceImpl;
class MonitorControllerModel;

namespace kivotest
{
// The entity ids of the simulated interface.
namespace entity
{
constexpr uint8_t opticalIn = 3;
constexpr uint8_t inputFeature = 10;
constexpr uint8_t mixer = 20;
constexpr uint8_t monitorFeature = 21;
constexpr uint8_t mixFeature = 22;
constexpr uint8_t mixer2 = 23;      // the extended interface's second mixer unit (third output pair)
constexpr uint8_t mixFeature2 = 24; // the feature unit on its outputs
constexpr uint8_t opticalOut = 32;  // the extended interface's optical output terminal
constexpr uint8_t routingMatrix = 51;
constexpr uint8_t monitorController = 54;
} // namespace entity

// One recorded class SET request, decoded.
struct SetRequest
{
    uint8_t entity;
    uint8_t selector;
    uint8_t channel;
    std::vector<uint8_t> data;
    int status;

    int asInt16() const { return data.size() >= 2 ? (int16_t) (data[0] | (data[1] << 8)) : 0; }
    int asByte() const { return data.empty() ? -1 : data[0]; }
};

// Raw 8.8 dB as the device takes it.
inline int raw(double decibels)
{
    return (int16_t) (uint16_t) (int) (decibels * 256.0);
}

// A larger member of the family, as the simulated driver's "extended" interface is built: two
// optical ports (16 digital inputs, 23 mixer inputs) and three output pairs over two mixer units
// (main mix, cue, cue 2), so two aux mixes.
class ExtendedProductDefinition : public DravikProductDefinition
{
public:
    juce::String getName() const override { return "dravik-extended"; }
    const ProductRoutingDefinition* getRoutingDefinition() const override;
    const ProductChannelLayoutDefinition* getChannelLayoutDefinition() const override;
    int getNumOpticalInputs() const override { return 2; }
    int getNumOpticalOutputs() const override { return 2; }
};

extern const ExtendedProductDefinition extendedProductDefinition;
constexpr const char* extendedVariant = "extended";

class SimulatedInterface
{
public:
    // Plugs a default Dravik (or the descriptor variant given), binds the simulated driver, opens
    // the device and parses its unit tree; the SET log is cleared afterwards unless keepLog is set.
    explicit SimulatedInterface(const ProductDefinition& product = dravikProductDefinition,
                                juce::ApplicationCommandManager* commands = nullptr, bool keepLog = false,
                                const char* descriptorVariant = nullptr);
    ~SimulatedInterface();

    int32_t getDeviceId() const { return deviceId; }
    UacLib::UacTopology& getTopology() { return *topology; }
    OstridInterface& getInterface() { return *facade; }
    MixerModel& mixer();
    SystemModel& system();
    MonitorControllerModel& monitor();

    // The class SET requests (AudioControlRequestSet) since the last clear, in order.
    static std::vector<SetRequest> controlSets();
    // Those on one entity and selector.
    static std::vector<SetRequest> controlSets(uint8_t entity, uint8_t selector);
    // Every SET-log record of a driver operation ("SetSampleRate", ...).
    static std::vector<UacSimSetRecord> driverCalls(const char* operation);
    static void clearLog() { UACSIM_ClearSetLog(); }

    // Refuses the next count class requests of that kind (-1 selector: any).
    static void refuse(const char* operation, int entity, int selector, int count = -1, int skip = 0);

private:
    int32_t deviceId = 0;
    std::shared_ptr<const UacLib::driver::DriverApi> api;
    std::unique_ptr<UsbDeviceImpl> device;
    std::unique_ptr<UacLib::UacTopology> topology;
    std::unique_ptr<OstridInterface> facade;
};

// The extended interface with its product.
class ExtendedInterface : public SimulatedInterface
{
public:
    explicit ExtendedInterface(juce::ApplicationCommandManager* commands = nullptr, bool keepLog = false)
        : SimulatedInterface(extendedProductDefinition, commands, keepLog, extendedVariant)
    {
    }
};

// Polls the mixer once, as its timer does, and makes sure the pass read everything. A pass that
// outlasts its request budget (a sanitizer build on a loaded machine) may lose its last reads, and
// the pass after it rests: this waits for such a rest to end before a pass and repeats a pass that
// outlasted its budget, calling beforeEachPass (which resets what the test records) before every
// pass. Fails the test when no pass of a few fits its budget.
void pollWholePass(MixerModel& mixer, const std::function<void()>& beforeEachPass = {});

// Starts every test from an empty simulated bus and the driver's defaults.
class SimulatedInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override { UACSIM_Reset(); }
    void TearDown() override { UACSIM_Reset(); }
};
} // namespace kivotest
