// The preset panel on the model of a strict simulated unit: what its screens show, the wheel
// order with the star preset after its source, the preset menu built from the unit's list and
// the presets folder, and what a choice in it does.
#include "GuiTestSupport.h"

#include "remote/UnitSession.h"
#include "remote/panels/PresetPanel.h"
#include "remote/panels/PresetPopupMenu.h"

#include "calvora/Calvora.h"
#include "calvora/PresetManager.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/PresetFile.h"
#include "common/FeatureFlagChecker.h"
#include "common/RuntimeEnvironmentEditor.h"
#include "common/UserMessageScope.h"
#include "gui/BoxScript.h"
#include "gui/BoxSeam.h"
#include "gui/Button.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/DialogWindow.h"
#include "panelrig/PanelRig.h"
#include "units/BusScope.h"
#include "units/SimulatedUnit.h"

#include <gtest/gtest.h>

namespace
{
using calvora::protocol::PresetKind;
using Param = model::NumericalParameter<int>;
using remote::PresetPanel;

// Each test gets its own rig, session and five-entry preset list, built in SetUp. Preset positions
// count from 0, so BRIGHT LEAD is 0, WARM CLEAN 1 and FIFTH SLOT 4, and several tests rely on
// these numbers. Changing the list's length also moves the menu ids that the tests work out from
// it.
class PresetPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp at once. GoogleTest then skips the test body but still
        // calls TearDown, which copes because resetting an empty unique_ptr does nothing.
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        rig = std::make_unique<sim::PanelRig>("PPN1", 7);
        ASSERT_TRUE(rig->isReady());
        // The session is built on the rig's model, so the rig has to be there first and has to
        // outlive it.
        session = std::make_unique<remote::UnitSession>(*rig->getModel());
        presets().setPresets({{PresetKind::arcade, "BRIGHT LEAD"},
                              {PresetKind::speakerSimulation, "WARM CLEAN"},
                              {PresetKind::userIR, "ROOM TONE"},
                              {PresetKind::arcade, "DRIVE"},
                              {PresetKind::arcade, "FIFTH SLOT"}});
    }
    void TearDown() override
    {
        // Reverse order of construction: the session goes before the rig whose model it was given.
        session.reset();
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    calvora::PresetManager& presets() { return rig->getModel()->getCalvora().getPresetManager(); }
    // Callers need a reference, so a null lookup becomes an exception that carries the path.
    // GoogleTest reports it as a failure of the running test instead of letting a null pointer be
    // used.
    Param& param(const juce::String& path)
    {
        auto* p = rig->getRoot()->getParameterAs<Param>(path);
        if (p == nullptr)
            throw std::runtime_error(("no parameter " + path).toStdString());
        return *p;
    }
    int starPosition() const { return rig->getModel()->getCalvora().getHardwareDescription().starPresetPosition; }

    // Members are destroyed in reverse order of declaration, so the bus and the message scope,
    // declared first, outlast the rig and the session.
    sim::BusScope bus;
    guitest::ScopedMessages messages;
    std::unique_ptr<sim::PanelRig> rig;
    std::unique_ptr<remote::UnitSession> session;
};
} // namespace

TEST_F(PresetPanelTest, TheScreensShowThePositionAndTheNameWithinTheirSpace)
{
    PresetPanel panel(*session, rig->getRoot(), "ui/default/vaz-preset-panel");
    auto& name = *panel.getNameScreen();
    EXPECT_EQ(name.getBounds(), juce::Rectangle<int>(148, 29, 332, 29));
    EXPECT_EQ(name.getLabel().getBounds(), name.getLocalBounds());
    // Both flags start as true, so the EXPECT_FALSE below can pass only if the call really wrote
    // to the first one. A label that takes no clicks lets mouse events through to the name screen
    // beneath it, which is where the wheel is handled.
    bool clicks = true, childClicks = true;
    name.getLabel().getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);

    const juce::String thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    const juce::String forty = thirty + "456789ABCD";
    // The screen has room for 22 characters. A 22-character name is shown whole, while one of 30
    // becomes its first 21 and ">", again 22 in all. The tooltip carries the longer form, itself
    // cut at 32: the 30-character name is whole there, the 40-character one is not.
    const struct
    {
        juce::String name, shown, tooltip;
    } cases[] = {{"WARM CLEAN", "WARM CLEAN", "WARM CLEAN"},
                 {thirty.substring(0, 22), thirty.substring(0, 22), thirty.substring(0, 22)},
                 {thirty, thirty.substring(0, 21) + ">", thirty},
                 {forty, forty.substring(0, 21) + ">", forty.substring(0, 32)}};
    for (const auto& c : cases)
    {
        name.setPresetName(c.name, juce::dontSendNotification);
        EXPECT_EQ(name.getText(), c.shown) << c.name;
        EXPECT_EQ(name.getTooltip(), c.tooltip) << c.name;
    }

    // Value 1 is shown as "002", since the slot screen counts from 1 and pads to three digits. No
    // message loop runs between setting and checking, so the screens have to be up to date once
    // setValue returns.
    param("preset/current").setValue(1);
    EXPECT_EQ(panel.getSlotScreen()->getText(), "002");
    EXPECT_EQ(name.getText(), "WARM CLEAN");

    // The edited copy of source position 4: its source on the first line, a star below, and the
    // source's name as the star preset's.
    param("preset/modified-source").setValue(4);
    param("preset/current").setValue(starPosition());
    EXPECT_EQ(panel.getSlotScreen()->getText(), "005\n*");
    EXPECT_EQ(presets().getStarPresetName(), "FIFTH SLOT");
    EXPECT_EQ(name.getText(), "FIFTH SLOT");
}

// Traced with 99 positions, star position 128 and source 4: forwards goes 4, 128, 5 and backwards
// 5, 128, 4, but without the star 4 and 5 are neighbours. The ends wrap, 98 to 0 and back. In the
// rows with N 4 and S 3 the star position lies inside the range, so ordinary steps pass over it: 2
// goes to 0, and 3 is reached only through its source.
TEST(PresetWheel, TheStarComesAfterItsSourceWhileItIsAvailable)
{
    // N positions, star position S, source s, from c: forwards, backwards.
    const struct
    {
        int N, S, s, c;
        bool star;
        int next, previous;
    } cases[] = {
        {99, 128, 4, 4, true, 128, 3}, {99, 128, 4, 4, false, 5, 3},   {99, 128, 4, 128, true, 5, 4},
        {99, 128, 4, 5, true, 6, 128}, {99, 128, 4, 5, false, 6, 4},   {99, 128, 4, 98, false, 0, 97},
        {99, 128, 4, 0, false, 1, 98}, {99, 128, 98, 0, true, 1, 128}, {99, 128, 98, 128, true, 0, 98},
        {4, 3, 1, 0, false, 1, 2},     {4, 3, 1, 2, false, 0, 1},      {4, 3, 2, 2, true, 3, 1},
        {4, 3, 2, 3, true, 0, 2},      {4, 3, 2, 0, true, 1, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("N " + std::to_string(c.N) + " S " + std::to_string(c.S) + " s " + std::to_string(c.s) + " c " +
                     std::to_string(c.c) + (c.star ? " star" : ""));
        // The arguments run current, source, star position, count, which is not the order of the
        // table's columns. All are ints, so a swapped pair would still compile.
        EXPECT_EQ(PresetPanel::nextPosition(c.c, c.s, c.S, c.N, c.star), c.next);
        EXPECT_EQ(PresetPanel::previousPosition(c.c, c.s, c.S, c.N, c.star), c.previous);
    }
}

TEST_F(PresetPanelTest, TheWheelOnTheNameScreenStepsThePresets)
{
    PresetPanel panel(*session, rig->getRoot(), "ui/default/vaz-preset-panel");
    auto& screen = *panel.getNameScreen();
    // Source and current position are both 2 and the star is available, so the wheel should visit
    // 2, star, 3, then star and 2 on the way back.
    param("preset/modified-source").setValue(2);
    param("preset/current").setValue(2);
    param("preset/star-preset-available").setValue(1);
    // The braces set all fields to zero or false. Without them the fields that the test does not
    // set would hold indeterminate values.
    juce::MouseWheelDetails wheel{};
    const auto event = guitest::mouseEvent(screen, {10.0f, 10.0f}, {10.0f, 10.0f}, false);
    // A negative delta moves to the next preset. One event makes one step, although its size is
    // only a half.
    wheel.deltaY = -0.5f; // forwards
    screen.mouseWheelMove(event, wheel);
    EXPECT_EQ(param("preset/current").getValue(), starPosition());
    screen.mouseWheelMove(event, wheel);
    EXPECT_EQ(param("preset/current").getValue(), 3);
    wheel.deltaY = 0.5f; // backwards
    screen.mouseWheelMove(event, wheel);
    EXPECT_EQ(param("preset/current").getValue(), starPosition());
    screen.mouseWheelMove(event, wheel);
    EXPECT_EQ(param("preset/current").getValue(), 2);
    // The same forward step from 2 now goes straight to 3, because the star no longer stands
    // between them.
    param("preset/star-preset-available").setValue(0);
    wheel.deltaY = -0.5f;
    screen.mouseWheelMove(event, wheel);
    EXPECT_EQ(param("preset/current").getValue(), 3);
}

TEST_F(PresetPanelTest, TheMenuListsTheUnitsPresetsThenTheFolderTree)
{
    testsupport::TempFolder folder;
    // An ASSERT inside the lambda returns from the lambda alone, so a failed creation is recorded
    // while the test goes on. File::create also makes missing parent folders, which is how Live
    // and Clean come to exist.
    auto touch = [&](const juce::String& path) { ASSERT_TRUE(folder.file(path).create().wasOk()); };
    touch("Zeta.kvp");
    touch("Alpha.kvp");
    touch("notes.txt");
    touch("Live/Encore.kvp");
    touch("Live/Opener.kvp");
    touch("Clean/Glass.kvp");
    // A link back up to the top: listed as a folder, never walked into.
    ASSERT_TRUE(folder.get().createSymbolicLink(folder.file("Live/Back"), true));

    struct Editor : common::RuntimeEnvironmentEditor
    {
        void editImpulsesDirectory() override {}
        void editPresetsDirectory() override { ++presetFolderChoices; }
        int presetFolderChoices = 0;
    } editor;

    remote::PresetPopupMenu menu(&presets());
    std::vector<int> chosen;
    menu.onSelection = [&](int id) { chosen.push_back(id); };
    // One menu object is built twice, so the second build must replace the files of the first. If
    // it added to them, the size check below would find ten instead of five.
    for (const bool withEditor : {false, true})
    {
        SCOPED_TRACE(withEditor ? "with the folder editor" : "without the folder editor");
        menu.editor = withEditor ? &editor : nullptr;
        const auto top = menu.build(folder.get());
        const int units = (int) presets().getPresets().size();
        EXPECT_EQ(menu.getUnitItemCount(), units);
        // With five unit presets, ids 1 to 5 belong to the unit, 6 to choosing the folder and 7
        // onwards to files. Id 6 stays reserved when there is no editor, so file ids are the same
        // in both passes and only this getter changes, to -1.
        EXPECT_EQ(menu.getSelectDirectoryId(), withEditor ? units + 1 : -1);
        // Folders first (Clean, then Live with its link listed but not entered), then files.
        const std::vector<std::pair<int, juce::String>> expected = {{units + 2, "Clean/Glass.kvp"},
                                                                    {units + 3, "Live/Encore.kvp"},
                                                                    {units + 4, "Live/Opener.kvp"},
                                                                    {units + 5, "Alpha.kvp"},
                                                                    {units + 6, "Zeta.kvp"}};
        // An ASSERT, because the ids looked up next are meaningful only if the menu found exactly
        // these files.
        ASSERT_EQ(menu.getFiles().size(), expected.size());
        for (const auto& [id, path] : expected)
            EXPECT_EQ(menu.getFile(id), folder.file(path)) << id;

        // The iterator does not descend into submenus by default, so it yields the two top
        // headings and none of the presets below them.
        juce::PopupMenu::MenuItemIterator items(top);
        juce::StringArray subMenus;
        while (items.next())
            subMenus.add(items.getItem().text);
        EXPECT_EQ(subMenus, juce::StringArray({"Calvora", "Computer"}));
    }
    // The last pass of the loop had the editor, so this id is 6 and not -1. The choice goes to the
    // editor and is not passed on to onSelection.
    menu.choose(menu.getSelectDirectoryId());
    EXPECT_EQ(editor.presetFolderChoices, 1);
    EXPECT_TRUE(chosen.empty());
    menu.choose(3);
    // JUCE gives 0 as the result of a popup menu dismissed without a choice. It has to be dropped,
    // so the list still holds just the 3 chosen before it.
    menu.choose(0);
    EXPECT_EQ(chosen, std::vector<int>{3});
}

TEST_F(PresetPanelTest, AUnitPresetChosenLeavesThePreviewFirstAndAFileBecomesTheStarPreset)
{
    PresetPanel panel(*session, rig->getRoot(), "ui/default/vaz-preset-panel");
    // Set before the observers exist, so this change does not appear in the recorded order.
    param("speaker_mode").setValue(1);
    std::vector<juce::String> order;
    // Both observers append to one list, which shows the sequence of the two changes and not
    // merely their final values. Each entry reads the parameter at the moment of the event.
    common::ObserverFunction<model::ParameterValueChangedEvent> speaker(
        param("speaker_mode"),
        [&](const auto&) { order.push_back("speaker_mode " + juce::String(param("speaker_mode").getValue())); });
    common::ObserverFunction<model::ParameterValueChangedEvent> current(
        param("preset/current"),
        [&](const auto&) { order.push_back("current " + juce::String(param("preset/current").getValue())); });
    panel.getMenu().build(juce::File());
    // Menu ids start at 1 and positions at 0, so id 4 selects position 3. Speaker mode must drop
    // to 0 before the position changes; the reverse order would fail the comparison.
    panel.presetChosen(4);
    EXPECT_EQ(order, (std::vector<juce::String>{"speaker_mode 0", "current 3"}));

    testsupport::TempFolder folder;
    const auto& description = rig->getModel()->getCalvora().getHardwareDescription();
    // The preset is called X inside the file, yet the name checked at the end is NIGHT DRIVE. A
    // preset loaded from the folder therefore takes its name from the file, in capitals.
    calvora::Preset preset(calvora::protocol::PresetNameEntry{PresetKind::arcade, "X"}, {}, "Fenwick 2x12", {});
    for (int index = 0; index < calvora::symbolic::PARAM_COUNT; ++index)
        preset.parameters[index] = 1;
    preset.parameters[calvora::symbolic::PARAM_PRESET_MODE] = 1;
    ASSERT_TRUE(folder.file("Sets").createDirectory());
    ASSERT_TRUE(calvoramodel::PresetFile::save(folder.file("Sets/Night Drive.kvp"), description, preset).wasOk());
    panel.getMenu().build(folder.get());
    // Five unit presets and the reserved folder id put the first file at 7. The ASSERT that
    // follows confirms this before the id is used.
    const int fileId = (int) presets().getPresets().size() + 2;
    ASSERT_EQ(panel.getMenu().getFile(fileId), folder.file("Sets/Night Drive.kvp"));
    juce::StringArray checked;
    panel.onCheck = [&](const calvora::Preset& sent) { checked.add(sent.name); };
    panel.presetChosen(fileId);
    // The check callback does not come within presetChosen itself, so the message loop is run
    // until it arrives. The callback has to be installed before the choice is made.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !checked.isEmpty(); }, 10000));
    EXPECT_EQ(checked, juce::StringArray{"NIGHT DRIVE"});
    EXPECT_EQ(panel.getLastSentPreset().speakerNames[0], "Fenwick 2x12");
}

// The loaded preset's cabinet or IRs the unit lacks: the text for each case, with and without a
// unit that previews.
TEST_F(PresetPanelTest, ALoadedPresetTellsWhichCabinetOrIRsTheUnitLacks)
{
    // Harrow 1x15 is the one cabinet the unit is given, so Nowhere 4x12 counts as unknown in the
    // cases below.
    session->getCabinetLibrary().setUnitCabinets({{"Harrow 1x15", {}}});
    session->connectStore();
    PresetPanel panel(*session, rig->getRoot(), "ui/default/vaz-preset-panel");
    const common::UserMessageScope scope("Dialogs/PresetSelection");
    // The two bank values belong to the two names in the same order: bank0 to the first, bank1 to
    // the second.
    const auto preset = [](int kind, const juce::String& first, const juce::String& second, int bank0, int bank1)
    {
        calvora::Preset p(calvora::protocol::PresetNameEntry{kind, "P"}, {}, first, second);
        p.parameters[calvora::symbolic::PARAM_SIMUHP_FOLDER_IR_0] = bank0;
        p.parameters[calvora::symbolic::PARAM_SIMUHP_FOLDER_IR_1] = bank1;
        return p;
    };
    // A missing cabinet gives the same text with or without preview, while missing IRs have a
    // separate NoPreview text. An empty name is not reported, and neither is an IR with bank value
    // 4. With Hall at 2 and Plate at 4, only Hall is named, through the one-name text; with banks
    // 0 and 1 both are named.
    const struct
    {
        const char* name;
        calvora::Preset preset;
        bool preview;
        juce::String text;
    } cases[] = {
        {"unknown cabinet", preset(PresetKind::arcade, "Nowhere 4x12", "", 0, 0), true,
         scope.format("UnknownVaz", "Nowhere 4x12")},
        {"unknown cabinet, no preview", preset(PresetKind::speakerSimulation, "Nowhere 4x12", "", 0, 0), false,
         scope.format("UnknownVaz", "Nowhere 4x12")},
        {"cabinet on the unit", preset(PresetKind::speakerSimulation, "Harrow 1x15", "", 0, 0), true, ""},
        {"two IRs missing", preset(PresetKind::userIR, "Hall", "Plate", 0, 1), true,
         scope.format("MissingIRs", "Hall", "Plate")},
        {"two IRs missing, no preview", preset(PresetKind::userIR, "Hall", "Plate", 0, 1), false,
         scope.format("MissingIRsNoPreview", "Hall", "Plate")},
        {"the second IR from a file (bank value 4)", preset(PresetKind::userIR, "Hall", "Plate", 2, 4), true,
         scope.format("MissingIR", "Hall")},
        {"one IR, no preview", preset(PresetKind::userIR, "", "Plate", 0, 3), false,
         scope.format("MissingIRNoPreview", "Plate")},
        {"no IR named", preset(PresetKind::userIR, "", "", 0, 0), true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel.missingResourceText(c.preset, c.preview), c.text) << c.name;
}

class PresetSave : public PresetPanelTest
{
protected:
    void SetUp() override
    {
        PresetPanelTest::SetUp();
        // The panel needs the session and the rig's root, so the base fixture has to be set up
        // first.
        panel = std::make_unique<PresetPanel>(*session, rig->getRoot(), "ui/default/vaz-preset-panel");
    }
    void TearDown() override
    {
        // The panel goes before the base fixture takes down the session and rig it was built on.
        panel.reset();
        PresetPanelTest::TearDown();
    }
    static remote::SavePresetComponent::Request computer(const juce::File& file)
    {
        remote::SavePresetComponent::Request request;
        request.kind = remote::SavePresetComponent::Request::computer;
        request.file = file;
        return request;
    }

    std::unique_ptr<PresetPanel> panel;
    testsupport::TempFolder folder;
};

TEST_F(PresetSave, AComputerSaveWritesTheUnitsCurrentPreset)
{
    gui::BoxScript boxes;
    const auto file = folder.file("An evening of very long preset names.kvp");
    panel->carryOutSave(computer(file));
    // The file is written after carryOutSave returns, so the test waits for it. The short extra
    // run of the message loop gives a late box time to appear before the check that there was
    // none.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return file.existsAsFile(); }, 10000));
    testsupport::pumpFor(100);
    EXPECT_TRUE(boxes.getShown().empty());
    const auto loaded = calvoramodel::PresetFile::load(file, rig->getModel()->getCalvora().getHardwareDescription());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // No current cabinet: the first speaker is unnamed.
    EXPECT_EQ(loaded.preset->speakerNames[0], "");

    // The same file again: the question is asked; Cancel writes nothing.
    ASSERT_TRUE(file.replaceWithText("kept"));
    // The answer is queued before the save, ready for the box when it opens. Button 0 is Cancel
    // here.
    boxes.press(0);
    panel->carryOutSave(computer(file));
    // Nothing is expected to happen after Cancel, so there is no condition to wait for and a fixed
    // time is used.
    testsupport::pumpFor(300);
    ASSERT_EQ(boxes.getShown().size(), 1u);
    const common::UserMessageScope scope("Dialogs/PresetManager/SavePresetWindow");
    EXPECT_EQ(boxes.getShown()[0].message, scope.format("FileExists", file.getFileName(), "OK", "Cancel"));
    EXPECT_EQ(file.loadFileAsString(), "kept");
}

TEST_F(PresetSave, SavesThatCannotHappenAreToldAndSendNothing)
{
    const common::UserMessageScope scope("Dialogs/PresetManager/SavePresetWindow");
    const common::UserMessageScope preview("Dialogs/PresetManager/PreviewWarning");
    ASSERT_TRUE(folder.file("Sets").createDirectory());
    // Plain is an ordinary file, so Plain/Mine.kvp has no folder to be created in and the write
    // must fail whatever rights the user has.
    ASSERT_TRUE(folder.file("Plain").replaceWithText("a file, not a folder"));
    // Speaker mode 1 means the unit is previewing, which is what stops the unit save in the last
    // case.
    param("speaker_mode").setValue(1);
    remote::SavePresetComponent::Request unit;
    unit.kind = remote::SavePresetComponent::Request::unit;
    unit.position = 2;
    unit.name = "NEW";
    const struct
    {
        const char* name;
        remote::SavePresetComponent::Request request;
        juce::String message;
    } cases[] = {{"a folder", computer(folder.file("Sets")), scope.getString("NoDestination")},
                 {"an unwritable file", computer(folder.file("Plain/Mine.kvp")),
                  "Cannot write " + folder.file("Plain/Mine.kvp").getFullPathName() + " preset file"},
                 {"a unit save while previewing", unit, preview.getString("Message")}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new script for each case, so the first box shown belongs to this case and not to an
        // earlier one.
        gui::BoxScript boxes;
        boxes.press(1);
        const auto before = rig->getSimulatedUnit()->receivedMessages().size();
        panel->carryOutSave(c.request);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !boxes.getShown().empty(); }, 10000));
        EXPECT_EQ(boxes.getShown()[0].message, c.message);
        EXPECT_EQ(boxes.getShown()[0].icon, gui::boxicon::warning);
        if (c.request.kind == remote::SavePresetComponent::Request::unit)
        {
            // The count was taken just before the save, so equality means the refused unit save
            // sent nothing. The computer cases are not held to this.
            EXPECT_EQ(rig->getSimulatedUnit()->receivedMessages().size(), before);
        }
    }
    EXPECT_FALSE(folder.file("Plain/Mine.kvp").exists());
    EXPECT_EQ(folder.file("Plain").loadFileAsString(), "a file, not a folder");
}

namespace
{
// Acts once on the first modal window of type W that the message loop shows, then lets the
// modal loop end by itself; a window that never comes is noted and any modal state ended, so
// that the test cannot hang.
template <typename W> class OnModalWindow : private juce::Timer
{
public:
    // The timer starts at once because the call that opens the window blocks until it closes. The
    // object must therefore be created before that call, and its callback runs inside the modal
    // loop.
    explicit OnModalWindow(std::function<void(W&)> what) : action(std::move(what)) { startTimer(20); }
    ~OnModalWindow() override { stopTimer(); }

    bool acted() const { return done; }

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (auto* window = dynamic_cast<W*>(modal))
        {
            // The timer is stopped and the flag set before the action runs, since the action may
            // close the window or run messages itself. Otherwise a later tick could act a second
            // time.
            stopTimer();
            done = true;
            action(*window);
        }
        else if (++ticks > 500)
        {
            stopTimer();
            // Ending the modal state lets the blocked call return. The flag stays false, so the
            // test fails on acted() instead of hanging.
            if (modal != nullptr)
                modal->exitModalState(0);
        }
    }

    std::function<void(W&)> action;
    bool done = false;
    // Counts the ticks that found no window of type W. At 20 ms each, the 501st gives up, after
    // about ten seconds.
    int ticks = 0;
};
} // namespace

TEST_F(PresetSave, EscapeClosesTheSaveWindowAndSavesNothing)
{
    gui::BoxScript boxes;
    juce::Component window;
    window.setBounds(40, 40, 700, 300);
    window.addToDesktop(0);
    window.addAndMakeVisible(*panel);
    juce::String title;
    OnModalWindow<juce::DialogWindow> escape(
        [&](juce::DialogWindow& dialog)
        {
            title = dialog.getName();
            // Called through Component, where keyPressed is public. It is virtual, so the dialog's
            // own handling of Escape still runs.
            static_cast<juce::Component&>(dialog).keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        });
    const auto before = rig->getSimulatedUnit()->receivedMessages().size();
    // Returns only when the modal window has closed, so the results can be checked straight away.
    panel->savePreset();
    EXPECT_TRUE(escape.acted());
    EXPECT_EQ(title, "Save presets");
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    testsupport::pumpFor(100);
    EXPECT_TRUE(boxes.getShown().empty());
    EXPECT_EQ(rig->getSimulatedUnit()->receivedMessages().size(), before);
    // The fixture owns the panel and the window is local to the test, so the panel is detached
    // before the window is destroyed.
    window.removeChildComponent(panel.get());
}

TEST_F(PresetSave, ThePanelTakesNoClickWhileItsMenuIsOpen)
{
    // The menu in a window of its own (the tablet presentation), which stays until closed.
    common::ScopedServiceScope tablet;
    auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
    ASSERT_TRUE(checker->loadFromText("<features><feature name='FakeHostType'>tablet</feature></features>"));
    common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                       checker.release(), true);
    juce::Component window;
    window.setBounds(40, 40, 700, 300);
    window.addToDesktop(0);
    window.setVisible(true);
    window.addAndMakeVisible(*panel);
    panel->setBounds(10, 10, 640, 250); // as the top panels place it
    // A component's bounds are relative to its parent, so the panel's position is added to get
    // window coordinates. With the panel at (10, 10), a button centre at (100, 50) becomes (110,
    // 60).
    const auto atSave = panel->getSaveButton()->getBounds().getCentre() + panel->getPosition();
    const auto inPanel = [&](juce::Component* found) { return found == panel.get() || panel->isParentOf(found); };
    // Shows that the point does hit the panel while no menu is open. Without this, the later check
    // could pass merely because the point was wrong.
    ASSERT_TRUE(inPanel(window.getComponentAt(atSave)));

    bool clicksWhileOpen = true;
    juce::Component* foundWhileOpen = nullptr;
    OnModalWindow<gui::DialogWindow> whileOpen(
        [&](gui::DialogWindow& menu)
        {
            bool children = true;
            // Read while the menu is open, because the panel takes clicks again by the time
            // showPresetMenu returns. Ending the modal state afterwards is what lets that call
            // return.
            panel->getInterceptsMouseClicks(clicksWhileOpen, children);
            foundWhileOpen = window.getComponentAt(atSave);
            menu.exitModalState(0);
        });
    panel->showPresetMenu();
    ASSERT_TRUE(whileOpen.acted());
    EXPECT_FALSE(clicksWhileOpen);
    EXPECT_FALSE(inPanel(foundWhileOpen)) << "a click on the save button reaches the window behind";
    bool clicks = false, children = false;
    panel->getInterceptsMouseClicks(clicks, children);
    EXPECT_TRUE(clicks);
    EXPECT_TRUE(inPanel(window.getComponentAt(atSave)));
    window.removeChildComponent(panel.get());
}
