// The user-IR top panel on a unit session's own user-IR handler and a strict simulated unit:
// the screens name what each slot plays, the wheel steps a slot, the menu lists the unit's
// banks (and the computer's files for IR A only) while the user IRs are on, and a chosen IR
// reaches the unit.
#include "GuiTestSupport.h"
#include "HandlerRig.h"

#include "calvora/symbolic/IndexTable.h"
#include "ecosystemgui/UserIRStrip.h"
#include "gui/Button.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "gui/ThresholdedImage.h"
#include "remote/panels/DefaultIRPopupMenu.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/PresetAndIRPanel.h"
#include "units/UnitReports.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace userirtest;

// The titles of a menu's sub-menus with their items' texts, one line each.
juce::StringArray describe(const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            lines.add(indent + item.text + ":");
            lines.addArray(describe(*item.subMenu, indent + "  "));
        }
        else if (!item.isSeparator)
            lines.add(indent + item.text);
    }
    return lines;
}

// What the menu looks like when shown: the menu window JUCE opens for it, drawn into an image
// at once (the window itself closes when the test's process has no focus).
juce::Image pictureOf(const juce::PopupMenu& menu)
{
    auto& desktop = juce::Desktop::getInstance();
    std::set<juce::Component*> before;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        before.insert(desktop.getComponent(i));
    auto shown = menu;
    shown.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({200, 200, 350, 40}));
    juce::Image picture;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); before.count(window) == 0)
            picture = window->createComponentSnapshot(window->getLocalBounds());
    juce::PopupMenu::dismissAllActiveMenus();
    return picture;
}

// The sub-menu of that title.
const juce::PopupMenu* subMenu(const juce::PopupMenu& menu, const juce::String& title)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == title)
            return it.getItem().subMenu.get();
    return nullptr;
}

// The menu with the sub-menus along the titles opened beside it, as one picture.
void writeCascade(const juce::PopupMenu& menu, const juce::StringArray& titles, const juce::String& name)
{
    std::vector<juce::Image> pictures{pictureOf(menu)};
    const juce::PopupMenu* level = &menu;
    for (const auto& title : titles)
        if ((level = level != nullptr ? subMenu(*level, title) : nullptr) != nullptr)
            pictures.push_back(pictureOf(*level));
    int width = 0, height = 0;
    for (size_t i = 0; i < pictures.size(); ++i)
        width += pictures[i].getWidth(), height = std::max(height, pictures[i].getHeight() + (int) i * 22);
    if (width == 0)
        return;
    juce::Image cascade(juce::Image::ARGB, width, height, true);
    juce::Graphics g(cascade);
    int x = 0;
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        g.drawImageAt(pictures[i], x, (int) i * 22);
        x += pictures[i].getWidth() - 4;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile("screenshots/remote");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(cascade, out);
}

// Answers each menu shown with the id of the entry of that text (0 when none), recording the
// menus.
struct MenuAnswers
{
    MenuAnswers()
    {
        previous = remote::DefaultIRPopupMenu::setShower(
            [this](const juce::PopupMenu& menu, juce::Rectangle<int>)
            {
                shown.push_back(describe(menu));
                return idOf(menu, answer);
            });
    }
    ~MenuAnswers() { remote::DefaultIRPopupMenu::setShower(previous); }

    static int idOf(const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().subMenu == nullptr && it.getItem().text == text)
                return it.getItem().itemID;
        return 0;
    }

    juce::String answer;
    std::vector<juce::StringArray> shown;
    remote::DefaultIRPopupMenu::Shower previous;
};

class IRPanelOnAUnit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready());
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        // A third bank whose IRs sit at slot numbers 5 and 9.
        rig.transfers->storeUserIR(3, 5, "Fjord", samplesOf(20));
        rig.transfers->storeUserIR(3, 9, "Glacier", samplesOf(21));
        ASSERT_TRUE(rig.bankManager().loadBank(3, 10000));
        rig.session.connectStore();
        ASSERT_NE(rig.session.getUserIRHandler(), nullptr);
        panel = std::make_unique<remote::PresetAndIRPanel>(rig.session, rig.session.getRoot(),
                                                           "ui/default/vaz-preset-panel");
        ASSERT_NE(panel->getScreen(0), nullptr);
        ASSERT_NE(panel->getScreen(1), nullptr);
    }
    void TearDown() override { panel.reset(); }

    juce::String shownName(int slot) { return panel->getScreen(slot)->getLabel().getText(); }
    bool showsName(int slot, const juce::String& name)
    {
        return testsupport::pumpUntil([&] { return shownName(slot) == name; }, 10000);
    }
    void wheel(int slot, float deltaY)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        auto& screen = *panel->getScreen(slot);
        screen.mouseWheelMove(guitest::mouseEvent(screen, {5.0f, 5.0f}, {5.0f, 5.0f}, false), details);
    }

    HandlerRig rig{"IRPN0001"};
    std::unique_ptr<remote::PresetAndIRPanel> panel;
};
} // namespace

TEST_F(IRPanelOnAUnit, ScreensNameTheSlotsAndTheWheelStepsThem)
{
    EXPECT_EQ(shownName(0), "Basement");
    EXPECT_EQ(shownName(1), "Dome");
    wheel(0, -0.5f); // down: the next IR of the bank
    ASSERT_TRUE(showsName(0, "Cellar"));
    wheel(0, 0.5f); // up: the previous
    ASSERT_TRUE(showsName(0, "Basement"));
    wheel(1, -0.5f);
    ASSERT_TRUE(showsName(1, "Echo"));
    EXPECT_EQ(shownName(0), "Basement");
}

TEST_F(IRPanelOnAUnit, TheMenuListsTheBanksAndSendsTheChoiceWhileTheIRsAreOn)
{
    MenuAnswers menus;
    rig.set(remote::PresetAndIRPanel::onOffPath, 0);
    panel->getSelectButton(0)->triggerClick();
    panel->getScreen(1)->onClick();
    testsupport::pumpFor(50);
    EXPECT_TRUE(menus.shown.empty()) << "no menu while the user IRs are off";

    rig.set(remote::PresetAndIRPanel::onOffPath, 1);
    const juce::StringArray unitBanks = {"Calvora:",   "  Bank 1:", "    Attic",  "    Basement",
                                         "    Cellar", "  Bank 2:", "    Dome",   "    Echo",
                                         "  Bank 3:",  "    Fjord", "    Glacier"};
    panel->getScreen(0)->onClick();
    ASSERT_EQ(menus.shown.size(), 1u);
    remote::DefaultIRPopupMenu forPicture(rig.session.getUserIRHandler(), false);
    writeCascade(forPicture.rebuild(), {"Calvora", "Bank 3"}, "ir-menu-unit");
    writeCascade(forPicture.rebuild(), {"Computer"}, "ir-menu-computer");
    auto withComputer = unitBanks;
    withComputer.addArray({"Computer:", "  Plate Hall", "  Spring Box", "  Studio B"});
    EXPECT_EQ(menus.shown[0], withComputer) << menus.shown[0].joinIntoString("\n");

    // IR B takes the unit's IRs only; the choice goes to the unit as the slot's bank and wave
    // (ending any preview first).
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return !rig.parameterWrites().empty() && rig.parameterWrites().back() == std::vector<int>{6, 1};
        }));
    const auto before = rig.parameterWrites().size();
    menus.answer = "Glacier";
    panel->getScreen(1)->onClick();
    ASSERT_EQ(menus.shown.size(), 2u);
    EXPECT_EQ(menus.shown[1], unitBanks) << menus.shown[1].joinIntoString("\n");
    ASSERT_TRUE(showsName(1, "Glacier"));
    const auto writes = rig.parameterWrites();
    EXPECT_EQ(std::vector<std::vector<int>>(writes.begin() + (long) before, writes.end()),
              (std::vector<std::vector<int>>{{7, 0}, {12, 2}, {10, 1}}));
    EXPECT_EQ(rig.handler->getBankNumber(1), 3);
    EXPECT_EQ(rig.handler->getSelectedSlotNumber(1), 1);
    EXPECT_EQ(shownName(0), "Basement");

    // Dismissing the menu changes nothing.
    menus.answer = {};
    panel->getSelectButton(0)->triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return menus.shown.size() == 3u; }));
    testsupport::pumpFor(50);
    EXPECT_EQ(rig.parameterWrites().size(), writes.size());
}

// While a file is previewed on one slot the unit plays that slot only: when the unit reports
// its preview mode the cover lies over the other slot's strip; it goes when the unit reports
// that it is back on its banks.
TEST_F(IRPanelOnAUnit, TheCaseCoversTheStripOfTheSlotAPreviewDisables)
{
    auto& handler = *rig.session.getUserIRHandler();
    remote::UserIRMainFlightCase flightCase(rig.session);
    auto* cover = flightCase.getSecondStripCover();
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(flightCase.getStrip(0), nullptr);
    ASSERT_NE(flightCase.getStrip(1), nullptr);
    const auto first = flightCase.getStrip(0)->getBounds();
    const auto second = flightCase.getStrip(1)->getBounds();
    EXPECT_EQ(cover->getBounds(), second);
    EXPECT_FALSE(cover->isVisible());
    rig.set(remote::PresetAndIRPanel::onOffPath, 1);
    guitest::writeSnapshot(flightCase, "user-ir-flight-case");

    const auto* table = rig.session.getUnit()->getHardwareDescription().parameterTable;
    ASSERT_NE(table, nullptr);
    const int previewWire = table->find("PARAM_SIMUHP_PREVIEW").value_or(-1);
    auto& speakerMode = rig.parameter("speaker_mode");
    auto unitReports = [&](int mode)
    {
        rig.simulated->reply(sim::UnitReports::parameter(previewWire, mode));
        return testsupport::pumpUntil([&] { return speakerMode.toString() == juce::String(mode); }, 10000);
    };
    rig.script.leaveOpen();
    const struct
    {
        int slot;
        juce::Rectangle<int> covered;
    } previews[] = {{1, first}, {0, second}};
    for (const auto& p : previews)
    {
        SCOPED_TRACE(p.slot);
        handler.selectFile(p.slot, *rig.entries[0]);
        // The previewed slot's strip names the file once the unit plays it.
        auto& strip = dynamic_cast<ecosystemgui::UserIRStrip&>(*flightCase.getStrip(p.slot));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return strip.getScreen()->getLabel().getText() == "Plate Hall"; }))
            << strip.getScreen()->getLabel().getText();
        EXPECT_EQ(handler.getPreviewSlot(), p.slot);
        ASSERT_TRUE(unitReports(1));
        EXPECT_EQ(cover->getBounds(), p.covered);
        EXPECT_TRUE(cover->isVisible());
        ASSERT_TRUE(unitReports(0));
        EXPECT_EQ(handler.getPreviewSlot(), -1);
        EXPECT_EQ(cover->getBounds(), second);
        EXPECT_FALSE(cover->isVisible());
    }
}
