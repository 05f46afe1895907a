/*
 * Runs the settings XML, factory defaults, command target lookup and presets against a simulated
 * device. The XML tests set values through the device models, write them into a "device" element
 * with the factory's serialiser, or read a document with its deserialiser and check the models
 * afterwards. The fixture registers the products after the base set-up, before each test makes its
 * device. setUnusualState supplies values that differ from the defaults, and several expected
 * numbers follow from its formulas.
 */
#include "SimulatedInterface.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MixerOutputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/RoutingModel.h"
#include "KivoModel/SystemModel.h"
#include "KivoProduct/PresetStore.h"
#include "KivoProduct/ProductDictionary.h"
#include "KivoProduct/ProductFactory.h"
#include "KivoProduct/ProductRegistration.h"
#include "XmlInput.h"
#include "support/TestSupport.h"

#include <cmath>

using namespace kivotest;

namespace
{
std::unique_ptr<juce::XmlElement> serialise(OstridInterface& facade)
{
    auto device = std::make_unique<juce::XmlElement>("device");
    dravikFactory(facade).createSettingsSerialiser()->serialise(*device);
    return device;
}

// Returns void because ASSERT_NE leaves the function with a plain return. A text that fails to
// parse therefore ends this helper, not the test that called it, which goes on with unchanged
// models.
void deserialise(OstridInterface& facade, const juce::String& text)
{
    auto element = KivoXml::parseXmlInput(text);
    ASSERT_NE(nullptr, element) << text;
    dravikFactory(facade).createSettingsDeserialiser()->deserialise(*element);
}

class SettingsXml : public SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        registerProducts();
    }
};

// Values away from every default, set as a user would.
void setUnusualState(SimulatedInterface& device)
{
    auto& mixer = device.mixer();
    for (int i = 0; i < mixer.getNumInputChannels(); ++i)
    {
        auto* channel = mixer.getInputChannel(i);
        for (int node = 0; node < channel->getNumNodes(); ++node)
        {
            // Neighbouring channels and nodes get different levels, so a swapped index shows.
            // Channel 3 gets -3.5 * 4 + 0 = -14.0 on node 0 and -13.0 on node 1.
            channel->setNodeLevel(node, -3.5 * (i + 1) + node);
            // Pans step through 0, 0.25, 0.5, 0.75 and 1. These are exact both in binary and with
            // two decimals, so the written text reads back as the same double.
            channel->setNodePan(node, ((i + node) % 5) / 4.0);
        }
    }
    mixer.getInputChannel(0)->setMode(InputChannelModel::stereoLeftMode);
    mixer.getInputChannel(1)->setMode(InputChannelModel::stereoRightMode);
    // The angle brackets, ampersand and quotes must be escaped in an attribute and come back
    // unchanged.
    mixer.getInputChannel(2)->setName("Vocal <main> & \"room\"");
    mixer.getInputChannel(5)->setCut(true);
    for (int i = 0; i < mixer.getNumOutputChannels(); ++i)
        mixer.getOutputChannel(i)->setVolume(-2.25 * (i + 1));
    mixer.getOutputChannel(1)->setName("Booth");

    auto& monitor = device.monitor();
    monitor.setCut(true);
    monitor.setDim(true);
    monitor.setDimAttenuation(-20.0);
    monitor.setMonoMode(2);
    monitor.setHeadphoneCut(true);
    monitor.setTalkbackInput(0);

    auto& system = device.system();
    system.setOpticalInputMode(0, SystemModel::adatMode);
    // Guards the two pointers below. It returns from this helper only, so a caller would go on
    // with a partly set device.
    ASSERT_GE(system.getNumRoutingModels(), 2);
    system.getRoutingModel(0)->setSplitSources(KivoTypes::RoutingSource::cueMix, 0, KivoTypes::RoutingSource::direct,
                                               0);
    system.getRoutingModel(1)->setStereoSource(KivoTypes::RoutingSource::cueMix, 0);
    system.setPreferredClockSource(SystemModel::opticalPort1Clock);
}

TEST_F(SettingsXml, SerialiseApplySerialiseGivesTheSameDocument)
{
    // Declared outside the block so that the document outlives the device. The first device is
    // destroyed at the closing brace, before UACSIM_Reset runs, and only the XML crosses over to
    // the second one.
    std::unique_ptr<juce::XmlElement> first;
    {
        SimulatedInterface device;
        setUnusualState(device);
        first = serialise(device.getInterface());
    }
    ASSERT_NE(nullptr, first->getChildByName("mixer"));
    ASSERT_NE(nullptr, first->getChildByName("system"));

    UACSIM_Reset();
    SimulatedInterface fresh;
    const auto before = serialise(fresh.getInterface());
    EXPECT_FALSE(before->isEquivalentTo(first.get(), false)) << "the fresh device must differ to prove anything";

    dravikFactory(fresh.getInterface()).createSettingsDeserialiser()->deserialise(*first);
    EXPECT_FALSE(SimulatedInterface::controlSets().empty()); // the values went to the device
    // A value the deserialiser skipped would still have its fresh state here and differ from the
    // first document. What the serialiser leaves out cannot show up in this comparison; the next
    // test looks at the written form itself.
    const auto second = serialise(fresh.getInterface());
    EXPECT_TRUE(second->isEquivalentTo(first.get(), false)) << first->toString().toStdString() << "\n---\n"
                                                            << second->toString().toStdString();
}

TEST_F(SettingsXml, WrittenFormOfTheDevice)
{
    SimulatedInterface device;
    setUnusualState(device);
    const auto document = serialise(device.getInterface());
    const auto* mixer = document->getChildByName("mixer");
    ASSERT_NE(nullptr, mixer);
    EXPECT_EQ(device.mixer().getNumInputChannels(),
              mixer->getNumChildElements() - device.mixer().getNumOutputChannels() - 1);

    const juce::XmlElement* input = nullptr;
    // setUnusualState gives channel 3 no special mode, name or cut, so its mix values follow from
    // the two formulas alone.
    for (const auto* child : mixer->getChildWithTagNameIterator("input"))
        if (child->getIntAttribute("channel") == 3)
            input = child;
    ASSERT_NE(nullptr, input);
    // Attributes are checked by position: their order is part of the written form, and a
    // reordering that the round trip would accept fails here.
    EXPECT_EQ(juce::String("channel"), input->getAttributeName(0));
    EXPECT_EQ(juce::String("mode"), input->getAttributeName(1));
    EXPECT_EQ(juce::String("name"), input->getAttributeName(2));
    EXPECT_EQ(juce::String("cut"), input->getAttributeName(3));
    const auto* mix = input->getChildByName("mix");
    ASSERT_NE(nullptr, mix);
    EXPECT_EQ(juce::String("0"), mix->getStringAttribute("index"));
    // The volume is -3.5 * (3 + 1) + 0 = -14 and the pan ((3 + 0) % 5) / 4.0 = 0.75, both written
    // with two decimals.
    EXPECT_EQ(juce::String("-14.00"), mix->getStringAttribute("volume"));
    EXPECT_EQ(juce::String("0.75"), mix->getStringAttribute("pan"));

    const auto* monitor = mixer->getChildByName("monitor-controller");
    ASSERT_NE(nullptr, monitor);
    EXPECT_EQ(juce::String("-20.00"), monitor->getStringAttribute("dim-attenuation"));
    EXPECT_EQ(juce::String("1"), monitor->getStringAttribute("cut"));
    ASSERT_NE(nullptr, monitor->getChildByName("function-key"));
    EXPECT_EQ(juce::String("0"), monitor->getChildByName("function-key")->getStringAttribute("id"));

    const auto* system = document->getChildByName("system");
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(juce::String("adat"), system->getStringAttribute("optical-input-mode"));
    EXPECT_EQ(juce::String("optical"), system->getStringAttribute("preferred-clock"));
    const auto* routing = system->getChildByName("routing");
    ASSERT_NE(nullptr, routing);
    // The id is twice the index of the pair: 0 for the first, 2 for the second. The documents in
    // the routing tests below rely on this.
    EXPECT_EQ(juce::String("0"), routing->getStringAttribute("id"));
    // Split mode is written as "mono" with a left and a right source; stereo mode has a single
    // "source" attribute.
    EXPECT_EQ(juce::String("mono"), routing->getStringAttribute("mode"));
    EXPECT_EQ(juce::String("cuea"), routing->getStringAttribute("left-source"));
    EXPECT_EQ(juce::String("direct"), routing->getStringAttribute("right-source"));
    const auto* second = routing->getNextElementWithTagName("routing");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(juce::String("2"), second->getStringAttribute("id"));
    EXPECT_EQ(juce::String("stereo"), second->getStringAttribute("mode"));
    EXPECT_EQ(juce::String("cuea"), second->getStringAttribute("source"));
}

TEST(SettingsWords, RoutingWordsAndNumbers)
{
    // Type 3 is the cue mix, the one type tried with several indexes: 1 gives "cueb", while 2
    // falls back to "cuea" like 0. The types 4 and -1 have no word of their own and give
    // "main-speakers".
    const struct
    {
        int type, index;
        const char* word;
    } written[] = {{0, 0, "direct"}, {1, 0, "main-speakers"}, {2, 0, "alt-speakers"},  {3, 0, "cuea"},
                   {3, 1, "cueb"},   {3, 2, "cuea"},          {4, 0, "main-speakers"}, {-1, 0, "main-speakers"}};
    for (const auto& c : written)
        EXPECT_EQ(juce::String(c.word), Product::getRoutingWord({c.type, c.index})) << c.type << "/" << c.index;

    // Both fields start at 7, which none of the words tried here stands for, so a failed read that
    // touched the source would show. Words are matched by case, and an empty word fails as well.
    KivoTypes::RoutingSource source{7, 7};
    EXPECT_FALSE(Product::readRoutingWord("CUEA", source));
    EXPECT_FALSE(Product::readRoutingWord("", source));
    EXPECT_EQ(7, source.type);
    EXPECT_TRUE(Product::readRoutingWord("cueb", source));
    EXPECT_EQ(3, source.type);
    EXPECT_EQ(1, source.index);

    EXPECT_EQ(juce::String("-128.00"), Product::formatTwoDecimals(-128.0));
    EXPECT_EQ(juce::String("0.50"), Product::formatTwoDecimals(0.5));
    EXPECT_EQ(juce::String("6.00"), Product::formatTwoDecimals(6.0));
    // Slightly beyond -0.125, so it rounds to -0.13 whichever way ties are rounded.
    EXPECT_EQ(juce::String("-0.13"), Product::formatTwoDecimals(-0.125001));
}

TEST_F(SettingsXml, SplitCueBReadsBackAsCueB)
{
    SimulatedInterface device;
    auto* routing = device.system().getRoutingModel(1);
    routing->setSplitSources(KivoTypes::RoutingSource::cueMix, 1, KivoTypes::RoutingSource::direct, 0);
    const auto document = serialise(device.getInterface());
    const auto* element =
        document->getChildByName("system")->getChildByName("routing")->getNextElementWithTagName("routing");
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(juce::String("cueb"), element->getStringAttribute("left-source"));

    routing->setStereoSource(KivoTypes::RoutingSource::mainMix, 0);
    dravikFactory(device.getInterface()).createSettingsDeserialiser()->deserialise(*document);
    EXPECT_EQ(RoutingModel::splitMode, routing->getMode());
    EXPECT_EQ((KivoTypes::RoutingSource{3, 1}), routing->getLeftSource());
}

TEST_F(SettingsXml, RoutingElements)
{
    SimulatedInterface device;
    auto* pair0 = device.system().getRoutingModel(0);
    auto* pair1 = device.system().getRoutingModel(1);
    // The starting sources differ from each other and from the default {1, 0}, so an unchanged
    // pair and a reset pair can be told apart.
    pair0->setStereoSource(KivoTypes::RoutingSource::cueMix, 0);
    pair1->setStereoSource(KivoTypes::RoutingSource::direct, 0);

    // Stereo without a source, and unknown words: unchanged.
    deserialise(device.getInterface(), "<device><system optical-input-mode=\"adat\">"
                                       "<routing id=\"0\" mode=\"stereo\"/>"
                                       "<routing id=\"2\" mode=\"mono\" left-source=\"cuea\" right-source=\"nowhere\"/>"
                                       "</system></device>");
    // Pair 1 was given a valid left source but an unknown right one. The valid half is not applied
    // alone: mode and left source both stay as they were.
    EXPECT_EQ((KivoTypes::RoutingSource{3, 0}), pair0->getLeftSource());
    EXPECT_EQ(RoutingModel::stereoMode, pair1->getMode());
    EXPECT_EQ((KivoTypes::RoutingSource{0, 0}), pair1->getLeftSource());

    // Ids outside the pairs are skipped; any other mode returns the pair to its default.
    deserialise(device.getInterface(), "<device><system optical-input-mode=\"adat\">"
                                       "<routing id=\"-2\" mode=\"other\"/>"
                                       "<routing id=\"2\" mode=\"other\"/>"
                                       "</system></device>");
    EXPECT_EQ((KivoTypes::RoutingSource{3, 0}), pair0->getLeftSource());
    EXPECT_EQ((KivoTypes::RoutingSource{1, 0}), pair1->getLeftSource());

    deserialise(device.getInterface(), "<device><system optical-input-mode=\"adat\">"
                                       "<routing id=\"40\" mode=\"other\"/>"
                                       "<routing mode=\"other\"/>"
                                       "</system></device>");
    EXPECT_EQ((KivoTypes::RoutingSource{1, 0}), pair0->getLeftSource()); // absent id reads 0

    // A system without the optical mode switches port 0 to S/PDIF; "optical" picks clock 44.
    device.system().setOpticalInputMode(0, SystemModel::adatMode);
    deserialise(device.getInterface(), "<device><system preferred-clock=\"optical\"/></device>");
    EXPECT_EQ(SystemModel::spdifMode, device.system().getOpticalInputMode(0));
    EXPECT_EQ(SystemModel::opticalPort1Clock, device.system().getPreferredClockSource());
    // Unknown words do not keep the old value: "toslink" gives S/PDIF, and "OPTICAL" in the wrong
    // case moves the clock back from optical to internal.
    deserialise(device.getInterface(),
                "<device><system optical-input-mode=\"toslink\" preferred-clock=\"OPTICAL\"/></device>");
    EXPECT_EQ(SystemModel::spdifMode, device.system().getOpticalInputMode(0));
    EXPECT_EQ(SystemModel::internalClock, device.system().getPreferredClockSource());
}

TEST_F(SettingsXml, InputsOutputsAndBoundedIndexes)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    auto* channel = mixer.getInputChannel(3);
    channel->setNodeLevel(0, -10.0);
    channel->setNodePan(0, 0.25);
    channel->setNodeLevel(1, -20.0);
    // Node indexes run from 0 to nodes - 1, so this count is itself the first index out of range,
    // used below.
    const auto nodes = channel->getNumNodes();

    // No mix children: every node kept. Out-of-range channels and mix indexes: skipped.
    deserialise(device.getInterface(), "<device><mixer>"
                                       "<input channel=\"3\" name=\"Keys\"/>"
                                       "<input channel=\"40\" cut=\"1\"><mix index=\"0\" volume=\"1\"/></input>"
                                       "<input channel=\"-1\" cut=\"1\"><mix index=\"0\" volume=\"1\"/></input>"
                                       "<input cut=\"1\"/>"
                                       "<output channel=\"99\" volume=\"-50\"/><output channel=\"-3\" volume=\"-50\"/>"
                                       "</mixer></device>");
    EXPECT_EQ(-10.0, channel->getNodeLevel(0));
    EXPECT_EQ(0.25, channel->getNodePan(0));
    EXPECT_EQ(-20.0, channel->getNodeLevel(1));
    EXPECT_EQ(juce::String("Keys"), channel->getName());
    // Also covers the input without a channel attribute: unlike a missing routing id, a missing
    // channel does not read as 0, or channel 0 would be cut.
    for (int i = 0; i < mixer.getNumInputChannels(); ++i)
        EXPECT_FALSE(mixer.getInputChannel(i)->isCut()) << i;
    for (int i = 0; i < mixer.getNumOutputChannels(); ++i)
        EXPECT_NE(-50.0, mixer.getOutputChannel(i)->getVolume()) << i;

    const auto text = juce::String("<device><mixer><input channel=\"3\">"
                                   "<mix index=\"-1\" volume=\"2\"/><mix index=\"") +
                      juce::String(nodes) +
                      "\" volume=\"2\"/><mix index=\"1\" volume=\"nan\" pan=\"inf\"/>"
                      "<mix index=\"0\" volume=\"1e308\" pan=\"-5\"/></input></mixer></device>";
    deserialise(device.getInterface(), text);
    EXPECT_EQ(-128.0, channel->getNodeLevel(1)); // not a number: the default
    EXPECT_EQ(0.5, channel->getNodePan(1));
    // 1e308 is still a finite double, so it is brought down to the top level 6.0 and not replaced
    // by the default. The pan of -5 is raised to 0.0 in the same way.
    EXPECT_EQ(6.0, channel->getNodeLevel(0)); // limited by the model
    EXPECT_EQ(0.0, channel->getNodePan(0));
    EXPECT_EQ(juce::String("Mic 1/DI"), mixer.getInputChannel(0)->getName());

    // Defaults of a present mix: 0 dB on the DAW 1 and 2 main mix, pans by the channel's mode.
    deserialise(device.getInterface(), "<device><mixer>"
                                       "<input channel=\"11\"><mix index=\"0\"/><mix index=\"1\"/></input>"
                                       "<input channel=\"0\" mode=\"1\"><mix index=\"0\"/></input>"
                                       "<output channel=\"0\"/>"
                                       "</mixer></device>");
    EXPECT_EQ(0.0, mixer.getInputChannel(11)->getNodeLevel(0));
    EXPECT_EQ(-128.0, mixer.getInputChannel(11)->getNodeLevel(1));
    // The default pan depends on the mode given in the same element, so the mode has to be known
    // before the mixes are read.
    EXPECT_EQ(0.0, mixer.getInputChannel(0)->getNodePan(0));
    EXPECT_EQ(0.0, mixer.getOutputChannel(0)->getVolume());
}

TEST_F(SettingsXml, MonitorControllerDefaultsAndBounds)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    // Set away from the defaults because an absent attribute is not skipped: an empty
    // monitor-controller element puts all three values back.
    monitor.setDimAttenuation(-30.0);
    monitor.setTalkbackInput(1);
    monitor.setMonoMode(1);

    deserialise(device.getInterface(), "<device><mixer><monitor-controller/></mixer></device>");
    EXPECT_EQ(-15.0, monitor.getDimAttenuation());
    EXPECT_EQ(-1, monitor.getTalkbackInput());
    EXPECT_EQ(0, monitor.getMonoMode());

    for (const char* input : {"99", "-7", "15"})
    {
        // Set back to 1 in each round, or the -1 left by the round before would let the check pass
        // without the document doing anything.
        monitor.setTalkbackInput(1);
        deserialise(device.getInterface(), juce::String("<device><mixer><monitor-controller talkback-input=\"") +
                                               input + "\"/></mixer></device>");
        EXPECT_EQ(-1, monitor.getTalkbackInput()) << input;
    }
    deserialise(device.getInterface(),
                "<device><mixer><monitor-controller mono-mode=\"9\" dim-attenuation=\"nan\"/></mixer></device>");
    // Limited to the highest mode: 9 becomes 2. An unusable talkback input goes to -1 instead, so
    // the two attributes must not share one rule.
    EXPECT_EQ(2, monitor.getMonoMode());
    EXPECT_EQ(-15.0, monitor.getDimAttenuation());
}

TEST_F(SettingsXml, FunctionKeyZeroTakesTheModeOfAnyKeyElementWithAnId)
{
    SimulatedInterface device;
    constexpr uint8_t functionKeySelector = 16;
    const struct
    {
        const char* element;
        // Number of function key writes the document must cause. The id only decides whether there
        // is one: 3 and 0 each give a write, a missing id and -1 give none.
        int writes;
    } cases[] = {
        {"<function-key id=\"3\" mode=\"2\"/>", 1},
        {"<function-key id=\"0\"/>", 1}, // mode absent: -1
        {"<function-key mode=\"2\"/>", 0},
        {"<function-key id=\"-1\" mode=\"2\"/>", 0},
        {"", 0},
    };
    for (const auto& c : cases)
    {
        SimulatedInterface::clearLog();
        deserialise(device.getInterface(), juce::String("<device><mixer><monitor-controller>") + c.element +
                                               "</monitor-controller></mixer></device>");
        const auto writes = SimulatedInterface::controlSets(entity::monitorController, functionKeySelector);
        ASSERT_EQ((size_t) c.writes, writes.size()) << c.element;
        // Even for id 3 the write goes to channel 0: the key's own id does not reach the device as
        // a channel.
        for (const auto& w : writes)
            EXPECT_EQ(0, w.channel);
    }
}

TEST_F(SettingsXml, FactoryDefaults)
{
    SimulatedInterface device;
    setUnusualState(device);
    dravikFactory(device.getInterface()).createDefaults()->apply();

    auto& mixer = device.mixer();
    for (int i = 0; i < mixer.getNumInputChannels(); ++i)
    {
        const auto* channel = mixer.getInputChannel(i);
        // Inputs 11 and 13 are panned hard left, 12 and 14 hard right, the rest centred. Only 11
        // and 12 are raised, to 0 dB on node 0. These are positions in the model's channel list,
        // so reordering that list changes the expected values.
        const double pan = (i == 11 || i == 13) ? 0.0 : (i == 12 || i == 14) ? 1.0 : 0.5;
        EXPECT_EQ((i == 11 || i == 12) ? 0.0 : -128.0, channel->getNodeLevel(0)) << i;
        EXPECT_EQ(-128.0, channel->getNodeLevel(1)) << i;
        EXPECT_EQ(pan, channel->getNodePan(0)) << i;
        EXPECT_EQ(pan, channel->getNodePan(1)) << i;
    }
    EXPECT_EQ(0.0, mixer.getOutputChannel(0)->getVolume());
    EXPECT_EQ(0.0, mixer.getOutputChannel(1)->getVolume());
    EXPECT_EQ(-128.0, mixer.getOutputChannel(2)->getVolume());
    EXPECT_EQ(-128.0, mixer.getOutputChannel(3)->getVolume());
    EXPECT_FALSE(device.monitor().getCut());
    EXPECT_FALSE(device.monitor().getDim());
    EXPECT_EQ(-15.0, device.monitor().getDimAttenuation());
    EXPECT_EQ(-1, device.monitor().getTalkbackInput());
    EXPECT_EQ(-128.0, device.monitor().getControllerLevel());
    EXPECT_EQ(1, device.monitor().getMonitorMixMode());
}

// The lookup needs two things from a strip: the component id set in the constructor, and being a
// command target. The overrides only make the class concrete; a null next target ends the command
// chain here.
struct MasterStrip : juce::Component, juce::ApplicationCommandTarget
{
    MasterStrip() { setComponentID("ChannelView-master"); }
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>&) override {}
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform(const InvocationInfo&) override { return false; }
};

TEST_F(SettingsXml, CommandTargetOfTheWindowContent)
{
    SimulatedInterface device;
    dravikFactory factory(device.getInterface());
    juce::Component content;
    EXPECT_EQ(&device.getInterface(), factory.getCommandTarget(content));

    juce::Component plain;
    plain.setComponentID("ChannelView-master"); // not a command target
    content.addAndMakeVisible(plain);
    EXPECT_EQ(&device.getInterface(), factory.getCommandTarget(content));

    juce::Component console;
    console.setComponentID("Console Window Content");
    MasterStrip nested;
    console.addAndMakeVisible(nested);
    content.addAndMakeVisible(console);
    // The plain component still sits in content with the right id, so a match of the wrong kind
    // must not end the search before the console content is looked at.
    EXPECT_EQ(&nested, factory.getCommandTarget(content));

    MasterStrip direct;
    // Taken out first so that the new strip is the single direct child of content with this id.
    // The nested strip stays in place, and the check shows that a direct child goes before it.
    content.removeChildComponent(&plain);
    content.addAndMakeVisible(direct);
    EXPECT_EQ(&direct, factory.getCommandTarget(content));
}

TEST_F(SettingsXml, RegisteredProductsMakeTheirFactories)
{
    auto& dictionary = ProductDictionary::getInstance();
    const auto registered = dictionary.getDefinitions().size();
    registerProducts(); // a second time changes nothing
    EXPECT_EQ(registered, dictionary.getDefinitions().size());
    EXPECT_EQ(&dravikProductDefinition, dictionary.findDefinition(0x2708, 4));

    SimulatedInterface device;
    std::unique_ptr<ProductFactory> factory(dravikProductDefinition.createFactory(device.getInterface()));
    ASSERT_NE(nullptr, dynamic_cast<dravikFactory*>(factory.get()));
    EXPECT_EQ(&device.getInterface(), &factory->getInterface());
    // The temporary smart pointer lives until the whole expression ends, so the cast works on a
    // living object; its result is just compared with null.
    EXPECT_NE(nullptr, dynamic_cast<Product::dravikSettingsSerialiser*>(factory->createSettingsSerialiser().get()));
    EXPECT_NE(nullptr, dynamic_cast<Product::dravikSettingsDeserialiser*>(factory->createSettingsDeserialiser().get()));
    EXPECT_NE(nullptr, dynamic_cast<Product::dravikDefaults*>(factory->createDefaults().get()));
}

// Takes the place of the window content. The element stays null until a loaded file contains
// "gui", and is then owned here.
struct GuiCatcher : PresetStore::GuiStateTarget
{
    void restoreGuiState(std::unique_ptr<juce::XmlElement> gui) override { received = std::move(gui); }
    std::unique_ptr<juce::XmlElement> received;
};

TEST_F(SettingsXml, PresetsSaveAndLoadThroughTheDevice)
{
    // Declared first, so the folder outlives the two scoped variables. Both are in place before
    // the store is made, which keeps the preset files below the temporary folder instead of the
    // user's home.
    testsupport::TempFolder home;
    testsupport::ScopedEnvironmentVariable homeVariable{"HOME", home.get().getFullPathName().toRawUTF8()};
    testsupport::ScopedEnvironmentVariable xdgVariable{"XDG_CONFIG_HOME", nullptr};

    SimulatedInterface device;
    GuiCatcher content;
    PresetStore store(device.getInterface(), &content, dravikProductDefinition);
    device.mixer().getInputChannel(4)->setNodeLevel(0, -12.0);
    ASSERT_TRUE(store.savePreset("Live Room"));
    // The file name is the preset name in lower case and without the space.
    EXPECT_TRUE(PresetStore::getPresetFolder(dravikProductDefinition).getChildFile("liveroom.xml").existsAsFile());
    EXPECT_FALSE(store.savePreset("/"));

    // Moves the level away from the saved -12, so that the failed load is seen to leave -40 and
    // the good one to bring -12 back.
    device.mixer().getInputChannel(4)->setNodeLevel(0, -40.0);
    EXPECT_FALSE(store.loadPreset("Dead Room"));
    EXPECT_EQ(-40.0, device.mixer().getInputChannel(4)->getNodeLevel(0));
    ASSERT_TRUE(store.loadPreset("Live Room"));
    EXPECT_EQ(-12.0, device.mixer().getInputChannel(4)->getNodeLevel(0));
    EXPECT_EQ(nullptr, content.received); // preset files carry no "gui"

    // A state-form file with "gui" hands it to the window content.
    juce::XmlElement gui("gui");
    gui.setAttribute("gui-type", "modern");
    const auto file = home.get().getChildFile("with-gui.xml");
    ASSERT_TRUE(PresetStore::writePresetFile(file, serialise(device.getInterface()).get(), &gui, "G",
                                             PresetStore::identityOf(dravikProductDefinition)));
    ASSERT_TRUE(store.loadPresetFromFile(file));
    ASSERT_NE(nullptr, content.received);
    EXPECT_EQ(juce::String("modern"), content.received->getStringAttribute("gui-type"));
}
} // namespace
