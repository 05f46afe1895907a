// Widgets of the arcade rack bound to the model of a strict simulated unit: what a widget
// writes is read from the reports the unit received, a change made on the unit's own front
// panel moves the widgets without being sent back, and a report the unit refuses fails the
// test (the support's violation check after every test).
#include "../GuiTestSupport.h"

#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "gui/ArcadePanels.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/IntParameterComboBox.h"
#include "gui/IntParameterKnob.h"
#include "gui/MultiStateKnob.h"
#include "gui/ThresholdedImage.h"
#include "panelrig/PanelRig.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"

#include <gtest/gtest.h>

namespace
{
using guitest::ChangeCounter;
using guitest::mouseEvent;
using Param = model::NumericalParameter<int>;

const juce::String folder = "ui/default/arcade-flightcase/";

juce::MouseWheelDetails wheel(float dy)
{
    juce::MouseWheelDetails details{};
    details.deltaY = dy;
    return details;
}

// Lets the model's command runner and the unit's link run for a while: long enough for a
// write that was going to be sent to arrive.
void settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
}

class BoundWidgetsOnUnit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The unit type's templates and the rack's pictures, from the repository's resources.
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        rig = std::make_unique<sim::PanelRig>("BWU1");
        ASSERT_TRUE(rig->isReady());
        root = rig->getRoot();
        // The rack opens on what the unit holds.
        for (const auto& [path, value] : {std::pair<const char*, int>{"arcade/tone", 40},
                                          {"setup-level", 90},
                                          {"setup-mute", 0},
                                          {"arcade/room", 2}})
        {
            ASSERT_TRUE(rig->turnOnUnit(path, value)) << path;
            ASSERT_TRUE(testsupport::pumpUntil([&] { return param(path).getValue() == value; })) << path;
        }
        settle();
    }

    Param& param(const juce::String& path)
    {
        auto* p = root->getParameterAs<Param>(path);
        EXPECT_NE(p, nullptr) << path;
        return *p;
    }

    // The unit received exactly these writes for the path (after the editor settled).
    void expectWrites(const juce::String& path, const std::vector<int>& values)
    {
        settle();
        EXPECT_EQ(rig->writesTo(path), values) << path;
    }

    void TearDown() override
    {
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    common::ScopedServiceScope scope;
    sim::BusScope bus;
    std::unique_ptr<sim::PanelRig> rig;
    model::ParameterSet* root = nullptr;
};

TEST_F(BoundWidgetsOnUnit, TurningTheToneKnobWritesTheUnitOncePerStep)
{
    gui::arcade::ToneSelector tone(root->getParameterSet("arcade"), folder + "tone");
    ASSERT_EQ(tone.getOwnedComponents().size(), 2u);
    auto* scale = dynamic_cast<gui::IntParameterKnob*>(tone.getOwnedComponents()[0]);
    auto* knob = dynamic_cast<gui::IntParameterKnob*>(tone.getOwnedComponents()[1]);
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(knob->getValue(), 40);
    EXPECT_TRUE(rig->writesTo("arcade/tone").empty()); // opening the rack writes nothing
    ChangeCounter changes(param("arcade/tone"));

    // One wheel step up: one report with the new value; the scale behind follows.
    knob->mouseWheelMove(mouseEvent(*knob, {5, 5}, {5, 5}, false), wheel(1.0f));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig->unitValue("arcade/tone") == 41; }));
    expectWrites("arcade/tone", {41});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(scale->getValue(), 41);

    // A drag past the top ends at the maximum; the unit holds what the knob shows, and every
    // value written lies in the parameter's range (the unit refuses others).
    knob->mouseDown(mouseEvent(*knob, {5, 50}, {5, 50}, false));
    for (int dy = -20; dy >= -400; dy -= 20)
        knob->mouseDrag(mouseEvent(*knob, {5, 50.0f + (float) dy}, {5, 50}, true));
    knob->mouseUp(mouseEvent(*knob, {5, -350}, {5, 50}, true));
    EXPECT_EQ(knob->getValue(), 127);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig->unitValue("arcade/tone") == 127; }));
    settle();
    const auto writes = rig->writesTo("arcade/tone");
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes.back(), 127);
    for (int value : writes)
        EXPECT_TRUE(value >= 0 && value <= 127) << value;

    // A double click restores the default, written once.
    const auto before = writes.size();
    knob->mouseDoubleClick(mouseEvent(*knob, {5, 5}, {5, 5}, false));
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return rig->unitValue("arcade/tone") == param("arcade/tone").getDefault(); }));
    settle();
    EXPECT_EQ(rig->writesTo("arcade/tone").size(), before + 1);
}

TEST_F(BoundWidgetsOnUnit, TheUnitsOwnKnobMovesBothToneKnobsWithoutAnEcho)
{
    gui::arcade::ToneSelector tone(root->getParameterSet("arcade"), folder + "tone");
    auto* scale = dynamic_cast<gui::IntParameterKnob*>(tone.getOwnedComponents()[0]);
    auto* knob = dynamic_cast<gui::IntParameterKnob*>(tone.getOwnedComponents()[1]);
    ASSERT_NE(knob, nullptr);
    ChangeCounter changes(param("arcade/tone"));

    for (int value : {100, 0, 127, 63})
    {
        ASSERT_TRUE(rig->turnOnUnit("arcade/tone", value));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return knob->getValue() == value; })) << value;
        EXPECT_EQ(scale->getValue(), value);
    }
    EXPECT_EQ(changes.count(), 4); // one change event per report, none from the knobs
    expectWrites("arcade/tone", {});
}

TEST_F(BoundWidgetsOnUnit, MasterLevelFaderAndMuteWriteTheSetupAndFollowIt)
{
    gui::arcade::MasterLevel level(root, folder + "level");
    const auto children = level.getOwnedComponents();
    ASSERT_EQ(children.size(), 4u);
    auto* background = dynamic_cast<gui::arcade::Background*>(children[0]);
    auto* mute = dynamic_cast<gui::MultiStateKnob*>(children[2]);
    auto* fader = dynamic_cast<gui::IntParameterFader*>(children[3]);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(mute, nullptr);
    ASSERT_NE(fader, nullptr);
    auto* litFrame = dynamic_cast<gui::IntParameterThresholdedImage*>(background->getOwnedComponents()[1]);
    ASSERT_NE(litFrame, nullptr);
    EXPECT_EQ(fader->getValue(), 90);
    EXPECT_TRUE(litFrame->isVisible());

    // The fader wheeled down one step: one setup write.
    fader->mouseWheelMove(mouseEvent(*fader, {5, 5}, {5, 5}, false), wheel(-1.0f));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig->unitValue("setup-level") == 89; }));
    expectWrites("setup-level", {89});

    // A click on the mute key mutes the unit; the lit VU frame goes dark.
    mute->mouseUp(mouseEvent(*mute, {5, 5}, {5, 5}, false));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig->unitValue("setup-mute") == 1; }));
    expectWrites("setup-mute", {1});
    EXPECT_FALSE(litFrame->isVisible());

    // The unit unmuted and its level turned on its own panel: the rack follows, writes nothing.
    ASSERT_TRUE(rig->turnOnUnit("setup-mute", 0));
    ASSERT_TRUE(rig->turnOnUnit("setup-level", 20));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return fader->getValue() == 20 && litFrame->isVisible(); }));
    expectWrites("setup-mute", {1});
    expectWrites("setup-level", {89});
}

TEST_F(BoundWidgetsOnUnit, ARoomComboBoxWritesAChoiceOnceAndFollowsTheUnit)
{
    auto& room = param("arcade/room");
    gui::IntParameterComboBox combo(room, 1);
    for (int value = room.getMin(); value <= room.getMax(); ++value)
        combo.addItem("Room " + juce::String(value), value + 1);
    combo.refresh();
    EXPECT_EQ(combo.getSelectedId(), 3);

    combo.setSelectedId(6); // the user's choice, posted
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig->unitValue("arcade/room") == 5; }));
    expectWrites("arcade/room", {5});

    ASSERT_TRUE(rig->turnOnUnit("arcade/room", 7));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return combo.getSelectedId() == 8; }));
    expectWrites("arcade/room", {5});
}
} // namespace
