/*
 * Describes the test product to the rest of the program through constant tables and overrides, and
 * adds it to the product dictionary. One shared pointer, the classic view maker, decides at the
 * time of each call whether the classic look is offered, which look is the default and what a new
 * factory is given, so it has to be set before those are asked for.
 */
#include "TestProductDefinition.h"

#include "KivoProduct/ProductDictionary.h"
#include "KivoProduct/ProductRegistration.h"

#include <mutex>

namespace testproduct
{
namespace
{
const TestRoutingDefinition routing;
const TestChannelLayoutDefinition layout;
const TestFunctionKeysDefinition functionKeys;
} // namespace

const TestProductDefinition testProductDefinition;

int TestRoutingDefinition::getOutputCategory(int outputChannel) const
{
    if (outputChannel == 0 || outputChannel == 1)
        return 0;
    return outputChannel == 2 || outputChannel == 3 ? 1 : 2;
}

int TestRoutingDefinition::getInputSourceId(int inputChannel) const
{
    // Inputs 19 to 22 give 0 to 3, and those below 19 are shifted up by 4: 0 gives 4 and 18 gives
    // 22.
    return inputChannel >= 19 ? inputChannel - 19 : inputChannel + 4;
}

const std::vector<ChannelLayoutEntry>& TestChannelLayoutDefinition::getChannels() const
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<ChannelLayoutEntry> channels = []
    {
        using E = ChannelLayoutEntry;
        std::vector<ChannelLayoutEntry> c{
            {E::input, E::analogueInput, 0, "Mic 1/DI", "Mic 1+2", true, false},
            {E::input, E::analogueInput, 1, "Mic 2", "Mic 1+2", true, false},
            {E::input, E::analogueInput, 2, "No Vantor", "No Vantor", false, false},
        };
        const auto pairOf = [](int first) { return juce::String(first) + "+" + juce::String(first + 1); };
        // Clearing the low bit gives both halves of a pair one name: i = 4 and i = 5 both give
        // "Digi 5+6".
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
        c.push_back({E::output, E::cueOutput, 2, "OPTICAL L", "OPTICAL", false, false});
        c.push_back({E::output, E::cueOutput, 3, "OPTICAL R", "OPTICAL", false, false});
        return c;
    }();
    return channels;
}

const ProductFunctionKeysDefinition* TestProductDefinition::getFunctionKeysDefinition() const
{
    return &functionKeys;
}

const ProductRoutingDefinition* TestProductDefinition::getRoutingDefinition() const
{
    return &routing;
}

const ProductChannelLayoutDefinition* TestProductDefinition::getChannelLayoutDefinition() const
{
    return &layout;
}

ProductResource TestProductDefinition::getResource(int id) const
{
    static const char displayName[] = "Dravik Test Product";
    // sizeof counts the closing zero, so the size given is 20 for 19 characters.
    if (id == displayNameResource)
        return {displayName, sizeof(displayName)};
    return DravikProductDefinition::getResource(id);
}

void registerTestProduct()
{
    // Runs on each call; only adding the test product is limited to once. The dictionary is given
    // the definition's address, which stays good because the definition is a global object.
    registerProducts();
    static std::once_flag once;
    std::call_once(once, [] { ProductDictionary::getInstance().addDefinition(&testProductDefinition); });
}
} // namespace testproduct

namespace testproduct
{
namespace
{
ClassicViewMaker* classicViews = nullptr;
}

void setClassicViewMaker(ClassicViewMaker* maker)
{
    classicViews = maker;
}

int TestProductDefinition::getDefaultGuiType() const
{
    // Type 0 is the classic look, 1 the modern one.
    return classicViews != nullptr ? 0 : 1;
}

bool TestProductDefinition::isGuiTypeSupported(int type) const
{
    return type == 1 || (type == 0 && classicViews != nullptr);
}

ProductFactory* TestProductDefinition::createFactory(OstridInterface& interface) const
{
    auto* factory = DravikProductDefinition::createFactory(interface);
    // A factory gets the maker set at this moment; null is passed on as well.
    if (factory != nullptr)
        factory->setClassicViewMaker(classicViews);
    return factory;
}
} // namespace testproduct
