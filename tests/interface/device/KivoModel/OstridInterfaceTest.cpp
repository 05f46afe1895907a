/*
 * Checks the interface facade that turns application commands into driver calls and model changes.
 * The tests ask it for its command list and the state of each command, perform commands by id, and
 * then read the simulated driver to see what arrived. Sample rate and buffer size go to the
 * driver, while clock source and mixer mode go through the models, which exist only when the
 * device's tree has the matching units. Product variants show how the list grows and shrinks, and
 * the SET log gives the order of writes where order matters.
 */
#include "SimulatedInterface.h"
#include "support/DriverRefusals.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"

#include <UacLib/AsioBufferSize.h>

#include <cstring>

using namespace kivotest;

namespace
{
// The Dravik with other optical and command answers.
struct VariantProduct : DravikProductDefinition
{
    int getNumOpticalInputs() const override { return opticalInputs; }
    bool hasStandaloneStateCommand() const override { return standalone; }
    bool hasMixerModeCommand() const override { return mixerMode; }
    int opticalInputs = 1;
    bool standalone = false;
    bool mixerMode = true;
};

// Copies the ids in the order the facade adds them, so the comparisons check order as well as
// content.
std::vector<int> commandsOf(OstridInterface& facade)
{
    juce::Array<juce::CommandID> ids;
    facade.getAllCommands(ids);
    return std::vector<int>(ids.begin(), ids.end());
}

// Both ends are included: range(0x20030, 0x20033) gives four ids.
std::vector<int> range(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The operations of the driver's SET log in order, with the talkback source writes spelled out.
std::vector<std::string> driverTrace()
{
    // Keeps two kinds of entry in one list, so that a test can see whether a talkback write came
    // before or after the rate; everything else in the log is skipped.
    std::vector<std::string> trace;
    for (uint32_t i = 0; i < UACSIM_GetSetLogCount(); ++i)
    {
        UacSimSetRecord r{};
        UACSIM_GetSetLogEntry(i, &r);
        if (std::strcmp(r.operation, "SetSampleRate") == 0)
        {
            uint32_t rate = 0;
            // The rate is the first four bytes of the payload; copying them avoids reading a byte
            // buffer through a pointer to another type.
            std::memcpy(&rate, r.data, 4);
            trace.push_back("rate " + std::to_string(rate));
        }
        else if (r.entity == entity::monitorController && r.selector == 8)
            trace.push_back("talkback " + std::to_string(r.data[0]));
    }
    return trace;
}

class OstridInterfaceTest : public SimulatedInterfaceTest
{
};
} // namespace

TEST_F(OstridInterfaceTest, CommandListFollowsTheProduct)
{
    // The part common to every product: nine buffer sizes from 16 to 4096 samples, then four
    // sample rates.
    const auto base = concat({range(0x20021, 0x20029), range(0x20030, 0x20033)});
    const struct
    {
        // Decides the clock commands too. With no optical input there is no choice of clock, so
        // even the internal one (0x20040) is left out; two inputs add 0x20042.
        int opticalInputs;
        bool standalone, mixerMode;
        std::vector<int> expected;
    } cases[] = {
        {1, false, true, concat({base, {0x20040, 0x20041}, {0x20037}})},
        {0, false, true, concat({base, {0x20037}})},
        {2, true, false, concat({base, {0x20040, 0x20041, 0x20042}, {0x20034}})},
    };
    for (const auto& c : cases)
    {
        // Empties the driver's state between cases; otherwise the mode writes counted below would
        // include those of the case before.
        UACSIM_Reset();
        VariantProduct product;
        product.opticalInputs = c.opticalInputs;
        product.standalone = c.standalone;
        product.mixerMode = c.mixerMode;
        // A product with two optical ports runs on the interface that has them.
        SimulatedInterface device(product, nullptr, true, c.opticalInputs > 1 ? extendedVariant : nullptr);
        EXPECT_EQ(commandsOf(device.getInterface()), c.expected) << c.opticalInputs;
        // Every port the product names had its mode written when the models started, and taken.
        const auto modes = SimulatedInterface::controlSets(entity::opticalIn, 0);
        // Stops the test if the count is off, since the loop below indexes one write for each
        // port.
        ASSERT_EQ(modes.size(), (size_t) c.opticalInputs);
        for (int port = 0; port < c.opticalInputs; ++port)
        {
            EXPECT_EQ(modes[(size_t) port].channel, port);
            EXPECT_EQ(modes[(size_t) port].status, 0);
        }
    }
}

TEST_F(OstridInterfaceTest, CommandInfoAndTicks)
{
    SimulatedInterface device;
    auto& facade = device.getInterface();
    const struct
    {
        int id;
        const char* name;
        const char* description;
        const char* category;
    } texts[] = {
        {0x20021, "16 Samples", "16 sample ASIO buffer", "Driver"},
        {0x2002A, "8192 Samples", "8192 sample ASIO buffer", "Driver"},
        {0x20032, "88.2KHz", "88.2KHz sample rate", "Driver"},
        {0x20034, "Store Standalone State", "Store standalone state", "General"},
        {0x20037, "Software Controlled Mixer Mode", "Software Controlled Mixer Mode", "General"},
        {0x20041, "Optical 1", "Optical 1 clock source", "Driver"},
    };
    for (auto t : texts)
    {
        juce::ApplicationCommandInfo info(t.id);
        facade.getCommandInfo(t.id, info);
        EXPECT_EQ(info.shortName, t.name);
        EXPECT_EQ(info.description, t.description);
        EXPECT_EQ(info.categoryName, t.category);
        EXPECT_TRUE(info.defaultKeypresses.isEmpty());
    }

    // Starts from a new info each time, so flags from one command cannot carry over to the next.
    auto infoOf = [&](int id)
    {
        juce::ApplicationCommandInfo info(id);
        facade.getCommandInfo(id, info);
        return info;
    };
    juce::Array<uint32_t> sizes;
    ASSERT_EQ(UacLib::getAsioBufferSizes(sizes), 0);
    uint32_t current = 0;
    ASSERT_EQ(UACSIM_GetAsioBufferSize(&current), 0);
    for (int id = 0x20021; id <= 0x2002A; ++id)
    {
        // Each id doubles the size of the one before: 0x20024 is three steps up, and 16 shifted by
        // 3 is 128. The last, 0x2002A, comes to 8192, which has a description although it is not
        // in the command list.
        const uint32_t size = 16u << (id - 0x20021);
        const auto info = infoOf(id);
        // A size is disabled unless the driver offers it, and only the size in use is ticked.
        EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, sizes.contains(size)) << size;
        EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isTicked) != 0, size == current) << size;
    }

    uint32_t rate = 0;
    UACSIM_GetSampleRate(device.getDeviceId(), &rate);
    const int rates[] = {44100, 48000, 88200, 96000};
    // The four rate ids follow the order of the table, and a tick belongs to the one the driver
    // reports.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((infoOf(0x20030 + i).flags & juce::ApplicationCommandInfo::isTicked) != 0,
                  (uint32_t) rates[i] == rate);

    EXPECT_NE(infoOf(0x20040).flags & juce::ApplicationCommandInfo::isTicked, 0);
    EXPECT_EQ(infoOf(0x20041).flags & juce::ApplicationCommandInfo::isTicked, 0);
    EXPECT_NE(infoOf(0x20037).flags & juce::ApplicationCommandInfo::isTicked, 0); // the device mixes in software
    EXPECT_TRUE(facade.isSoftwareMixerMode());
    // An id the facade does not handle returns false, which lets the command manager try another
    // target.
    EXPECT_FALSE(facade.perform(juce::ApplicationCommandTarget::InvocationInfo(0x20035)));
}

TEST_F(OstridInterfaceTest, DriverCommandsReachTheDriver)
{
    SimulatedInterface device;
    auto& facade = device.getInterface();
    using Info = juce::ApplicationCommandTarget::InvocationInfo;

    EXPECT_TRUE(facade.perform(Info(OstridInterface::sampleRate88200)));
    uint32_t rate = 0;
    UACSIM_GetSampleRate(device.getDeviceId(), &rate);
    EXPECT_EQ(rate, 88200u);
    EXPECT_TRUE(facade.isCurrentSampleRate(88200));

    juce::Array<uint32_t> sizes;
    UacLib::getAsioBufferSizes(sizes);
    for (int id = 0x20021; id <= 0x2002A; ++id)
    {
        const uint32_t size = 16u << (id - 0x20021);
        uint32_t before = 0;
        UACSIM_GetAsioBufferSize(&before);
        EXPECT_TRUE(facade.perform(Info(id)));
        uint32_t after = 0;
        UACSIM_GetAsioBufferSize(&after);
        // A size the driver does not offer leaves the buffer as it was, although perform still
        // returns true. The result therefore says that the command was recognised, not that it
        // took effect.
        EXPECT_EQ(after, sizes.contains(size) ? size : before) << size;
    }

    EXPECT_TRUE(facade.perform(Info(OstridInterface::clockOptical1)));
    EXPECT_EQ(device.system().getPreferredClockSource(), SystemModel::opticalPort1Clock);
    EXPECT_TRUE(facade.perform(Info(OstridInterface::clockInternal)));
    EXPECT_EQ(device.system().getPreferredClockSource(), SystemModel::internalClock);

    EXPECT_TRUE(facade.perform(Info(OstridInterface::storeStandaloneState)));
    EXPECT_EQ(UACSIM_GetStandaloneStoreCount(device.getDeviceId()), 1);
    const auto store = SimulatedInterface::controlSets(entity::monitorController, 24);
    ASSERT_EQ(store.size(), 1u);
    // Storing is a single write of four zero bytes to selector 24 of the monitor controller.
    EXPECT_EQ(store[0].data, (std::vector<uint8_t>{0, 0, 0, 0}));

    uint32_t mode = 0, flags = 0;
    ASSERT_EQ(UACSIM_GetStreamingMode(device.getDeviceId(), &mode, &flags), 0);
    EXPECT_EQ(mode, 2u);
    EXPECT_EQ(flags, 1u);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

// With a playback channel as its source, talkback is closed before the rate changes and opened
// again afterwards.
TEST_F(OstridInterfaceTest, RateChangeClosesAndReopensTheTalkbackPath)
{
    SimulatedInterface device;
    auto& facade = device.getInterface();
    using Info = juce::ApplicationCommandTarget::InvocationInfo;

    device.monitor().setTalkbackInput(11); // DAW 1: the device's source 0
    SimulatedInterface::clearLog();
    facade.perform(Info(OstridInterface::sampleRate48000));
    // The source is set to none (255), the rate changes, and then source 0 is written back. The
    // model goes on reporting input 11 throughout, as the check below shows at the end.
    EXPECT_EQ(driverTrace(), (std::vector<std::string>{"talkback 255", "rate 48000", "talkback 0"}));
    EXPECT_EQ(device.monitor().getTalkbackInput(), 11);

    // With no talkback source there is nothing to close, so the same command comes down to the
    // rate alone.
    device.monitor().setTalkbackInput(-1);
    SimulatedInterface::clearLog();
    facade.perform(Info(OstridInterface::sampleRate44100));
    EXPECT_EQ(driverTrace(), (std::vector<std::string>{"rate 44100"}));
}

TEST_F(OstridInterfaceTest, MixerModeCommandToggles)
{
    juce::ApplicationCommandManager commands;
    SimulatedInterface device(dravikProductDefinition, &commands);
    auto& facade = device.getInterface();
    // Handing the device a command manager is enough to have its commands registered; the ones the
    // product lacks stay unknown to it.
    EXPECT_NE(commands.getCommandForID(OstridInterface::softwareMixerMode), nullptr); // registered
    EXPECT_NE(commands.getCommandForID(OstridInterface::clockOptical1), nullptr);
    EXPECT_EQ(commands.getCommandForID(OstridInterface::clockOptical2), nullptr); // one optical input

    // The command only flips the mode, so the test has to be sure of the starting state.
    ASSERT_TRUE(facade.isSoftwareMixerMode());
    facade.perform(juce::ApplicationCommandTarget::InvocationInfo(OstridInterface::softwareMixerMode));
    EXPECT_FALSE(facade.isSoftwareMixerMode());
    const auto writes = SimulatedInterface::controlSets(entity::monitorController, 25);
    ASSERT_EQ(writes.size(), 1u);
    // Selector 25 takes 1 when software mixing is switched off.
    EXPECT_EQ(writes[0].asByte(), 1);
}

TEST_F(OstridInterfaceTest, ModelsOnlyForTheUnitsTheTreeHas)
{
    SimulatedInterface device;
    EXPECT_NE(device.getInterface().getMixerModel(), nullptr);
    EXPECT_NE(device.getInterface().getSystemModel(), nullptr);

    // A tree that was never parsed has no units at all.
    UacLib::UacTopology empty(device.getTopology().getDevice());
    OstridInterface bare(empty, dravikProductDefinition);
    EXPECT_EQ(bare.getMixerModel(), nullptr);
    EXPECT_EQ(bare.getSystemModel(), nullptr);
    EXPECT_FALSE(bare.isSoftwareMixerMode());
    // With no monitor controller to write to, this has to do nothing and return.
    bare.setSoftwareMixerMode(false);
    SimulatedInterface::clearLog();
    using Info = juce::ApplicationCommandTarget::InvocationInfo;
    EXPECT_TRUE(bare.perform(Info(OstridInterface::storeStandaloneState))); // nothing to store it in
    EXPECT_TRUE(bare.perform(Info(OstridInterface::clockOptical1)));
    EXPECT_TRUE(SimulatedInterface::controlSets().empty());
    // The sample rate belongs to the driver and not to a unit of the tree, so it changes even
    // here.
    EXPECT_TRUE(bare.perform(Info(OstridInterface::sampleRate96000)));
    uint32_t rate = 0;
    UACSIM_GetSampleRate(device.getDeviceId(), &rate);
    EXPECT_EQ(rate, 96000u);
}

TEST_F(OstridInterfaceTest, TheFactoryComesFromTheMakerHandedIn)
{
    SimulatedInterface device;
    auto& facade = device.getInterface();
    EXPECT_EQ(dravikProductDefinition.createFactory(facade), nullptr); // none handed in yet

    // Static, so that the lambda below can set it without a capture; a lambda that captures would
    // not convert to a plain function pointer.
    static OstridInterface* askedFor = nullptr;
    DravikProductDefinition::setFactoryMaker(
        [](OstridInterface& i) -> ProductFactory*
        {
            askedFor = &i;
            return nullptr;
        });
    dravikProductDefinition.createFactory(facade);
    EXPECT_EQ(askedFor, &facade);
    // The maker is shared by every product definition of this class, so it is taken out again;
    // otherwise the check for null at the top of this test would depend on what ran earlier.
    DravikProductDefinition::setFactoryMaker(nullptr);
}

TEST_F(OstridInterfaceTest, AnExternalClockLeavesOnlyItsOwnRateToChoose)
{
    SimulatedInterface device;
    auto& facade = device.getInterface();
    auto& system = device.system();
    // True when the command is offered, that is, not disabled.
    const auto active = [&facade](int id)
    {
        juce::ApplicationCommandInfo info(id);
        facade.getCommandInfo(id, info);
        return info.flags & juce::ApplicationCommandInfo::isDisabled ? false : true;
    };
    system.pollSampleRate();
    ASSERT_EQ(system.getSampleRate(), 48000);
    EXPECT_TRUE(active(OstridInterface::sampleRate44100));

    // The optical port's clock at 48 kHz drives the interface: 44.1 kHz is not offered.
    system.setOpticalInputMode(0, SystemModel::adatMode);
    // The port needs a running clock before it is chosen, and its rate is what decides which
    // sample rate stays on offer.
    ASSERT_EQ(UACSIM_SetClock(device.getDeviceId(), SystemModel::opticalPort1AdatClock, 1, 48000), 0);
    system.setPreferredClockSource(SystemModel::opticalPort1Clock);
    // The preference names the port, while the current source names the clock in use on it: with
    // the port in ADAT mode that is the port's ADAT clock.
    ASSERT_EQ(system.getCurrentClockSource(), SystemModel::opticalPort1AdatClock);
    EXPECT_FALSE(active(OstridInterface::sampleRate44100));
    EXPECT_TRUE(active(OstridInterface::sampleRate48000));

    // Back on its own clock the interface can run at any rate again, so 44.1 kHz returns.
    system.setPreferredClockSource(SystemModel::internalClock);
    EXPECT_TRUE(active(OstridInterface::sampleRate44100));
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}
