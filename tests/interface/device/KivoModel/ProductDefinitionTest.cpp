/*
 * Pins the constant tables of the Dravik product to literal values, so that a changed id, name or
 * routing code fails a test. The tests open no device: they read the global product definition and
 * the routing, channel layout and function key definitions it points to. The one piece of state a
 * test changes is the support site, which is static and is put back at the end of that test.
 */
#include "KivoModel/DravikProductDefinition.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <stdexcept>

namespace
{
// Returns the product as its base class, so the calls below go through the ProductDefinition
// interface, which SimulatedInterface takes too.
const ProductDefinition& dravik()
{
    return dravikProductDefinition;
}
} // namespace

TEST(DravikProductDefinition, IdentityAndCapabilities)
{
    const auto& d = dravik();
    EXPECT_EQ(d.getName(), "dravik");
    EXPECT_EQ(d.getVendorId(), 0x2708);
    EXPECT_EQ(d.getProductId(), 4);
    EXPECT_EQ(d.getFirmwareComponentName(), "firmware");
    EXPECT_EQ(d.getMinimumDeviceRelease(), 258);
    EXPECT_TRUE(d.restoresStateOnConnect());
    EXPECT_FALSE(d.revertsToFactoryImage());
    EXPECT_EQ(d.getDefaultGuiType(), 1);
    EXPECT_TRUE(d.isGuiTypeSupported(1));
    EXPECT_FALSE(d.isGuiTypeSupported(0)); // a stored classic style falls back to modern
    EXPECT_FALSE(d.hasStandaloneStateCommand());
    EXPECT_TRUE(d.hasMixerModeCommand());
    EXPECT_EQ(d.getFirstOpticalInputChannel(), 2);
    EXPECT_EQ(d.getNumOpticalInputs(), 1);
    EXPECT_EQ(d.getNumOpticalOutputs(), 0);
    EXPECT_FALSE(d.hasAltTrimControl());
    EXPECT_TRUE(d.hasDimLevelControl());
    // Addresses are compared, not contents: the product must hand out the same global definitions
    // that the later tests examine.
    EXPECT_EQ(d.getRoutingDefinition(), &dravikRoutingDefinition);
    EXPECT_EQ(d.getChannelLayoutDefinition(), &dravikChannelLayoutDefinition);
    EXPECT_EQ(d.getFunctionKeysDefinition(), &dravikFunctionKeysDefinition);
}

TEST(DravikProductDefinition, SupportUrlFollowsTheSiteSetting)
{
    const auto path = juce::String(DravikProductDefinition::knowledgeBasePath);
    EXPECT_EQ(dravik().getSupportUrl().toString(false),
              juce::String(DravikProductDefinition::defaultSupportSite) + path);
    // The site is given with a trailing slash, but the expected address has none in front of the
    // path, so the setting must tolerate either form.
    DravikProductDefinition::setSupportSite("https://help.example.org/");
    EXPECT_EQ(dravik().getSupportUrl().toString(false), "https://help.example.org" + path);
    // The site is static and outlives this test; without this line, later tests in the same
    // process would see the example address.
    DravikProductDefinition::setSupportSite(DravikProductDefinition::defaultSupportSite);
}

TEST(DravikProductDefinition, ResourcesOfTheModelThenOfTheFamily)
{
    const auto& d = dravik();
    const auto name = d.getResource(ProductDefinition::displayNameResource);
    // Text resources count their terminating zero: six letters and the zero make 7. The size is
    // asserted first because the next line reads the data as a C string.
    ASSERT_EQ(name.size, 7u);
    EXPECT_STREQ(static_cast<const char*>(name.data), "Dravik");
    EXPECT_EQ(d.getDisplayName(), "Dravik");
    // An id without data gives an empty resource of size 0, not an exception, so callers have to
    // test isEmpty() before they use the data.
    EXPECT_TRUE(d.getResource(3).isEmpty());
    EXPECT_EQ(d.getResource(3).size, 0u);
    EXPECT_TRUE(d.getResource(99).isEmpty());

    const auto family = ProductDefinition::getFamilyResource(0);
    EXPECT_EQ(family.size, 5u);
    EXPECT_STREQ(static_cast<const char*>(family.data), "Kivo");
    EXPECT_TRUE(ProductDefinition::getFamilyResource(1).isEmpty());

    const struct
    {
        int id;
        int size;
    } images[] = {{1, 512}, {2, 32}};
    // Both images are square, so one size serves for width and height. The assertions stop the
    // whole test at the first bad image, and the id in the message tells which one it was.
    for (auto i : images)
    {
        const auto r = d.getResource(i.id);
        ASSERT_FALSE(r.isEmpty());
        const auto image = juce::ImageFileFormat::loadFrom(r.data, r.size);
        ASSERT_TRUE(image.isValid()) << i.id;
        EXPECT_EQ(image.getWidth(), i.size);
        EXPECT_EQ(image.getHeight(), i.size);
    }

    for (const auto& r : {d.getResource(4), ProductDefinition::getFamilyResource(4)})
    {
        ASSERT_FALSE(r.isEmpty());
        // The size is passed along, so the text needs no terminating zero. parseXML returns null
        // for malformed XML, hence the assertion before the element is used.
        auto svg = juce::parseXML(juce::String::fromUTF8(static_cast<const char*>(r.data), (int) r.size));
        ASSERT_NE(svg, nullptr);
        EXPECT_TRUE(svg->hasTagName("svg"));
        EXPECT_EQ(svg->getIntAttribute("width"), 476);
        EXPECT_EQ(svg->getIntAttribute("height"), 217);
    }
    // Both drawings have the same dimensions, so only the differing addresses show that the model
    // brings its own and does not fall back to the family's.
    EXPECT_NE(d.getResource(4).data, ProductDefinition::getFamilyResource(4).data);
}

TEST(DravikRoutingDefinition, SourceCodes)
{
    const auto& r = dravikRoutingDefinition;
    // The code depends on all four inputs. A stereo cue gives 17 + 2 * index + the side within the
    // pair, so index 1 on output 3 gives 17 + 2 + 1 = 20. A split cue gives 20 + index whatever
    // the side, so index 0 gives 20 as well: a code alone does not tell the source.
    const struct
    {
        int type, index, output;
        bool split;
        int code;
    } cases[] = {
        {0, 0, 0, false, 0},  {0, 0, 3, true, 3},    // direct: the output's own number
        {1, 0, 0, false, 21}, {1, 0, 1, false, 22},  // main mix on the main outputs
        {1, 0, 2, false, 25}, {1, 0, 3, false, 26},  // main mix on a headphone pair
        {2, 0, 0, false, 25}, {2, 0, 1, true, 26},   // ALT speakers
        {3, 0, 0, true, 20},  {3, 1, 1, true, 21},   // cue, split
        {3, 0, 0, false, 17}, {3, 0, 1, false, 18},  // cue A, stereo
        {3, 1, 2, false, 19}, {3, 1, 3, false, 20},  // cue B, stereo
        {4, 0, 0, false, -1}, {4, 0, 3, true, -1},   // none
        {7, 0, 0, false, 25}, {-1, 0, 1, false, 26}, // anything else
    };
    for (auto c : cases)
        EXPECT_EQ(r.getSourceCode(c.type, c.index, c.output, c.split), c.code)
            << c.type << "/" << c.index << " on " << c.output << (c.split ? " split" : "");
    // "None" travels as the byte 0xFF.
    EXPECT_EQ((uint8_t) r.getSourceCode(4, 0, 0, false), 0xFF);
}

TEST(DravikRoutingDefinition, CategoriesDefaultsAndInputSources)
{
    const auto& r = dravikRoutingDefinition;
    const int categories[] = {0, 0, 1, 1, 1};
    for (int o = 0; o < 5; ++o)
        EXPECT_EQ(r.getOutputCategory(o), categories[o]) << o;

    // The second number is the side of the pair here: left outputs default to {1, 0} and right
    // outputs to {1, 1}.
    const KivoTypes::RoutingSource defaults[] = {{1, 0}, {1, 1}, {1, 0}, {1, 1}};
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(r.getDefaultSource(o), defaults[o]) << o;

    // Inputs 0 to 10 (three analogue, eight digital) map to input + 4, and the four playback
    // inputs 11 to 14 wrap round to 0 to 3. Input 10 gives 14, input 11 gives 0.
    const int sourceIds[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1, 2, 3};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(r.getInputSourceId(i), sourceIds[i]) << i;
}

TEST(DravikRoutingDefinition, SourceListAndLookUp)
{
    const auto& r = dravikRoutingDefinition;
    const auto& sources = r.getSources();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].name, "MAIN MIX");
    EXPECT_EQ(sources[0].source, (KivoTypes::RoutingSource{1, 0}));
    EXPECT_FALSE(sources[0].splittable);
    EXPECT_EQ(sources[1].name, "CUE MIX");
    EXPECT_EQ(sources[1].source, (KivoTypes::RoutingSource{3, 0}));
    EXPECT_TRUE(sources[1].splittable);
    EXPECT_EQ(sources[2].name, "DAW THRU");
    EXPECT_EQ(sources[2].source, (KivoTypes::RoutingSource{0, 0}));
    EXPECT_TRUE(sources[2].splittable);

    // findSource returns a reference into the list itself, so the addresses must match.
    EXPECT_EQ(&r.findSource({3, 0}), &sources[1]);
    EXPECT_EQ(&r.findSource({0, 0}), &sources[2]);
    // Type and index must both match. {1, 1} is the default of the right outputs, yet it is not in
    // the list, so looking it up gives the INVALID entry instead of MAIN MIX.
    for (auto unknown :
         {KivoTypes::RoutingSource{3, 1}, KivoTypes::RoutingSource{2, 0}, KivoTypes::RoutingSource{1, 1}})
    {
        const auto& invalid = r.findSource(unknown);
        EXPECT_EQ(invalid.name, "INVALID");
        EXPECT_EQ(invalid.source, (KivoTypes::RoutingSource{-1, 0}));
        EXPECT_FALSE(invalid.splittable);
    }
}

TEST(DravikChannelLayout, ChannelsInMixerOrder)
{
    const auto& layout = dravikChannelLayoutDefinition;
    const auto& channels = layout.getChannels();
    ASSERT_EQ(channels.size(), 19u);
    // The 19 channels are 15 mixer inputs followed by 4 outputs. The rows sample the edges of each
    // group: position 8 is the sixth digital input, because three analogue ones come before it (8
    // - 3 = 5, counted from zero).
    const struct
    {
        int position;
        const char* name;
        const char* pairName;
        int direction, kind, indexInKind;
        bool linkable;
    } rows[] = {
        {0, "Mic 1/DI", "Mic 1+2", 0, 0, 0, true},      {1, "Mic 2", "Mic 1+2", 0, 0, 1, true},
        {2, "No Vantor", "No Vantor", 0, 0, 2, false},  {3, "Digi 1", "Digi 1+2", 0, 1, 0, true},
        {8, "Digi 6", "Digi 5+6", 0, 1, 5, true},       {10, "Digi 8", "Digi 7+8", 0, 1, 7, true},
        {11, "DAW 1", "DAW 1+2", 0, 2, 0, true},        {14, "DAW 4", "DAW 3+4", 0, 2, 3, true},
        {15, "MASTER L", "MASTER MIX", 1, 4, 0, false}, {16, "MASTER R", "MASTER MIX", 1, 4, 1, false},
        {17, "CUE L", "CUE", 1, 5, 0, false},           {18, "CUE R", "CUE", 1, 5, 1, false},
    };
    for (auto row : rows)
    {
        const auto& e = layout.getChannel(row.position);
        EXPECT_EQ(&e, &channels[(size_t) row.position]);
        EXPECT_EQ(e.name, row.name) << row.position;
        EXPECT_EQ(e.pairName, row.pairName) << row.position;
        EXPECT_EQ(e.direction, row.direction) << row.position;
        EXPECT_EQ(e.kind, row.kind) << row.position;
        EXPECT_EQ(e.indexInKind, row.indexInKind) << row.position;
        EXPECT_EQ(e.linkable, row.linkable) << row.position;
    }
    for (const auto& e : channels)
        EXPECT_FALSE(e.hasGainBoost) << e.name;
    // One past the last position and a negative one both throw, so a bad position never reads
    // outside the list.
    EXPECT_THROW(layout.getChannel(19), std::out_of_range);
    EXPECT_THROW(layout.getChannel(-1), std::out_of_range);
}

TEST(DravikFunctionKeys, NoKeysEveryModeAvailable)
{
    const auto& keys = dravikFunctionKeysDefinition;
    EXPECT_EQ(keys.getNumKeys(), 0);
    // Without keys, each key number asked for, even 0, has the default mode -1, while each mode
    // tried counts as available, -1 included.
    for (int key : {0, 1, 5})
        EXPECT_EQ(keys.getDefaultMode(key), -1);
    for (int mode : {-1, 0, 3, 100})
        EXPECT_TRUE(keys.isModeAvailable(mode));
}
