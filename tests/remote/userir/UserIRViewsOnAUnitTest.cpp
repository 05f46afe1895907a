/*
 * Runs a flight case and two slot panels against a single session handler, so a change made
 * through one view has to reach the others. The test first lets the panels load what the unit's
 * slots hold, then steps slot 0 to its next bank IR, then previews a file on slot 1. Results that
 * arrive later are awaited by pumping messages until a label changes. The remaining labels are
 * then read directly, and each stage leaves pictures behind.
 */
#include "HandlerRig.h"

#include "ecosystemgui/UserIRCabinet.h"
#include "ecosystemgui/UserIRStrip.h"
#include "remote/panels/FlightCases.h"

#include "gui/Button.h"
#include "gui/DefaultResourceLoaderFallbackService.h"

#include <gtest/gtest.h>

namespace
{
using namespace userirtest;

void snapshot(juce::Component& component, const juce::String& name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile("screenshots/remote");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // A JUCE file output stream continues at the end of an existing file, so an old picture has to
    // go first or the new one would follow its bytes.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(component.createComponentSnapshot(component.getLocalBounds()), out);
}

// The user-IR flight case and the two slot panels on a unit session's own handler: the strips
// name what each slot plays, a panel shows a bank IR read back from the unit, then a previewed
// file.
TEST(UserIRViewsOnAUnit, StripsAndPanelsShowTheUnitsSlots)
{
    HandlerRig rig("UIRV0001");
    ASSERT_TRUE(rig.ready());
    gui::DefaultResourceLoaderFallbackService::registerDefault();
    rig.session.connectStore();
    auto* handler = rig.session.getUserIRHandler();
    ASSERT_NE(handler, nullptr);

    remote::UserIRMainFlightCase flightCase(rig.session);
    std::vector<ecosystemgui::UserIRStrip*> strips;
    for (auto* child : flightCase.getOwnedComponents())
        if (auto* strip = dynamic_cast<ecosystemgui::UserIRStrip*>(child))
            strips.push_back(strip);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0]->getScreen()->getLabel().getText(), "Basement");
    EXPECT_EQ(strips[1]->getScreen()->getLabel().getText(), "Dome");

    auto* root = rig.session.getRoot();
    // Parameter sets count from 1 and handler slots from 0: "user-ir-1" belongs to slot 0 and
    // strips[0], "user-ir-2" to slot 1 and strips[1].
    ecosystemgui::UserIRCabinet first(root->getParameterSet("user-ir/user-ir/user-ir-1"), handler);
    ecosystemgui::UserIRCabinet second(root->getParameterSet("user-ir/user-ir/user-ir-2"), handler);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return second.getLengthLabel().getText() == "40ms"; }));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first.getLengthLabel().getText() == "20ms"; }));
    EXPECT_EQ(first.getNameLabel().getText(), "Basement");

    // The next IR of slot 0's bank.
    first.getRightArrow()->triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first.getNameLabel().getText() == "Cellar"; }));
    EXPECT_EQ(strips[0]->getScreen()->getLabel().getText(), "Cellar");
    snapshot(flightCase, "h52-user-ir-flight-case");
    snapshot(first, "h52-user-ir-cabinet-unit-bank");

    // A file previewed on slot 1 disables slot 0.
    rig.script.leaveOpen();
    handler->selectFile(1, *rig.entries[1]);
    // The name is awaited first because the IR shown before on this slot also read "40ms", so the
    // length alone would not tell the two apart.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return second.getNameLabel().getText() == "Spring Box"; }));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return second.getLengthLabel().getText() == "40ms"; }));
    EXPECT_EQ(first.getNameLabel().getText(), "Disabled (Preview mode)");
    EXPECT_EQ(strips[0]->getScreen()->getLabel().getText(), "Disabled (Preview mode)");
    EXPECT_EQ(strips[1]->getScreen()->getLabel().getText(), "Spring Box");
    snapshot(second, "h52-user-ir-cabinet-unit-preview");
    snapshot(flightCase, "h52-user-ir-flight-case-preview");
}
} // namespace
