/*
 * Checks how the shared product dictionary resolves a pair of ids to a definition, and how the
 * preset store derives its identity and paths from one. The first test adds three definitions to
 * the singleton and looks them up; it removes nothing, so the additions stay for later tests in
 * the same process.
 */
#include "KivoProduct/ProductDictionary.h"
#include "KivoProduct/PresetStore.h"

#include "KivoModel/DravikProductDefinition.h"

#include <gtest/gtest.h>

namespace
{
// A second model with other ids, registered after the Dravik.
class OtherDefinition : public DravikProductDefinition
{
public:
    juce::String getName() const override { return "Other"; }
    uint16_t getProductId() const override { return 5; }
};

// Two definitions with the same ids: registration order decides.
class ShadowedDefinition : public DravikProductDefinition
{
public:
    juce::String getName() const override { return "shadowed"; }
};

TEST(ProductDictionary, FindsTheFirstDefinitionWithBothIds)
{
    // Static, because the singleton hands back the same addresses it was given and outlives the
    // test body.
    static const OtherDefinition other;
    static const ShadowedDefinition shadowed;
    auto& dictionary = ProductDictionary::getInstance();
    EXPECT_EQ(&dictionary, &ProductDictionary::getInstance());
    // Counted relative to the start, since other tests in the process may have registered
    // definitions already.
    const auto before = dictionary.getDefinitions().size();
    dictionary.addDefinition(&dravikProductDefinition);
    dictionary.addDefinition(&other);
    dictionary.addDefinition(&shadowed);
    // A null definition adds nothing: four calls, three more entries.
    dictionary.addDefinition(nullptr);
    ASSERT_EQ(before + 3, dictionary.getDefinitions().size());

    EXPECT_EQ(&dravikProductDefinition, dictionary.findDefinition(0x2708, 4));
    EXPECT_EQ(&other, dictionary.findDefinition(0x2708, 5));
    EXPECT_EQ(nullptr, dictionary.findDefinition(0x2708, 6));
    EXPECT_EQ(nullptr, dictionary.findDefinition(0x2709, 4));
    EXPECT_EQ(nullptr, dictionary.findDefinition(4, 0x2708));
}

TEST(PresetStoreIdentity, ComesFromTheDefinition)
{
    const auto identity = PresetStore::identityOf(dravikProductDefinition);
    EXPECT_EQ(juce::String("dravik"), identity.product);
    EXPECT_EQ(juce::String("Dravik"), identity.modelFolder);
    EXPECT_EQ(juce::String("Other"), OtherDefinition().getName());
    // The product is the name in lower case, while the model folder keeps its capital.
    EXPECT_EQ(juce::String("other"), PresetStore::identityOf(OtherDefinition()).product);
    EXPECT_TRUE(
        PresetStore::getPresetFolder(dravikProductDefinition).getFullPathName().endsWith("/Ostrid/Dravik/presets"));
    EXPECT_TRUE(
        PresetStore::getStateFile(dravikProductDefinition).getFullPathName().endsWith("/Ostrid/Dravik/state.xml"));
}
} // namespace
