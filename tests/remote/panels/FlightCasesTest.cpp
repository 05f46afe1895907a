// The children of the unit's flight cases and top panels on the model of a strict simulated
// unit and the repository's pictures: which child each creates, where it goes, what it is
// bound to; the impulse-response screens' menus and the preset-file send completion.
#include "GuiTestSupport.h"

#include "calvoramodel/Model.h"
#include "common/RuntimeEnvironmentEditor.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/UserIRLibrary.h"
#include "ecosystemgui/MicStrip.h"
#include "ecosystemgui/UserIRStrip.h"
#include "gui/ArcadePanels.h"
#include "gui/Button.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/DialogButton.h"
#include "gui/Equalizer.h"
#include "gui/IntParameterComboBox.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "gui/LevelPanels.h"
#include "gui/Reverb.h"
#include "gui/SimulationPowerAmplifier.h"
#include "gui/StringParameterLabel.h"
#include "gui/ThresholdedImage.h"
#include "panelrig/PanelRig.h"
#include "remote/UnitSession.h"
#include "remote/panels/DefaultIRPopupMenu.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/PresetAndCabinetPanel.h"
#include "remote/panels/PresetAndIRPanel.h"
#include "remote/panels/PresetPanel.h"
#include "remote/panels/PresetSendingCommand.h"
#include "remote/panels/SearchBar.h"
#include "remote/panels/SetupComponent.h"
#include "units/BusScope.h"

#include <gtest/gtest.h>

namespace
{
using Param = model::NumericalParameter<int>;

// The owned children of the component that are of type T, in creation order.
template <typename T> std::vector<T*> childrenOf(const gui::CompositeComponent& owner)
{
    // The pointers stay owned by the component and die with it. Creation order is what lets a test
    // take the first strip found as the first one in the rack. The cast also accepts classes
    // derived from T.
    std::vector<T*> found;
    for (auto* child : owner.getOwnedComponents())
        if (auto* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
    return found;
}

// A wrong count is reported but does not stop the test: with two matches it goes on with the
// first. With none there is nothing to refer to, so it throws.
template <typename T> T& onlyChild(const gui::CompositeComponent& owner)
{
    const auto found = childrenOf<T>(owner);
    EXPECT_EQ(found.size(), 1u) << typeid(T).name();
    if (found.empty())
        throw std::runtime_error("missing child");
    return *found.front();
}

// Unlike a connected session, the session here is built on a model that the rig already holds.
// Tests change parameters through param() and compare component bindings with sets taken from
// root, which is the same model.
class FlightCases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        rig = std::make_unique<sim::PanelRig>("FLC1");
        // Checked before getModel() is dereferenced on the next line. A failure here skips the
        // test body.
        ASSERT_TRUE(rig->isReady());
        session = std::make_unique<remote::UnitSession>(*rig->getModel());
        // Borrowed from the rig, not owned: the pointer is good only until TearDown resets the
        // rig.
        root = rig->getRoot();
    }
    void TearDown() override
    {
        // The session was built on a reference to the rig's model, so it has to go before the rig.
        session.reset();
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    Param& param(const juce::String& path)
    {
        // A null result becomes an exception that carries the path, so a renamed parameter is
        // reported by name.
        auto* p = root->getParameterAs<Param>(path);
        if (p == nullptr)
            throw std::runtime_error(("no parameter " + path).toStdString());
        return *p;
    }

    // Declared first and so destroyed last: service registrations made during a test end with this
    // scope, after the rig and the session are gone.
    common::ScopedServiceScope scope;
    sim::BusScope bus;
    std::unique_ptr<sim::PanelRig> rig;
    std::unique_ptr<remote::UnitSession> session;
    model::ParameterSet* root = nullptr;
};

// A command that "sends" a preset: ends with the status given, keeping the preset.
class FakePresetSend : public remote::PresetSendingCommand
{
public:
    // The status is fixed here, before anything runs, so done and failed sends differ only in this
    // argument.
    FakePresetSend(const juce::String& name, Status result)
    {
        calvora::Preset preset;
        preset.name = name;
        setPreset(preset);
        setStatus(result);
    }
    // No fake send replaces another, so several can be watched side by side.
    bool supersedes(const model::Command&) const override { return false; }
    // Tells the observers that the command has ended, with the status it was given. It can be
    // called repeatedly, and the failed send below ends twice.
    void end() { notify({this}); }

protected:
    // Hands back the stored status, so starting the command would not change its outcome.
    Status start() override { return getStatus(); }
};
} // namespace

TEST_F(FlightCases, EveryCaseHasThePictureSizeAndItsTopPanelMovedIn)
{
    // The size is the same for all three cases, so one rectangle serves them all.
    const juce::Rectangle<int> caseBounds(0, 0, 818, 1466);
    remote::ArcadeMainFlightCase arcade(*session);
    remote::SimulationMainFlightCase simulation(*session);
    remote::UserIRMainFlightCase userIR(*session);
    for (remote::FlightCase* flightCase : std::initializer_list<remote::FlightCase*>{&arcade, &simulation, &userIR})
    {
        EXPECT_EQ(flightCase->getBounds(), caseBounds);
        // The panel leaves its constructor at (0, 0): moved by (59, 58), its size its own.
        EXPECT_EQ(flightCase->getTopPanel()->getBounds(), juce::Rectangle<int>(59, 58, 640, 250));
    }
    // The arcade and simulation cases share a top panel class, while the user-IR case has its own.
    // The static_casts here and in the later tests rest on these types.
    EXPECT_NE(dynamic_cast<remote::PresetAndCabinetPanel*>(arcade.getTopPanel()), nullptr);
    EXPECT_NE(dynamic_cast<remote::PresetAndCabinetPanel*>(simulation.getTopPanel()), nullptr);
    EXPECT_NE(dynamic_cast<remote::PresetAndIRPanel*>(userIR.getTopPanel()), nullptr);

    // Only the simulation's top panel has the on/off switch, bound to the cabinet simulation.
    auto& arcadeTop = *static_cast<remote::PresetAndCabinetPanel*>(arcade.getTopPanel());
    auto& simulationTop = *static_cast<remote::PresetAndCabinetPanel*>(simulation.getTopPanel());
    EXPECT_EQ(arcadeTop.getOnOffSwitch(), nullptr);
    ASSERT_NE(simulationTop.getOnOffSwitch(), nullptr);
    // Relative to the top panel, not to the flight case: the switch appears at (59 + 53, 58 + 191)
    // = (112, 249) in the case.
    EXPECT_EQ(simulationTop.getOnOffSwitch()->getPosition(), juce::Point<int>(53, 191));
}

TEST_F(FlightCases, ArcadeStripsStackThreePixelsApartBelowTheTopPanel)
{
    remote::ArcadeMainFlightCase arcade(*session);
    // Listed from top to bottom, because the loop below measures each strip against the one before
    // it. A new strip belongs at its place in this order.
    const std::vector<juce::Component*> stacked = {
        &onlyChild<gui::arcade::PowerAmplifier>(arcade), &onlyChild<gui::arcade::ToneSelector>(arcade),
        &onlyChild<gui::arcade::DistancePanel>(arcade), &onlyChild<gui::arcade::Contour>(arcade)};
    // Starting 3 too low gives the first strip its wider gap while the loop keeps one rule. The
    // top panel ends at 58 + 250 = 308, so above is 311 and the first strip is expected at 314.
    int above = arcade.getTopPanel()->getBottom() + 3; // the first sits 6 below the top panel
    for (auto* strip : stacked)
    {
        EXPECT_EQ(strip->getX(), 59);
        EXPECT_EQ(strip->getY(), above + 3);
        // A strip without height would let the next one sit almost on top of it and still pass the
        // position check.
        EXPECT_GT(strip->getHeight(), 0);
        above = strip->getBottom();
    }
    auto& input = onlyChild<gui::arcade::InputMonitor>(arcade);
    auto& preset = onlyChild<gui::arcade::PresetLevel>(arcade);
    auto& master = onlyChild<gui::arcade::MasterLevel>(arcade);
    // The last three panels share one row, 3 below the lowest strip, so above is no longer
    // advanced here. Each one starts 3 to the right of its neighbour.
    EXPECT_EQ(input.getPosition(), juce::Point<int>(106, above + 3));
    EXPECT_EQ(preset.getPosition(), juce::Point<int>(input.getRight() + 3, above + 3));
    EXPECT_EQ(master.getPosition(), juce::Point<int>(preset.getRight() + 3, above + 3));
    // Compares addresses: the monitor must be bound to the model's own set, not merely to one with
    // equal values.
    EXPECT_EQ(input.getParameterSet(), root->getParameterSet("arcade/monitors/input"));
}

TEST_F(FlightCases, MixerRacksHoldTwoSeparateStripsAndCoverTheSecondInSpeakerMode)
{
    remote::SimulationMainFlightCase simulation(*session);
    remote::UserIRMainFlightCase userIR(*session);
    const struct
    {
        // One pointer type serves both entries because the user-IR case derives from the
        // simulation case, so both go through the same checks.
        remote::SimulationMainFlightCase* flightCase;
        const char* mode;
        const char* first;
        const char* second;
    } cases[] = {{&simulation, "simulation", "simulation/miking/mic-1", "simulation/miking/mic-2"},
                 {&userIR, "user-ir", "user-ir/user-ir/user-ir-1", "user-ir/user-ir/user-ir-2"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        auto& fc = *c.flightCase;
        const juce::String mode(c.mode);
        auto& amp = onlyChild<gui::simulation::PowerAmplifier>(fc);
        auto& eq = onlyChild<gui::Equalizer>(fc);
        auto& reverb = onlyChild<gui::Reverb>(fc);
        // The gap below the top panel is 3 here, not the arcade's 6, so the amplifier sits at 308
        // + 3 = 311.
        EXPECT_EQ(amp.getPosition(), juce::Point<int>(59, fc.getTopPanel()->getBottom() + 3));
        EXPECT_EQ(eq.getPosition(), juce::Point<int>(59, amp.getBottom() + 3));
        EXPECT_EQ(reverb.getPosition(), juce::Point<int>(59, eq.getBottom() + 3));
        EXPECT_EQ(amp.getParameterSet(), root->getParameterSet(mode + "/power-amp"));
        EXPECT_EQ(reverb.getParameterSet(), root->getParameterSet(mode + "/reverb"));

        // The monitor, strips and levels all share this y, so a change in any panel's height above
        // moves the whole row.
        const int rackY = reverb.getBottom() + 3;
        auto& input = onlyChild<gui::MonoInputMonitor>(fc);
        // The rack starts further in than the panels above it, at x = 102.
        EXPECT_EQ(input.getPosition(), juce::Point<int>(59 + 43, rackY));
        // The user-IR rack holds the user-IR strips, the simulation's the microphone strips.
        std::vector<gui::ParameterSetComponent*> strips;
        // Both strip classes are gathered into one list, so the checks that follow do not depend
        // on which kind the case holds.
        for (auto* strip : childrenOf<ecosystemgui::MicStrip>(fc))
            strips.push_back(strip);
        for (auto* strip : childrenOf<ecosystemgui::UserIRStrip>(fc))
            strips.push_back(strip);
        // Together with the total of two below, this settles the kinds: the user-IR case has no
        // microphone strip, and the simulation case has two.
        EXPECT_EQ(childrenOf<ecosystemgui::UserIRStrip>(fc).size(), mode == "user-ir" ? 2u : 0u);
        ASSERT_EQ(strips.size(), 2u);
        // Two entries that pointed to one component would make the binding and position checks
        // contradict each other, so this is ruled out first.
        EXPECT_NE(strips[0], strips[1]);
        EXPECT_EQ(strips[0]->getParameterSet(), root->getParameterSet(c.first));
        EXPECT_EQ(strips[1]->getParameterSet(), root->getParameterSet(c.second));
        // The strips adjoin the monitor and each other with no gap, while the two level panels
        // further right keep 2 between them.
        EXPECT_EQ(strips[0]->getPosition(), juce::Point<int>(input.getRight(), rackY));
        EXPECT_EQ(strips[1]->getPosition(), juce::Point<int>(strips[0]->getRight(), rackY));
        auto& preset = onlyChild<gui::PresetLevel>(fc);
        auto& master = onlyChild<gui::MasterVolume>(fc);
        EXPECT_EQ(preset.getPosition(), juce::Point<int>(strips[1]->getRight() + 2, rackY));
        EXPECT_EQ(master.getPosition(), juce::Point<int>(preset.getRight() + 2, rackY));
        // The preset level is bound to the mode's own set, not to a set below it as the effect
        // panels are.
        EXPECT_EQ(preset.getParameterSet(), root->getParameterSet(mode));

        auto* cover = fc.getSecondStripCover();
        ASSERT_NE(cover, nullptr);
        // The cover must match the second strip exactly: smaller would leave controls showing,
        // larger would hide part of its neighbours.
        EXPECT_EQ(cover->getBounds(), strips[1]->getBounds());
        // Any mode but 0 covers the strip. The closing 0 checks that the cover goes away again,
        // and it leaves the parameter, which both cases share, uncovered for the next pass.
        for (const auto& [speakerMode, covered] : {std::pair{0, false}, {1, true}, {2, true}, {0, false}})
        {
            param("speaker_mode").setValue(speakerMode);
            EXPECT_EQ(cover->isVisible(), covered) << "speaker_mode " << speakerMode;
        }
    }
}

TEST_F(FlightCases, TopPanelsPlaceThePresetDisplaySearchBarAndStatusLine)
{
    remote::SimulationMainFlightCase simulation(*session);
    auto& top = *static_cast<remote::PresetAndCabinetPanel*>(simulation.getTopPanel());
    auto* presets = top.getPresetPanel();
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->getBounds(), top.getLocalBounds()); // over the whole panel
    // The display fills the top panel from its corner, so its children's positions can be read as
    // positions in the top panel too.
    EXPECT_EQ(presets->getSlotScreen()->getBounds(), juce::Rectangle<int>(103, 31, 55, 29));
    EXPECT_EQ(presets->getSaveButton()->getPosition(), juce::Point<int>(522, 27));

    ASSERT_NE(top.getCabinetScreen(), nullptr);
    EXPECT_EQ(top.getCabinetScreen()->getPosition(), juce::Point<int>(208, 181));
    ASSERT_NE(top.getSearchBar(), nullptr);
    EXPECT_EQ(top.getSearchBar()->getPosition(), juce::Point<int>(60, 105));
    EXPECT_EQ(top.getFilterStatus()->getBounds(), juce::Rectangle<int>(60, 140, 200, 32));

    // The bar shows and edits the session's search text, not a parameter of the unit.
    session->getSearchText()->setValue("Brit 4x12");
    // Read straight after setValue() with no messages pumped in between, so the bar has to follow
    // the text synchronously.
    EXPECT_EQ(top.getSearchBar()->getLabel().getText(), "Brit 4x12");

    // The slot shows the current position as three digits.
    param("preset/current").setValue(41);
    // The position counts from zero and the display from one: 41 becomes 42, padded to "042".
    EXPECT_EQ(presets->getSlotScreen()->getText(), "042");
}

TEST_F(FlightCases, ServiceLookupsYieldNullUntilRegisteredAndPassOverOtherClasses)
{
    // Nothing is registered in the fixture's scope yet, so both lookups must answer null and not
    // fail.
    EXPECT_EQ(remote::findUserIRLibrary(), nullptr);
    EXPECT_EQ(remote::findRuntimeEnvironmentEditor(), nullptr);

    struct Editor : common::RuntimeEnvironmentEditor
    {
        // Counting the calls shows that the folder was asked for exactly once.
        void editImpulsesDirectory() override { ++impulses; }
        void editPresetsDirectory() override {}
        int impulses = 0;
    } editor;
    int unrelated = 0;
    auto& registry = common::ServiceRegistry::getInstance();
    {
        // The registrations below end with this inner scope, which the last line of the test
        // checks.
        common::ScopedServiceScope inner;
        // A name held by a service of another class is passed over.
        registry.registerService<int>("common::RuntimeEnvironmentEditor", &unrelated, false);
        // The second lookup gets the same treatment: its service name is taken, but by an int.
        registry.registerService<int>(ecosystem::UserIRLibrary::serviceName, &unrelated, false);
        EXPECT_EQ(remote::findRuntimeEnvironmentEditor(), nullptr);
        EXPECT_EQ(remote::findUserIRLibrary(), nullptr);
        // Registered under the name the int already holds. The lookup must now answer the editor,
        // so a mismatch met earlier does not stick.
        registry.registerService<common::RuntimeEnvironmentEditor>("common::RuntimeEnvironmentEditor", &editor, false);
        EXPECT_EQ(remote::findRuntimeEnvironmentEditor(), &editor);

        // The menu keeps the service it found when it was built and asks it for the folder.
        auto previous =
            remote::DefaultIRPopupMenu::setShower([](const juce::PopupMenu&, juce::Rectangle<int>) { return 1; });
        // Built without a handler, so the folder item is all this menu is used for. It has to be
        // built after the registration, since the service is looked up at construction.
        remote::DefaultIRPopupMenu menu(nullptr, false);
        EXPECT_EQ(menu.getEditor(), &editor);
        // The shower answers 1, the id of the folder item. show() therefore asks the editor for
        // the folder and returns an empty selection, whose kind is 0.
        EXPECT_EQ(menu.show({0, 0, 10, 10}).kind, 0);
        EXPECT_EQ(editor.impulses, 1);
        remote::DefaultIRPopupMenu::setShower(previous);
    }
    EXPECT_EQ(remote::findRuntimeEnvironmentEditor(), nullptr);
}

TEST_F(FlightCases, IRScreenClicksAimTheMenuAtTheScreenOnTheDesktop)
{
    remote::UserIRMainFlightCase userIR(*session);
    auto& panel = *static_cast<remote::PresetAndIRPanel*>(userIR.getTopPanel());
    // Declared after the flight case, so it is destroyed first. The window does not own its child,
    // and its destructor only detaches it.
    juce::Component window;
    window.setBounds(100, 80, 900, 600);
    // Desktop coordinates need a real top-level window. Without this the expected area would not
    // include a window position.
    window.addToDesktop(0);
    window.addAndMakeVisible(userIR);
    userIR.setTopLeftPosition(12, 7);

    std::vector<juce::Rectangle<int>> areas;
    std::vector<int> subMenus;
    auto previous = remote::DefaultIRPopupMenu::setShower(
        [&](const juce::PopupMenu& menu, juce::Rectangle<int> area)
        {
            areas.push_back(area);
            int count = 0;
            // The iterator stays on the top level by default, so only the menu's direct sub-menus
            // are counted.
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                count += it.getItem().subMenu != nullptr ? 1 : 0;
            subMenus.push_back(count);
            // Answering 0 dismisses the menu, so no IR is chosen and the clicks affect nothing but
            // the records.
            return 0;
        });

    // Covers the guard first: while areas is still empty, one unwanted menu is enough to fail the
    // check.
    param("user-ir/user-ir/on-off").setValue(0);
    panel.getScreen(0)->onClick();
    EXPECT_TRUE(areas.empty()) << "no menu while the user IRs are off";

    param("user-ir/user-ir/on-off").setValue(1);
    for (int speaker : {0, 1})
    {
        auto* screen = panel.getScreen(speaker);
        ASSERT_NE(screen, nullptr);
        screen->onClick();
        // One click opens one menu: the list holds one area after the first speaker and two after
        // the second.
        ASSERT_EQ(areas.size(), (size_t) speaker + 1);
        // Window, flight case, top panel and screen positions added up.
        const juce::Point<int> expected(100 + 12 + 59 + 195, 80 + 7 + 58 + (speaker == 0 ? 146 : 196));
        // For the first screen x is 100 + 12 + 59 + 195 = 366 and y is 80 + 7 + 58 + 146 = 291.
        // The second lies 50 lower, at 341.
        EXPECT_EQ(areas.back(), juce::Rectangle<int>(expected.x, expected.y, 350, 40)) << speaker;
    }
    // The first menu has a sub-menu for the unit and one for the computer, the second only the
    // unit's.
    EXPECT_EQ(subMenus, std::vector<int>({2, 1})) << "IR B lists only what the unit holds";

    // Moving the window shows that the area is worked out at each click and not kept from the
    // first: the menu must now open at (566, 411).
    window.setTopLeftPosition(300, 200);
    panel.getScreen(0)->onClick();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas.back().getPosition(), juce::Point<int>(300 + 12 + 59 + 195, 200 + 7 + 58 + 146));
    // The lambda refers to this test's vectors, so it must not stay installed after they are gone.
    remote::DefaultIRPopupMenu::setShower(previous);
}

TEST_F(FlightCases, PresetFileSendsKeepTheLastPresetAndCheckOnce700msAfterTheLast)
{
    remote::PresetPanel panel(*session, root, "ui/default/vaz-preset-panel");
    juce::StringArray checked;
    juce::Time lastEnd;
    std::vector<double> delays;
    // Records what was checked and how long after lastEnd it came. lastEnd must be set before the
    // check can fire, or the delay means nothing.
    panel.onCheck = [&](const calvora::Preset& preset)
    {
        checked.add(preset.name);
        delays.push_back((juce::Time::getCurrentTime() - lastEnd).inMilliseconds());
    };

    FakePresetSend first("Clean", model::Command::Status::done);
    FakePresetSend second("Lead", model::Command::Status::done);
    FakePresetSend broken("Broken", model::Command::Status::failed);
    for (auto* command : {&first, &second, &broken})
        panel.watchPresetFileSend(*command);

    // The wait is shorter than 700 ms, so the first check is still pending when the second send
    // ends. If the second did not restart it, the check would come about 400 ms after lastEnd and
    // fail the 690 ms limit.
    first.end();
    testsupport::pumpFor(300);
    // Taken just before the send ends, so the measured delay includes the whole wait and is never
    // shorter than it.
    lastEnd = juce::Time::getCurrentTime();
    second.end();
    EXPECT_EQ(panel.getLastSentPreset().name, "Lead");
    broken.end(); // a failed send changes nothing
    EXPECT_EQ(panel.getLastSentPreset().name, "Lead");
    // The limit is generous for slow machines. The loop stops as soon as a check arrives.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !checked.isEmpty(); }, 5000));
    // Longer than one full delay, so a second check, started by the first or the failed send,
    // would have time to show up.
    testsupport::pumpFor(900);
    EXPECT_EQ(checked, juce::StringArray({"Lead"})) << "one check for both sends";
    ASSERT_EQ(delays.size(), 1u);
    // Allows 10 ms for timer and clock granularity below the nominal 700.
    EXPECT_GE(delays.front(), 690.0) << "700 ms after the second send, not the first";
    EXPECT_FALSE(panel.isCheckPending());

    broken.end();
    // Again longer than the delay, so a check started by the failed send would be seen.
    testsupport::pumpFor(800);
    EXPECT_EQ(checked.size(), 1) << "a failed send starts no check";
}

TEST_F(FlightCases, SetupFormHasARowPerSetupParameterAndCloseBelow)
{
    auto* setup = root->getParameterSet("calvora-setup");
    ASSERT_NE(setup, nullptr);
    const int n = (int) setup->getParameters().size();
    // An empty set would let the row checks pass without testing a single parameter.
    ASSERT_GT(n, 0);
    calvora::HardwareDescription unit;
    unit.serialNumber = "FLC1";
    unit.firmwareVersion = {4, 13, 0};
    // Set before the form is built, so the list has to pick up the current value at construction.
    param("calvora-setup/midi-channel").setValue(4);

    remote::SetupComponent form(unit, root);
    // Two rows before the parameters, n parameter rows, one row without a value and one for the
    // button. Five parameters would give nine.
    EXPECT_EQ(form.getRowCount(), 2 + n + 1 + 1);
    // Each row: its title at (10, y, 120, 24), its value at (180, y, 210, 24), y = row x 34 + 10.
    int row = 0;
    // Relies on the form creating its rows from top to bottom. Titles are skipped because they sit
    // at x = 10, and the button is excluded by identity in case its centred position falls on 180.
    for (auto* child : form.getOwnedComponents())
        if (child != form.getCloseButton() && child->getX() == 180)
        {
            // Row 3, for example, has to start at 3 x 34 + 10 = 112.
            EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(180, row * 34 + 10, 210, 24)) << row;
            ++row;
        }
    EXPECT_EQ(row, 2 + n);
    auto* channel = form.getList("midi-channel");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->getNumItems(), 16);
    EXPECT_EQ(channel->getItemId(0), 1);
    EXPECT_EQ(channel->getItemText(0), "1"); // values shown shifted by one
    // The item id is the value plus one, because JUCE's ComboBox keeps id 0 for "nothing
    // selected". Channel value 4 is therefore id 5.
    EXPECT_EQ(channel->getSelectedId(), 5);
    auto* close = form.getCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getHeight(), 31);
    // The tolerance of 1 absorbs integer halving of odd sizes, such as the button's height of 31.
    EXPECT_NEAR(close->getBounds().getCentreX(), form.getWidth() / 2, 1);
    // The button is centred on its row's top y, not inside the row. With five parameters that is 8
    // x 34 + 10 = 282, two rows below the last value.
    EXPECT_NEAR(close->getBounds().getCentreY(), (2 + n + 1) * 34 + 10, 1);
}
