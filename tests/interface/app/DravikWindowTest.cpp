// The program's mixer window in process: the window manager takes up a simulated Dravik from the
// device list (the simulated driver loaded as the program loads it), opens the mixer window on the
// first run, and the window shows the modern mixer, whose controls write the device and whose
// panels answer the window's commands.
#include "CommandIds.h"

#include "SimulatedInterface.h"
#include "WindowManagerFixture.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoProduct/PresetStore.h"
#include "mixer/ModernWindowContent.h"
#include "mixer/MonitorSectionComponent.h"
#include "system/RoutingComponents.h"
#include "views/MeterTimer.h"

#include <UacSimControl.h>
#include <gtest/gtest.h>

using namespace kivotest;

namespace
{
using Key = std::pair<int, int>;

class DravikWindowTest : public WindowManagerFixture
{
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        listen();
        deviceId = UACSIM_PlugDefault();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getConsoleWindow() != nullptr; }));
        ASSERT_NE(content(), nullptr);
    }

    ModernWindowContent* content() const
    {
        auto* window = manager->getConsoleWindow();
        return window != nullptr ? dynamic_cast<ModernWindowContent*>(window->getWindowContent()) : nullptr;
    }

    std::vector<Key> keys() const
    {
        std::vector<Key> k;
        for (auto& [key, c] : content()->getContainers())
            k.push_back(key);
        return k;
    }

    InputChannelModel& input(int i) const { return *manager->getInterface()->getMixerModel()->getInputChannel(i); }
};
} // namespace

TEST_F(DravikWindowTest, TheFirstRunOpensTheMixerWithTheStripsOfTheDevice)
{
    // The software mixer takes over from the device's own mixing only after the question.
    EXPECT_TRUE(messages.contains("Warning"));
    auto* window = manager->getConsoleWindow();
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_EQ(window->getContentComponent(), content());

    // Nothing stored yet: analogue inputs and DAW returns, no digital inputs.
    EXPECT_TRUE(content()->isPanelVisible(WindowContent::analogueInputs));
    EXPECT_FALSE(content()->isPanelVisible(WindowContent::digitalInputs));
    EXPECT_TRUE(content()->isPanelVisible(WindowContent::dawReturns));
    const auto shown = keys();
    EXPECT_NE(std::find(shown.begin(), shown.end(), Key{0, 0}), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), Key{2, 0}), shown.end());
    for (const auto& key : shown)
        EXPECT_NE(key.first, 1);

    // The window takes the width its strips and sections need, up to the displays' width.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return content()->getWidth() == content()->getMaximumWidth(); }));
    const int displaysWidth = juce::Desktop::getInstance().getDisplays().getTotalBounds(false).getWidth();
    EXPECT_EQ(content()->getMaximumWidth(),
              juce::jmin(displaysWidth, content()->getStripsWidth() + content()->getMinimumWidth()));
    EXPECT_EQ(content()->getHeight(), ModernWindowContent::contentHeight);
}

TEST_F(DravikWindowTest, AFaderMoveReachesTheDriverAndAFrontPanelChangeTheWindow)
{
    auto* strip = dynamic_cast<MonoChannelComponent*>(content()->getContainers().at({0, 0})->getStripA());
    ASSERT_NE(strip, nullptr);
    SimulatedInterface::clearLog();
    strip->getBase().getFader().setValue(-10.0, juce::sendNotificationSync);
    EXPECT_EQ(input(0).getNodeLevel(0), -10.0);
    const auto sets = SimulatedInterface::controlSets(entity::mixer, 1);
    ASSERT_FALSE(sets.empty());
    // The send's gain into each side: -10 dB less the 6 dB of the centre pan.
    ASSERT_EQ(input(0).getNodePan(0), 0.5);
    EXPECT_EQ(sets.back().asInt16(), raw(-16.0));

    // The speaker is cut on the device: the window's speaker button goes out, nothing is written.
    auto* controls = dynamic_cast<dravikMonitorControls*>(content()->getMonitorSection().getMonitorControls());
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->getSpeakerButton().getToggleState());
    SimulatedInterface::clearLog();
    const uint8_t cut = 1;
    ASSERT_EQ(0,
              UACSIM_SetControl(deviceId, entity::monitorController, MonitorControllerModel::cutSelector, 0, &cut, 1));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !controls->getSpeakerButton().getToggleState(); }));
    EXPECT_TRUE(
        SimulatedInterface::controlSets(entity::monitorController, MonitorControllerModel::cutSelector).empty());
}

TEST_F(DravikWindowTest, TheWindowsViewCommandsReachTheMixer)
{
    auto& section = content()->getMonitorSection();
    // The window manager's command chain leads to the monitor section.
    juce::ApplicationCommandInfo found(CommandIds::showDigitalInputs);
    EXPECT_EQ(commands.getTargetForCommand(CommandIds::showDigitalInputs, found), &section);

    const int widthBefore = content()->getWidth();
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::showDigitalInputs, false));
    EXPECT_TRUE(content()->isPanelVisible(WindowContent::digitalInputs));
    EXPECT_TRUE(section.getOpticalButton().getToggleState());
    juce::ApplicationCommandInfo info(CommandIds::showDigitalInputs);
    section.getCommandInfo(CommandIds::showDigitalInputs, info);
    EXPECT_NE(0, info.flags & juce::ApplicationCommandInfo::isTicked);
    // The window grows to show the new strips beside the sections, as far as its display's right
    // edge allows; strips that do not fit scroll.
    auto* window = manager->getConsoleWindow();
    const auto widthOnDisplay = [&]
    {
        const auto* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint(window->getPosition(), false);
        return display == nullptr
                   ? content()->getMaximumWidth()
                   : juce::jmin(content()->getMaximumWidth(), display->totalArea.getRight() - window->getX() - 2);
    };
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return content()->getWidth() == widthOnDisplay() && window->getWidth() == content()->getWidth(); }))
        << "content " << content()->getWidth() << ", on the display " << widthOnDisplay() << ", window "
        << window->getWidth();
    EXPECT_GT(content()->getWidth(), widthBefore);
    const bool allShown = content()->getViewport().getWidth() == content()->getStripsWidth();
    EXPECT_EQ(allShown, content()->getWidth() == content()->getMaximumWidth());
    EXPECT_LE(content()->getViewport().getWidth(), content()->getStripsWidth());

    // Ctrl+1 through the window's key mappings hides the analogue inputs.
    ASSERT_TRUE(
        commands.getKeyMappings()->keyPressed(juce::KeyPress('1', juce::ModifierKeys::commandModifier, 0), window));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !content()->isPanelVisible(WindowContent::analogueInputs); }));
    for (const auto& key : keys())
        EXPECT_NE(key.first, 0);
    EXPECT_FALSE(section.getMicButton().getToggleState());

    // Open and Save show the preset sheet over the mixer, whose meters stand still meanwhile;
    // closing it writes nothing.
    SimulatedInterface::clearLog();
    auto& sheet = content()->getPresetSheet();
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::open, false));
    EXPECT_EQ(sheet.getMode(), 1);
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return sheet.getLoadView() != nullptr && sheet.getLoadView()->isVisible(); }));
    EXPECT_FALSE(MeterTimer::getInstance()->isRunning());
    EXPECT_TRUE(sheet.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !sheet.isVisible(); }));
    EXPECT_TRUE(MeterTimer::getInstance()->isRunning());
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::save, false));
    EXPECT_EQ(sheet.getMode(), 2);
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return sheet.getSaveView() != nullptr && sheet.getSaveView()->isVisible(); }));
    sheet.close();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !sheet.isVisible(); }));
    EXPECT_TRUE(SimulatedInterface::controlSets().empty());
}

TEST_F(DravikWindowTest, SaveThenLoadThroughThePresetSheetRestoresAChangedFader)
{
    auto& sheet = content()->getPresetSheet();
    input(0).setNodeLevel(0, -12.0);
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::save, false));
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return sheet.getSaveView() != nullptr && sheet.getSaveView()->isVisible(); }));
    sheet.getSaveView()->getNameEditor().setText("Soundcheck", false);
    sheet.getSaveView()->save();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !sheet.isVisible(); }));
    EXPECT_EQ(sheet.getCurrentPresetName(), "Soundcheck");
    EXPECT_TRUE(manager->getConsoleWindow()->getName().contains("Soundcheck"))
        << manager->getConsoleWindow()->getName();

    input(0).setNodeLevel(0, 0.0);
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::open, false));
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return sheet.getLoadView() != nullptr && sheet.getLoadView()->isVisible(); }));
    auto* view = sheet.getLoadView();
    const int row = view->getListModel().getNames().indexOf("Soundcheck");
    ASSERT_GE(row, 0);
    view->getList().selectRow(row);
    ASSERT_TRUE(view->getListModel().loadSelectedRow());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !sheet.isVisible(); }));
    EXPECT_EQ(input(0).getNodeLevel(0), -12.0);
}

TEST_F(DravikWindowTest, ClosingStoresTheMixersViewAndReopeningRestoresIt)
{
    ASSERT_TRUE(content()->setPanelVisible(WindowContent::dawReturns, false));
    ASSERT_TRUE(content()->setPanelVisible(WindowContent::digitalInputs, true));
    manager->getConsoleWindow()->closeButtonPressed();
    ASSERT_EQ(manager->getConsoleWindow(), nullptr);

    const auto gui = PresetStore::readStateGuiSettings(*manager->getProduct());
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->getStringAttribute("gui-type"), "modern");
    EXPECT_TRUE(gui->getBoolAttribute("digital-inputs-visible"));
    EXPECT_FALSE(gui->getBoolAttribute("daw-inputs-visible", true));

    manager->showMixer();
    ASSERT_NE(content(), nullptr);
    EXPECT_TRUE(content()->isPanelVisible(WindowContent::digitalInputs));
    EXPECT_FALSE(content()->isPanelVisible(WindowContent::dawReturns));
    EXPECT_TRUE(content()->isPanelVisible(WindowContent::analogueInputs));
}

TEST_F(DravikWindowTest, ShowSystemPanelOpensAndClosesItsWindowWhichKeepsItsPosition)
{
    auto ticked = [&]
    {
        juce::ApplicationCommandInfo info(CommandIds::showSystemPanel);
        manager->getCommandInfo(CommandIds::showSystemPanel, info);
        return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
    };
    EXPECT_EQ(manager->getSystemWindow(), nullptr);
    EXPECT_FALSE(ticked());
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::showSystemPanel, false));
    auto* window = manager->getSystemWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "SYSTEM PANEL");
    EXPECT_TRUE(ticked());

    // A routing choice made in the panel reaches the driver.
    auto* routing = dynamic_cast<OutputRoutingComponent*>(window->getPanel().getTabs()->getTabContentComponent(0));
    ASSERT_NE(routing, nullptr);
    SimulatedInterface::clearLog();
    routing->getStrip(0).getRow(0).getToggle(1).triggerClick();
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return !SimulatedInterface::controlSets(entity::routingMatrix, 6).empty(); }, 3000));

    // Closing stores the position, which the next opening uses.
    window->setTopLeftPosition(210, 170);
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::showSystemPanel, false));
    EXPECT_EQ(manager->getSystemWindow(), nullptr);
    EXPECT_FALSE(ticked());
    EXPECT_EQ(manager->getSystemSettings().getIntAttribute("window-pos-x"), 210);
    EXPECT_EQ(manager->getSystemSettings().getIntAttribute("window-pos-y"), 170);
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::showSystemPanel, false));
    ASSERT_NE(manager->getSystemWindow(), nullptr);
    EXPECT_EQ(manager->getSystemWindow()->getPosition(), juce::Point<int>(210, 170));

    // Its own close button deletes it; the window manager's weak reference sees it go.
    manager->getSystemWindow()->closeButtonPressed();
    EXPECT_EQ(manager->getSystemWindow(), nullptr);
    EXPECT_FALSE(ticked());

    // Closing the mixer window takes the system window with it, before the models go.
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::showSystemPanel, false));
    manager->getConsoleWindow()->closeButtonPressed();
    EXPECT_EQ(manager->getSystemWindow(), nullptr);
}
