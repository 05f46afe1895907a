/*
 * Plugs a device into the simulated driver and builds the program's own stack on it: driver
 * binding, USB device, parsed unit tree, then the interface facade. Tests act through the models
 * of that facade and read back what reached the driver from its SET log. The log and the injected
 * faults belong to the driver library, not to one object, which is why their helpers are static.
 * The file also defines the larger product that goes with the extended descriptor variant.
 */
#include "SimulatedInterface.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"

#include <UacLib/RequestBudget.h>
#include <UacLib/UsbDeviceImpl.h>

#include <cstring>

namespace kivotest
{
namespace
{
class ExtendedRoutingDefinition : public DravikRoutingDefinition
{
public:
    // The playback channels (mixer inputs 19 to 22) are the device's sources 0 to 3.
    int getInputSourceId(int inputChannel) const override
    {
        // The other inputs move up by four to make room: input 0 gives 4 and input 18 gives 22,
        // while 19 gives 0. Inputs 0 to 22 thus use each id from 0 to 22 once.
        return inputChannel >= 19 ? inputChannel - 19 : inputChannel + 4;
    }
};

// Lists 23 inputs and then 6 outputs. The order matters: 3 analogue and 16 digital inputs put the
// playback channels at 19 to 22, the range that the routing definition above treats as playback.
class ExtendedChannelLayoutDefinition : public ProductChannelLayoutDefinition
{
public:
    const std::vector<ChannelLayoutEntry>& getChannels() const override
    {
        // Built on the first call and kept until the program ends, so references to the list and
        // its entries stay valid.
        static const std::vector<ChannelLayoutEntry> channels = make();
        return channels;
    }

private:
    static std::vector<ChannelLayoutEntry> make()
    {
        using E = ChannelLayoutEntry;
        std::vector<ChannelLayoutEntry> c{
            {E::input, E::analogueInput, 0, "Mic 1/DI", "Mic 1+2", true, false},
            {E::input, E::analogueInput, 1, "Mic 2", "Mic 1+2", true, false},
            {E::input, E::analogueInput, 2, "No Vantor", "No Vantor", false, false},
        };
        const auto pairOf = [](int first) { return juce::String(first) + "+" + juce::String(first + 1); };
        // i - (i & 1) + 1 is the one-based number of the pair's first channel. For i = 5 it is 5 -
        // 1 + 1 = 5, so "Digi 6" gets "Digi 5+6", the same pair name as its neighbour at i = 4.
        for (int i = 0; i < 16; ++i)
            c.push_back({E::input, E::digitalInput, i, "Digi " + juce::String(i + 1), "Digi " + pairOf(i - (i & 1) + 1),
                         true, false});
        for (int i = 0; i < 4; ++i)
            c.push_back({E::input, E::dawPlayback, i, "DAW " + juce::String(i + 1), "DAW " + pairOf(i - (i & 1) + 1),
                         true, false});
        c.push_back({E::output, E::mainOutput, 0, "MASTER L", "MASTER MIX", false, false});
        c.push_back({E::output, E::mainOutput, 1, "MASTER R", "MASTER MIX", false, false});
        c.push_back({E::output, E::cueOutput, 0, "CUE L", "CUE", false, false});
        c.push_back({E::output, E::cueOutput, 1, "CUE R", "CUE", false, false});
        // The index within the kind runs on over both cue pairs, 0 to 3; the pair name is what
        // separates them.
        c.push_back({E::output, E::cueOutput, 2, "CUE 2 L", "CUE 2", false, false});
        c.push_back({E::output, E::cueOutput, 3, "CUE 2 R", "CUE 2", false, false});
        return c;
    }
};

// The product returns the addresses of these two objects, so they have static lifetime and outlast
// every interface built on them.
const ExtendedRoutingDefinition extendedRouting;
const ExtendedChannelLayoutDefinition extendedLayout;
} // namespace

const ExtendedProductDefinition extendedProductDefinition;

const ProductRoutingDefinition* ExtendedProductDefinition::getRoutingDefinition() const
{
    return &extendedRouting;
}

const ProductChannelLayoutDefinition* ExtendedProductDefinition::getChannelLayoutDefinition() const
{
    return &extendedLayout;
}

// A constructor cannot use the ASSERT macros, which return a value-less result, so failures are
// recorded with ADD_FAILURE and an early return. The facade is then null, and mixer(), system()
// and monitor() must not be called.
SimulatedInterface::SimulatedInterface(const ProductDefinition& product, juce::ApplicationCommandManager* commands,
                                       bool keepLog, const char* descriptorVariant)
{
    UacSimDeviceSpec spec{};
    spec.descriptorVariant = descriptorVariant;
    deviceId = UACSIM_Plug(&spec);
    juce::String error;
    api = UacLib::driver::bindDriverLibrary(juce::File(UACSIM_LIBRARY_PATH), error);
    if (api == nullptr)
    {
        ADD_FAILURE() << "the simulated driver does not bind: " << error;
        return;
    }
    UacLib::driver::setCurrentDriver(api);
    api->enumerateDevices();
    // Takes the last device enumerated. The fixture empties the bus before each test, so with one
    // device plugged this is index 0.
    const auto index = api->getDeviceCount() - 1;
    UacLib::driver::Handle handle = nullptr;
    if (api->openDeviceByIndex(index, &handle) != 0)
    {
        ADD_FAILURE() << "the simulated device does not open";
        return;
    }
    device = std::make_unique<UsbDeviceImpl>(api, handle, index);
    // The handle is needed only to construct the device object. It is closed before device->open()
    // opens the device for the object's own use.
    api->closeDevice(handle);
    EXPECT_EQ(device->open(), 0);
    topology = std::make_unique<UacLib::UacTopology>(device->getDevice());
    EXPECT_TRUE(topology->parse());
    facade = std::make_unique<OstridInterface>(*topology, product, commands);
    // Building the facade already sends requests, the default routing and the optical modes, so
    // the log is emptied here to let a test see only its own. Tests of the construction pass
    // keepLog.
    if (!keepLog)
        clearLog();
}

SimulatedInterface::~SimulatedInterface()
{
    // Taken down from the top: the facade refers to the topology, and the topology to the device,
    // so the device is closed only after both are gone. It is null if the constructor gave up
    // early.
    facade.reset();
    topology.reset();
    if (device != nullptr)
        device->close();
    device.reset();
}

MixerModel& SimulatedInterface::mixer()
{
    return *facade->getMixerModel();
}

SystemModel& SimulatedInterface::system()
{
    return *facade->getSystemModel();
}

MonitorControllerModel& SimulatedInterface::monitor()
{
    return *facade->getMixerModel()->getMonitorController();
}

std::vector<SetRequest> SimulatedInterface::controlSets()
{
    std::vector<SetRequest> requests;
    const auto count = UACSIM_GetSetLogCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        UacSimSetRecord record{};
        if (UACSIM_GetSetLogEntry(i, &record) != 0 || std::strcmp(record.operation, "AudioControlRequestSet") != 0)
            continue;
        SetRequest r;
        r.entity = record.entity;
        r.selector = record.selector;
        // The low byte of wValue carries the channel number, as in USB audio class control
        // requests.
        r.channel = (uint8_t) (record.wValue & 0xFF);
        // A record holds a fixed number of data bytes, so a longer length is cut to what is really
        // there.
        r.data.assign(record.data, record.data + juce::jmin<uint32_t>(record.length, sizeof(record.data)));
        r.status = (int) record.status;
        requests.push_back(r);
    }
    return requests;
}

std::vector<SetRequest> SimulatedInterface::controlSets(uint8_t entityId, uint8_t selector)
{
    std::vector<SetRequest> requests;
    for (auto& r : controlSets())
        if (r.entity == entityId && r.selector == selector)
            requests.push_back(r);
    return requests;
}

std::vector<UacSimSetRecord> SimulatedInterface::driverCalls(const char* operation)
{
    std::vector<UacSimSetRecord> records;
    const auto count = UACSIM_GetSetLogCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        UacSimSetRecord record{};
        if (UACSIM_GetSetLogEntry(i, &record) == 0 && std::strcmp(record.operation, operation) == 0)
            records.push_back(record);
    }
    return records;
}

// The first skip matching requests pass, and the next count are refused: count 1 with skip 1 hits
// just the second. The assertion at the end leaves only this function, so the calling test runs on
// after it fails.
void SimulatedInterface::refuse(const char* operation, int entityId, int selector, int count, int skip)
{
    UacSimFault fault{};
    fault.operation = operation;
    fault.deviceId = 0;
    fault.entity = entityId;
    fault.selector = selector;
    fault.kind = UACSIM_FAULT_REFUSE;
    fault.status = 0;
    fault.skip = skip;
    fault.count = count;
    ASSERT_GE(UACSIM_AddFault(&fault), 0);
}

void pollWholePass(MixerModel& mixer, const std::function<void()>& beforeEachPass)
{
    using UacLib::ScopedRequestBudget;
    constexpr int maxPasses = 20;
    for (int pass = 0; pass < maxPasses; ++pass)
    {
        while (ScopedRequestBudget::isResting())
            juce::Thread::sleep(1);
        // Called after the rest and right before the poll, so what a cut-short pass recorded is
        // thrown away before the next one.
        if (beforeEachPass)
            beforeEachPass();
        mixer.poll();
        // A pass that ended inside its budget starts no rest.
        if (!ScopedRequestBudget::isResting())
            return;
    }
    ADD_FAILURE() << "no poll of " << maxPasses << " ended inside its request budget";
}
} // namespace kivotest
