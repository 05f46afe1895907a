// The program's mixer window in the classic style, in process: the window manager takes up the
// test product (which starts classic when its classic views are registered), the window's commands
// reach the classic content, and the style switches to modern and back.
#include "CommandIds.h"

#include "SimulatedInterface.h"
#include "WindowManagerFixture.h"

#include "ClassicTestViews.h"
#include "TestProductDefinition.h"
#include "mixer/ClassicWindowContent.h"
#include "mixer/ModernWindowContent.h"
#include "mixer/MonitorSectionComponent.h"
#include "presets/LoadPresetDialogueComponent.h"
#include "presets/SavePresetDialogueComponent.h"

#include "KivoProduct/PresetStore.h"

#include <UacSimControl.h>
#include <gtest/gtest.h>

namespace
{
class ClassicWindowTest : public WindowManagerFixture
{
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        testproduct::registerTestProduct();
        testproduct::setClassicViewMaker(&views);
        listen();
        UacSimDeviceSpec spec{};
        spec.productId = testproduct::productId;
        spec.descriptorVariant = testproduct::descriptorVariant;
        deviceId = UACSIM_Plug(&spec);
        ASSERT_GT(deviceId, 0);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getConsoleWindow() != nullptr; }));
    }

    void TearDown() override
    {
        WindowManagerFixture::TearDown();
        testproduct::setClassicViewMaker(nullptr);
    }

    WindowContent* content() const
    {
        auto* window = manager->getConsoleWindow();
        return window != nullptr ? window->getWindowContent() : nullptr;
    }
    ClassicWindowContent* classic() const { return dynamic_cast<ClassicWindowContent*>(content()); }
    ModernWindowContent* modern() const { return dynamic_cast<ModernWindowContent*>(content()); }

    bool ticked(juce::CommandID id)
    {
        juce::ApplicationCommandInfo info(id);
        auto* target = commands.getTargetForCommand(id, info);
        return target != nullptr && (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
    }

    // Runs the command, which opens a modal dialogue; the dialogue is closed as soon as it shows.
    // Answers what it held: "load", "save" or "" when no dialogue came.
    juce::String dialogueOf(juce::CommandID id)
    {
        auto seen = std::make_shared<juce::String>();
        juce::MessageManager::callAsync(
            [seen]
            {
                auto* modal = juce::Component::getCurrentlyModalComponent();
                auto* window = dynamic_cast<juce::DialogWindow*>(modal);
                if (window == nullptr)
                    return;
                auto* inside = window->getContentComponent();
                *seen = dynamic_cast<LoadPresetDialogueComponent*>(inside) != nullptr   ? "load"
                        : dynamic_cast<SavePresetDialogueComponent*>(inside) != nullptr ? "save"
                                                                                        : "other";
                window->exitModalState(0);
            });
        EXPECT_TRUE(commands.invokeDirectly(id, false));
        return *seen;
    }

    testproduct::ClassicTestViews views;
};
} // namespace

TEST_F(ClassicWindowTest, TheWindowsCommandsReachTheClassicContent)
{
    ASSERT_NE(classic(), nullptr);
    EXPECT_EQ(manager->getStyle(), 0);
    EXPECT_TRUE(ticked(CommandIds::classicStyle));
    EXPECT_FALSE(ticked(CommandIds::modernStyle));

    // The View menu: the three show-panel commands, the system panel and both styles.
    const auto view = manager->getMenuForIndex(1, "View");
    juce::PopupMenu::MenuItemIterator it(view);
    juce::StringArray items;
    const juce::PopupMenu* styles = nullptr;
    while (it.next())
    {
        const auto& item = it.getItem();
        items.add(item.isSeparator ? "-" : item.text);
        if (item.text == "User Interface Style")
            styles = item.subMenu.get();
    }
    EXPECT_EQ(items.joinIntoString("|"),
              "Show Analogue Inputs|Show Digital Inputs|Show DAW Returns|-|Show System Panel|-|User Interface Style");
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->getNumItems(), 2);

    // Ctrl+1 to 3 toggle the strip panels and are ticked while they show.
    const std::pair<juce::CommandID, int> panels[] = {{CommandIds::showAnalogueInputs, WindowContent::analogueInputs},
                                                      {CommandIds::showDigitalInputs, WindowContent::digitalInputs},
                                                      {CommandIds::showDawReturns, WindowContent::dawReturns}};
    for (auto& [id, panel] : panels)
        for (int round = 0; round < 2; ++round)
        {
            const bool shown = classic()->isPanelVisible(panel);
            EXPECT_EQ(ticked(id), shown) << id;
            ASSERT_TRUE(commands.invokeDirectly(id, false)) << id;
            EXPECT_EQ(classic()->isPanelVisible(panel), !shown) << id;
        }

    // Ctrl+4 shows the content's own system section, not the system window.
    for (const bool shown : {true, false})
    {
        ASSERT_TRUE(commands.invokeDirectly(CommandIds::showSystemPanel, false));
        EXPECT_EQ(classic()->isPanelVisible(WindowContent::systemPanel), shown);
        EXPECT_EQ(ticked(CommandIds::showSystemPanel), shown);
        EXPECT_EQ(manager->getSystemWindow(), nullptr);
    }

    // Open and Save bring the classic dialogues.
    EXPECT_EQ(dialogueOf(CommandIds::open), "load");
    EXPECT_EQ(dialogueOf(CommandIds::save), "save");
    EXPECT_NE(classic(), nullptr);
}

TEST_F(ClassicWindowTest, TheStyleSwitchesToModernAndBackKeepingThePanels)
{
    ASSERT_NE(classic(), nullptr);
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::showDigitalInputs, false));
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::showAnalogueInputs, false));
    ASSERT_TRUE(classic()->isPanelVisible(WindowContent::digitalInputs));
    ASSERT_FALSE(classic()->isPanelVisible(WindowContent::analogueInputs));

    ASSERT_TRUE(commands.invokeDirectly(CommandIds::modernStyle, false));
    ASSERT_NE(modern(), nullptr);
    EXPECT_EQ(manager->getStyle(), 1);
    EXPECT_TRUE(ticked(CommandIds::modernStyle));
    EXPECT_FALSE(ticked(CommandIds::classicStyle));
    EXPECT_TRUE(manager->getConsoleWindow()->isOnDesktop());
    // The window fits the modern content rather than keeping the classic window's width.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return modern()->getWidth() == modern()->getMaximumWidth(); }));
    // The panels the classic window showed, the modern one shows.
    EXPECT_TRUE(modern()->isPanelVisible(WindowContent::digitalInputs));
    EXPECT_FALSE(modern()->isPanelVisible(WindowContent::analogueInputs));
    // The show-panel commands now reach the modern monitor section.
    juce::ApplicationCommandInfo found(CommandIds::showAnalogueInputs);
    EXPECT_EQ(commands.getTargetForCommand(CommandIds::showAnalogueInputs, found), &modern()->getMonitorSection());
    ASSERT_TRUE(commands.invokeDirectly(CommandIds::showAnalogueInputs, false));
    EXPECT_TRUE(modern()->isPanelVisible(WindowContent::analogueInputs));
    // The switch stored the new style with the view state.
    auto gui = PresetStore::readStateGuiSettings(testproduct::testProductDefinition);
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->getStringAttribute("gui-type"), "modern");

    ASSERT_TRUE(commands.invokeDirectly(CommandIds::classicStyle, false));
    ASSERT_NE(classic(), nullptr);
    EXPECT_EQ(manager->getStyle(), 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return classic()->getWidth() == classic()->getMaximumWidth(); }));
    EXPECT_TRUE(classic()->isPanelVisible(WindowContent::analogueInputs));
    EXPECT_TRUE(classic()->isPanelVisible(WindowContent::digitalInputs));
    gui = PresetStore::readStateGuiSettings(testproduct::testProductDefinition);
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->getStringAttribute("gui-type"), "classic");
    juce::ApplicationCommandInfo classicTarget(CommandIds::showAnalogueInputs);
    EXPECT_EQ(commands.getTargetForCommand(CommandIds::showAnalogueInputs, classicTarget), classic());
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}
