/*
 * Tests the user IR cabinet panel and mixer strip against a handler that answers from a small
 * table. Each view gets a parameter set, whose slice number tells it which slot to show, and the
 * handler, from which it reads names and requests waveforms. The tests play the unit's part by
 * renaming slots and sending waveforms through the handler's subjects, then look at the labels,
 * the path and the recorded requests. Snapshots are saved along the way but not compared.
 */
#include "ecosystemgui/UserIRCabinet.h"
#include "ecosystemgui/UserIRStrip.h"

#include "GuiTestSupport.h"

#include "common/ResourceStore.h"
#include "ecosystem/UserIRFolder.h"
#include "ecosystem/UserIRLibrary.h"
#include "gui/Button.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/IntParameterImage.h"
#include "model/NumericalParameter.h"

#include <gtest/gtest.h>

namespace
{
using ecosystemgui::UserIRHandler;
using ecosystemgui::UserIRSelection;

// A handler that answers from its table and records what the views asked for.
class ScriptedHandler : public UserIRHandler
{
public:
    // Any slot other than 1 reads the first entry, so a stray index stays inside the array.
    UserIRSelection getSelection(int slot) override { return selections[slot == 1 ? 1 : 0]; }
    void select(int, const UserIRSelection&) override {}
    // Records without replying: a waveform arrives when the test calls answer().
    void requestWaveform(int slot) override { requests.push_back(slot); }
    void selectNext(int slot) override { steps.push_back({slot, true}); }
    void selectPrevious(int slot) override { steps.push_back({slot, false}); }
    ecosystem::UserIRLibrary& getLibrary() override { return library; }
    std::vector<UserIRSelection> getUnitSelections() override { return {}; }
    common::Subject<UserIRChangedEvent>& getUserIRChangedSubject() override { return changed; }
    common::Subject<IRWaveformReceivedEvent>& getWaveformReceivedSubject() override { return waveforms; }

    // Stores the name before notifying, since views read the selection again on the event. The
    // event names no slot, so views of either slot react. The slot indexes the array directly and
    // must be 0 or 1.
    void rename(int slot, const juce::String& name)
    {
        selections[slot].name = name;
        changed.notify({this});
    }
    // Passes the slot on unchecked, which lets a test send one that belongs to no view.
    void answer(int slot, std::vector<int> samples, int status)
    {
        waveforms.notify({slot, std::move(samples), status});
    }

    UserIRSelection selections[2] = {{2, "Attic", "Bank0_0", nullptr}, {2, "Dome", "Bank1_0", nullptr}};
    std::vector<int> requests;
    std::vector<std::pair<int, bool>> steps;

private:
    // An empty library, enough to satisfy the interface.
    class NoFiles : public ecosystem::UserIRLibrary
    {
    public:
        const std::vector<const juce::File*>& getFiles() override { return files; }
        const ecosystem::UserIRFolder& getRootFolder() override { return root; }

    private:
        std::vector<const juce::File*> files;
        ecosystem::UserIRFolder root{"IRs"};
    } library;
    common::Subject<UserIRChangedEvent> changed;
    common::Subject<IRWaveformReceivedEvent> waveforms;
};

// A decaying response of the length, alternating in sign.
std::vector<int> response(int count)
{
    std::vector<int> samples((size_t) count);
    // The envelope starts at 8,000,000 and falls to about 37 percent, some 2.9 million, after 300
    // samples.
    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = (int) (8000000.0 * std::exp(-i / 300.0) * std::cos(i * 0.21));
    return samples;
}

class UserIRViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the resources cannot be opened, the fatal failure keeps the test body from running.
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        // The slice number starts out equal to the array index, so slots[1] belongs to a view of
        // slot 1. The other values begin the same for both.
        for (int slot : {0, 1})
            slots[slot] = guitest::intSet(
                slot == 0 ? "user-ir-1" : "user-ir-2",
                {{"slice-number", 0, 1, slot}, {"mute", 0, 1, 0}, {"phase", 0, 1, 0}, {"level", 0, 127, 96}});
    }
    // The store is a singleton, so its source would otherwise carry over into later tests.
    void TearDown() override { common::ResourceStore::getInstance().clearSource(); }

    // The result is dereferenced unchecked, so the name has to be one of those set up above.
    model::NumericalParameter<int>& param(int slot, const char* name)
    {
        return *slots[slot]->getParameterAs<model::NumericalParameter<int>>(name);
    }

    static void snapshot(juce::Component& component, const juce::String& name)
    {
        const juce::File folder(VQ_SCREENSHOT_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile(name + ".png");
        // The output stream appends to an existing file, so the old picture is removed first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(component.createComponentSnapshot(component.getLocalBounds()), out);
    }

    // Members are destroyed in reverse order, so the service scope outlasts the parameter sets and
    // the handler.
    common::ScopedServiceScope scope;
    guitest::ScopedMessages messages;
    std::unique_ptr<model::ParameterSet> slots[2];
    ScriptedHandler handler;
};

// Blocks that are not full do not count: 1800 samples hold two blocks of 896 with 8 left over and
// give 40ms, and 895 hold none and give an empty text.
TEST_F(UserIRViews, TheLengthCountsWhole896SampleBlocksOf20Ms)
{
    const std::pair<size_t, const char*> cases[] = {{9856, "200ms"}, {5376, "100ms"}, {1792, "40ms"}, {896, "20ms"},
                                                    {895, ""},       {0, ""},         {2688, "60ms"}, {1800, "40ms"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(ecosystemgui::UserIRCabinet::lengthText(count), text) << count;
}

TEST_F(UserIRViews, ACabinetPanelShowsItsSlotsNameWaveformAndLength)
{
    ecosystemgui::UserIRCabinet panel(slots[1].get(), &handler);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 650, 500));
    EXPECT_EQ(panel.getSlot(), 1);
    EXPECT_EQ(panel.getNameLabel().getText(), "Dome");
    // Building the panel already asks for the waveform, once and for its own slot.
    EXPECT_EQ(handler.requests, std::vector<int>{1});
    EXPECT_EQ(panel.getWaveform().getBounds(), juce::Rectangle<int>(30, 130, 590, 240));
    ASSERT_NE(panel.getLeftArrow(), nullptr);
    EXPECT_GT(panel.getLeftArrow()->getWidth(), 0);
    // The arrows sit flush with the panel's left and right edges and are centred on the name's
    // height.
    EXPECT_EQ(panel.getLeftArrow()->getX(), 0);
    EXPECT_EQ(panel.getRightArrow()->getRight(), 650);
    EXPECT_EQ(panel.getLeftArrow()->getBounds().getCentreY(), panel.getNameLabel().getBounds().getCentreY());

    // Events for the other slot or for no slot change nothing.
    handler.answer(0, response(1792), 2);
    handler.answer(-1, response(1792), 2);
    EXPECT_TRUE(panel.getWaveform().getPath().isEmpty());
    EXPECT_EQ(panel.getLengthLabel().getText(), "");

    handler.answer(1, response(5376), 2);
    EXPECT_FALSE(panel.getWaveform().getPath().isEmpty());
    EXPECT_EQ(panel.getLengthLabel().getText(), "100ms");
    snapshot(panel, "h52-user-ir-cabinet-bank");

    // A change empties the length and asks for the waveform again.
    handler.rename(1, "Echo Chamber Long Tail 5376");
    EXPECT_EQ(panel.getNameLabel().getText(), "Echo Chamber Long Tail 5376");
    EXPECT_EQ(panel.getLengthLabel().getText(), "");
    // The first request came from the constructor and the second from the rename.
    EXPECT_EQ(handler.requests, (std::vector<int>{1, 1}));
    // A status outside 1 to 3 shows as nothing to show.
    handler.answer(1, {}, 7);
    // Compared with a freshly made component, so the test does not depend on the wording.
    EXPECT_EQ(panel.getWaveform().getText(), gui::WaveFormComponent().getText());
}

TEST_F(UserIRViews, ArrowsAndTheWheelStepTheCurrentSliceNumber)
{
    ecosystemgui::UserIRCabinet panel(slots[0].get(), &handler);
    // triggerClick() posts the click as a message, so nothing is recorded until the loop below has
    // pumped. Waiting here also keeps the clicks ahead of the wheel steps in the list.
    panel.getRightArrow()->triggerClick();
    panel.getLeftArrow()->triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return handler.steps.size() == 2; }));
    juce::MouseWheelDetails wheel{};
    // Turning up steps to the previous entry and turning down to the next.
    wheel.deltaY = 0.5f;
    const auto event =
        juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                         &panel, &panel, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    panel.mouseWheelMove(event, wheel);
    wheel.deltaY = -0.5f;
    panel.mouseWheelMove(event, wheel);
    // A movement of zero is expected to count as a step to the next entry.
    wheel.deltaY = 0.0f;
    panel.mouseWheelMove(event, wheel);
    // The slot is read again at each use.
    param(0, "slice-number").setValue(1);
    panel.mouseWheelMove(event, wheel);
    const std::vector<std::pair<int, bool>> expected{{0, true}, {0, false}, {0, false},
                                                     {0, true}, {0, true},  {1, true}};
    EXPECT_EQ(handler.steps, expected);
}

TEST_F(UserIRViews, StripScreensFollowEitherSlotAndDimWhileMuted)
{
    // Both strips share one handler and differ in their parameter sets, which decide the slot.
    ecosystemgui::UserIRStrip first(slots[0].get(), "ui/default/user-ir/mic-ir-track", &handler);
    ecosystemgui::UserIRStrip second(slots[1].get(), "ui/default/user-ir/mic-ir-track", &handler);
    EXPECT_EQ(first.getBounds(), juce::Rectangle<int>(0, 0, 164, 640));
    auto& firstLabel = first.getScreen()->getLabel();
    auto& secondLabel = second.getScreen()->getLabel();
    EXPECT_EQ(first.getScreen()->getPosition(), juce::Point<int>(11, 48));
    EXPECT_EQ(firstLabel.getText(), "Attic");
    EXPECT_EQ(secondLabel.getText(), "Dome");
    EXPECT_EQ(firstLabel.getFont().getHeight(), 15.0f);

    // A change of either slot renames both screens.
    handler.selections[0].name = "Basement";
    handler.rename(1, "Echo");
    EXPECT_EQ(firstLabel.getText(), "Basement");
    EXPECT_EQ(secondLabel.getText(), "Echo");

    EXPECT_EQ(firstLabel.findColour(juce::Label::textColourId).getAlpha(), 255);
    param(0, "mute").setValue(1);
    // 77 of 255 is about 30 percent opacity. Muting slot 0 must leave the other strip at full
    // strength.
    EXPECT_EQ(firstLabel.findColour(juce::Label::textColourId).getAlpha(), 77);
    EXPECT_EQ(secondLabel.findColour(juce::Label::textColourId).getAlpha(), 255);
    handler.rename(0, "Disabled (Preview mode)");

    // Wide enough for the two strips of 164 side by side. The rack does not own them, and being
    // declared last it is destroyed before them.
    juce::Component rack;
    rack.setSize(328, 640);
    rack.addAndMakeVisible(first);
    rack.addAndMakeVisible(second);
    second.setTopLeftPosition(164, 0);
    snapshot(rack, "h52-user-ir-strips");
    param(0, "mute").setValue(0);
    EXPECT_EQ(firstLabel.findColour(juce::Label::textColourId).getAlpha(), 255);
}

TEST_F(UserIRViews, ACabinetPanelOfAPreviewedFile)
{
    // Put in place before the panel is built, so the constructor reads it and no event is needed.
    // The path is empty and there is no source, unlike the bank entries of the other tests.
    handler.selections[0] = {0, "Spring Box", {}, nullptr};
    ecosystemgui::UserIRCabinet panel(slots[0].get(), &handler);
    // Status 1 is shown like the status 2 used for bank slots, and 1792 samples are two full
    // blocks, hence 40ms.
    handler.answer(0, response(1792), 1);
    EXPECT_EQ(panel.getLengthLabel().getText(), "40ms");
    snapshot(panel, "h52-user-ir-cabinet-preview");
}
} // namespace
