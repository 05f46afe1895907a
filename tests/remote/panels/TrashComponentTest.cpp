// The waste bin of the manager pages: which drags it takes, its highlight while one hovers and
// the drop handed to its owner.
#include "GuiTestSupport.h"

#include "remote/panels/TrashComponent.h"

#include <gtest/gtest.h>

namespace
{
using guitest::ScopedResources;
using remote::TrashComponent;

class Trash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One plain colour per image and one shared size: the pixel at (1, 1) then tells which
        // image is shown, grey at rest and red under a hovering drag, and 64 by 72 is what the
        // bounds check looks for.
        resources.addPng("ui/default/dialogs/common/trash.png", 64, 72, juce::Colours::grey);
        resources.addPng("ui/default/dialogs/common/trash_on.png", 64, 72, juce::Colours::red);
    }
    juce::DragAndDropTarget::SourceDetails details(const juce::String& description)
    {
        // The fixture's own component serves as the source, so the drop test can compare its
        // address with the one the callback receives.
        return juce::DragAndDropTarget::SourceDetails(description, &source, {10, 10});
    }

    ScopedResources resources;
    juce::Component source;
};
} // namespace

TEST_F(Trash, TakesDragsWhoseDescriptionBeginsWithItsOwn)
{
    TrashComponent trash([](const auto&) {}, "CalvoraPreset");
    // No bounds are set here, so the bin has to arrive at the size of its image by itself.
    EXPECT_EQ(trash.getBounds(), juce::Rectangle<int>(0, 0, 64, 72));
    const struct
    {
        const char* description;
        bool accepted;
    } cases[] = {{"CalvoraPreset:3", true},
                 {"CalvoraPreset:3, 4, 17", true},
                 {"CalvoraPreset", true},
                 {"CalvoraPresetAnything", true},
                 {"MemorySlot:CalvoraPreset:3", false},
                 {" CalvoraPreset:3", false},
                 {"calvorapreset:3", false},
                 {"Calvora", false},
                 {"", false}};
    // The match is a case-sensitive comparison from the first character on: the bare prefix and a
    // longer word pass, while text in front, a leading blank, other case or a description shorter
    // than the prefix are refused.
    for (const auto& c : cases)
        EXPECT_EQ(trash.isInterestedInDragSource(details(c.description)), c.accepted) << c.description;

    // An integer description is read as its text.
    TrashComponent numbers([](const auto&) {}, "12");
    // 123 becomes "123", which begins with "12".
    EXPECT_TRUE(numbers.isInterestedInDragSource(juce::DragAndDropTarget::SourceDetails(juce::var(123), &source, {})));

    TrashComponent none([](const auto&) {}, "");
    EXPECT_FALSE(none.isInterestedInDragSource(details("CalvoraPreset:3")));
}

TEST_F(Trash, LightsUpWhileADragHoversAndGoesDarkWhenItLeaves)
{
    TrashComponent trash([](const auto&) {}, "MemorySlot");
    EXPECT_EQ(trash.getImage().getPixelAt(1, 1), juce::Colours::grey);
    trash.itemDragEnter(details("MemorySlot:2"));
    EXPECT_EQ(trash.getState(), "on");
    EXPECT_EQ(trash.getImage().getPixelAt(1, 1), juce::Colours::red);
    trash.itemDragExit(details("MemorySlot:2"));
    EXPECT_EQ(trash.getState(), "");
    EXPECT_EQ(trash.getImage().getPixelAt(1, 1), juce::Colours::grey);
    // Leaving without a highlight changes nothing.
    trash.itemDragExit(details("MemorySlot:2"));
    EXPECT_EQ(trash.getState(), "");
}

TEST_F(Trash, ADropReachesTheCallbackAndClearsTheHighlight)
{
    juce::StringArray dropped;
    juce::String stateDuringCallback;
    TrashComponent* seen = nullptr;
    std::unique_ptr<TrashComponent> trash;
    // The pointer is declared first and filled afterwards because the callback captures it by
    // reference; it is read when a drop arrives, by which time the assignment is done.
    trash = std::make_unique<TrashComponent>(
        [&](const juce::DragAndDropTarget::SourceDetails& d)
        {
            dropped.add(d.description.toString());
            EXPECT_EQ(d.sourceComponent.get(), &source);
            stateDuringCallback = trash->getState();
            seen = trash.get();
        },
        "CalvoraPreset");
    trash->itemDragEnter(details("CalvoraPreset:3, 5"));
    trash->itemDropped(details("CalvoraPreset:3, 5"));
    EXPECT_EQ(dropped, juce::StringArray({"CalvoraPreset:3, 5"}));
    EXPECT_EQ(seen, trash.get());
    // Still lit inside the callback: the highlight is cleared after the owner has been told, not
    // before.
    EXPECT_EQ(stateDuringCallback, "on");
    EXPECT_EQ(trash->getState(), "");
    EXPECT_EQ(trash->getImage().getPixelAt(1, 1), juce::Colours::grey);

    // A callback that does nothing, or none at all: the highlight goes all the same.
    for (auto callback : {TrashComponent::DropCallback([](const auto&) {}), TrashComponent::DropCallback()})
    {
        TrashComponent other(callback, "CalvoraPreset");
        other.itemDragEnter(details("CalvoraPreset:1"));
        other.itemDropped(details("CalvoraPreset:1"));
        EXPECT_EQ(other.getState(), "");
    }
}

TEST_F(Trash, ACallbackThatRemovesTheBinIsSafe)
{
    std::unique_ptr<TrashComponent> trash;
    // The callback destroys the bin, and the stored callback with it, while itemDropped is still
    // running. Since the highlight is cleared after the callback, that step has to depend on the
    // bin still being there.
    trash = std::make_unique<TrashComponent>([&](const auto&) { trash.reset(); }, "PresetFile");
    trash->itemDragEnter(details("PresetFile:/tmp/a.kvp"));
    trash->itemDropped(details("PresetFile:/tmp/a.kvp"));
    // A null pointer also shows that the callback ran.
    EXPECT_EQ(trash, nullptr);
}
