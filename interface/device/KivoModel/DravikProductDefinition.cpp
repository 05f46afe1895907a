/*
 * Supplies the fixed data of one product model: source numbers for output routing, the channel
 * table, artwork, the support address and the factory. The product object hands out pointers to
 * the routing, layout and function-key objects, so other code can reach their tables through it.
 * Two values are set at run time, the support site under a mutex and the factory maker in an
 * atomic.
 */
#include "KivoModel/DravikProductDefinition.h"

#include "KivoModel/ProductArtwork.h"

#include <atomic>
#include <mutex>

// The product's getters return the addresses of the three objects below it, so callers must not
// delete what they get.
const DravikProductDefinition dravikProductDefinition;
const DravikRoutingDefinition dravikRoutingDefinition;
const DravikChannelLayoutDefinition dravikChannelLayoutDefinition;
const DravikFunctionKeysDefinition dravikFunctionKeysDefinition;

// ---------------------------------------------------------------------------------------------
// Routing

KivoTypes::RoutingSource DravikRoutingDefinition::getDefaultSource(int outputChannel) const
{
    // Both output pairs start on the main mix; the right channel of a pair takes its right side.
    return {KivoTypes::RoutingSource::mainMix, (outputChannel & 1) != 0 ? 1 : 0};
}

// Turns a source into a number for the given output. Cue mix 1 on output 3 gives 17 + 2 + 1 = 20,
// but 21 with split set, because then the number is 20 + index for either side. The index counts
// for cue mixes only.
int DravikRoutingDefinition::getSourceCode(int type, int index, int outputChannel, bool split) const
{
    // Adding 2 and taking the remainder again keeps the side at 0 or 1 for negative channels,
    // since -1 % 2 is -1 in C++.
    const int side = ((outputChannel % 2) + 2) % 2; // 0 left, 1 right of the pair
    switch (type)
    {
        case KivoTypes::RoutingSource::direct:
            return outputChannel;
        case KivoTypes::RoutingSource::mainMix:
            return (getOutputCategory(outputChannel) == 1 ? 25 : 21) + side;
        case KivoTypes::RoutingSource::altSpeakers:
            return 25 + side;
        case KivoTypes::RoutingSource::cueMix:
            return split ? 20 + index : 17 + 2 * index + side;
        case KivoTypes::RoutingSource::none:
            return -1;
        default:
            return 25 + side;
    }
}

int DravikRoutingDefinition::getInputSourceId(int inputChannel) const
{
    // The DAW playback channels (mixer inputs 11 to 14) are the device's sources 0 to 3; the
    // hardware inputs follow from 4.
    if (inputChannel >= 11)
        return inputChannel - 11;
    // Input 0 becomes source 4 and input 10 becomes source 14, so these numbers never meet the 0
    // to 3 of the playback channels.
    return inputChannel + 4;
}

int DravikRoutingDefinition::getOutputCategory(int outputChannel) const
{
    return outputChannel == 0 || outputChannel == 1 ? 0 : 1;
}

const std::vector<RoutingSourceEntry>& DravikRoutingDefinition::getSources() const
{
    static const std::vector<RoutingSourceEntry> sources{
        {"MAIN MIX", {KivoTypes::RoutingSource::mainMix, 0}, false},
        {"CUE MIX", {KivoTypes::RoutingSource::cueMix, 0}, true},
        {"DAW THRU", {KivoTypes::RoutingSource::direct, 0}, true},
    };
    return sources;
}

// ---------------------------------------------------------------------------------------------
// Channel layout

const std::vector<ChannelLayoutEntry>& DravikChannelLayoutDefinition::getChannels() const
{
    using E = ChannelLayoutEntry;
    // The order is the numbering: MixerModel walks this table and indexes inputs and outputs by
    // position. The third analogue entry has to stay, as it puts Digi 1 at input 3 and DAW 1 at
    // input 11, where getInputSourceId expects playback to begin.
    static const std::vector<ChannelLayoutEntry> channels{
        {E::input, E::analogueInput, 0, "Mic 1/DI", "Mic 1+2", true, false},
        {E::input, E::analogueInput, 1, "Mic 2", "Mic 1+2", true, false},
        {E::input, E::analogueInput, 2, "No Vantor", "No Vantor", false, false},
        {E::input, E::digitalInput, 0, "Digi 1", "Digi 1+2", true, false},
        {E::input, E::digitalInput, 1, "Digi 2", "Digi 1+2", true, false},
        {E::input, E::digitalInput, 2, "Digi 3", "Digi 3+4", true, false},
        {E::input, E::digitalInput, 3, "Digi 4", "Digi 3+4", true, false},
        {E::input, E::digitalInput, 4, "Digi 5", "Digi 5+6", true, false},
        {E::input, E::digitalInput, 5, "Digi 6", "Digi 5+6", true, false},
        {E::input, E::digitalInput, 6, "Digi 7", "Digi 7+8", true, false},
        {E::input, E::digitalInput, 7, "Digi 8", "Digi 7+8", true, false},
        {E::input, E::dawPlayback, 0, "DAW 1", "DAW 1+2", true, false},
        {E::input, E::dawPlayback, 1, "DAW 2", "DAW 1+2", true, false},
        {E::input, E::dawPlayback, 2, "DAW 3", "DAW 3+4", true, false},
        {E::input, E::dawPlayback, 3, "DAW 4", "DAW 3+4", true, false},
        {E::output, E::mainOutput, 0, "MASTER L", "MASTER MIX", false, false},
        {E::output, E::mainOutput, 1, "MASTER R", "MASTER MIX", false, false},
        {E::output, E::cueOutput, 0, "CUE L", "CUE", false, false},
        {E::output, E::cueOutput, 1, "CUE R", "CUE", false, false},
    };
    return channels;
}

// ---------------------------------------------------------------------------------------------
// Product

namespace
{
std::mutex supportSiteLock;
// Built on first use, so the site is ready whenever it is first asked for. Both callers hold
// supportSiteLock while they use the reference.
juce::String& supportSite()
{
    static juce::String site = DravikProductDefinition::defaultSupportSite;
    return site;
}
} // namespace

void DravikProductDefinition::setSupportSite(const juce::String& schemeAndHost)
{
    std::lock_guard<std::mutex> lock(supportSiteLock);
    // The path that getSupportUrl appends starts with a slash, so trailing slashes are dropped
    // here to avoid a double one.
    supportSite() = schemeAndHost.trimCharactersAtEnd("/");
}

juce::String DravikProductDefinition::getSupportSite()
{
    std::lock_guard<std::mutex> lock(supportSiteLock);
    return supportSite();
}

juce::URL DravikProductDefinition::getSupportUrl() const
{
    return juce::URL(getSupportSite() + knowledgeBasePath);
}

namespace
{
std::atomic<DravikProductDefinition::FactoryMaker> factoryMaker{nullptr};
}

void DravikProductDefinition::setFactoryMaker(FactoryMaker maker)
{
    factoryMaker.store(maker);
}

ProductFactory* DravikProductDefinition::createFactory(OstridInterface& interface) const
{
    // Loaded once, so the null test and the call use the same maker even if setFactoryMaker runs
    // in between.
    const auto maker = factoryMaker.load();
    return maker != nullptr ? maker(interface) : nullptr;
}

const ProductFunctionKeysDefinition* DravikProductDefinition::getFunctionKeysDefinition() const
{
    return &dravikFunctionKeysDefinition;
}

const ProductRoutingDefinition* DravikProductDefinition::getRoutingDefinition() const
{
    return &dravikRoutingDefinition;
}

const ProductChannelLayoutDefinition* DravikProductDefinition::getChannelLayoutDefinition() const
{
    return &dravikChannelLayoutDefinition;
}

ProductResource DravikProductDefinition::getResource(int id) const
{
    static const char displayName[] = "Dravik";
    switch (id)
    {
        case displayNameResource:
            // The size counts the terminating zero, so it is 7 for six letters; the array is
            // static so that the pointer outlives the call.
            return {displayName, sizeof(displayName)};
        case largeImageResource:
        {
            const auto& png = ProductArtwork::dravikIconPng(512);
            return {png.getData(), png.getSize()};
        }
        case smallImageResource:
        {
            const auto& png = ProductArtwork::dravikIconPng(32);
            return {png.getData(), png.getSize()};
        }
        case wordMarkResource:
        {
            const auto& svg = ProductArtwork::dravikWordMarkSvg();
            return {svg.data(), svg.size()};
        }
        default:
            return getFamilyResource(id);
    }
}
