// The unit's setup dialog: the form's rows and lists (their order, the texts the converters give,
// values without a text, parameters whose converter is unknown) on a setup set of its own, then
// the dialog over a strict simulated unit: a choice reaches the unit as a setup change, and Close
// or Escape end and delete the dialog while a click beside it does not.
#include "GuiTestSupport.h"

#include "remote/UnitSession.h"
#include "remote/panels/SetupComponent.h"

#include "common/CommonModule.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "common/UIConverterFactory.h"
#include "gui/BoxScript.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/DialogButton.h"
#include "gui/DialogWindow.h"
#include "gui/IntParameterComboBox.h"
#include "model/DefaultParameterSetTemplateLibrary.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSetModel.h"
#include "model/ParameterSetModelBuilder.h"
#include "panelrig/PanelRig.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"

#include <gtest/gtest.h>

namespace
{
using Param = model::NumericalParameter<int>;

// A unit's root set with setup values of every kind the form meets.
const char* setupSet = R"(<parameter-set name="calvora" type="root">
    <parameter-set name="calvora-setup">
      <parameter name="aux-level" type="int" min="-3" max="2" value="1" unit="dB">
        <converter type="shifted_values" shift="0"/>
      </parameter>
      <parameter name="midi-channel" type="int" min="0" max="3" value="2">
        <converter type="shifted_values" shift="1"/>
      </parameter>
      <parameter name="spdif-frequency" type="int" min="0" max="5" value="3">
        <converter type="test_even_values_only"/>
      </parameter>
      <parameter name="screensaver-time" type="int" min="0" max="9" value="0">
        <converter type="no_such_converter"/>
      </parameter>
      <parameter name="spdif-mode" type="int" min="0" max="1" value="1">
        <converter type="user_message" context="Dialogs/SetupManager/Choices/SpdifMode"/>
      </parameter>
    </parameter-set>
  </parameter-set>)";

// Names the even values only: the odd ones have no text.
class EvenValuesOnly : public common::UIConverter<int>
{
public:
    // The converter element in the set above carries no settings, so there is nothing to read.
    void configure(const juce::String&) override {}
    // Values 0, 2 and 4 give "Rate 1", "Rate 2" and "Rate 3" (4 / 2 + 1 = 3). Odd values give an
    // empty text, the case in which the form must leave an item out.
    juce::String toText(int value) const override
    {
        return value % 2 == 0 ? "Rate " + juce::String(value / 2 + 1) : juce::String();
    }
    // The tests choose by item id and never turn a text back into a value, so an empty result is
    // enough.
    FromTextResult fromText(const juce::String&) const override { return {}; }
};

// Gives the texts in display order, so that comparing the whole list catches a missing, an extra
// and a misplaced item alike.
juce::StringArray itemTexts(const juce::ComboBox& list)
{
    juce::StringArray texts;
    for (int i = 0; i < list.getNumItems(); ++i)
        texts.add(list.getItemText(i));
    return texts;
}

// Ids are checked apart from the texts because they carry the value (value + 1) and can have gaps
// where values were left out.
std::vector<int> itemIds(const juce::ComboBox& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.getNumItems(); ++i)
        ids.push_back(list.getItemId(i));
    return ids;
}

// The titles of the rows, top to bottom.
juce::StringArray rowTitles(const remote::SetupComponent& form)
{
    // Titles are recognised by their left edge at 10. The serial number and firmware values are
    // labels too, but they stand at 180.
    std::vector<juce::Label*> labels;
    for (auto* child : form.getOwnedComponents())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && child->getX() == 10)
            labels.push_back(label);
    // Sorting by height on the form makes the result depend on the layout the user sees, not on
    // the order in which the labels were created.
    std::sort(labels.begin(), labels.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
    juce::StringArray titles;
    for (auto* label : labels)
        titles.add(label->getText());
    return titles;
}

// Builds the setup set from the XML above with no unit behind it, so that each converter case can
// be chosen freely. Tests create a form from the unit description and root, then inspect its lists
// and bounds.
class SetupForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        common::initializeModule();
        // This must come before a form is built: a converter type the factory does not know costs
        // its parameter the row.
        common::UIConverterFactory::getInstance().registerType<EvenValuesOnly>("test_even_values_only");
        auto xml = juce::parseXML(setupSet);
        ASSERT_NE(xml, nullptr);
        auto factory = model::createDefaultParameterFactory();
        model::DefaultParameterSetTemplateLibrary library;
        built = model::ParameterSetModelBuilder::buildModel(*xml, *factory, library);
        ASSERT_NE(built, nullptr);
        // This pointer leads into the built model and is valid only as long as that model lives.
        root = built->getParameterSet();
        unit.serialNumber = "STP00001";
        // The form shows only the first two numbers of this version, "4.13".
        unit.firmwareVersion = {4, 13, 0};
    }

    guitest::ScopedMessages messages;
    std::unique_ptr<model::ParameterSetModel> built;
    model::ParameterSet* root = nullptr;
    calvora::HardwareDescription unit;
};
} // namespace

TEST_F(SetupForm, ListsFollowTheConvertersAndDecibelsGoDownward)
{
    // This local hides the fixture's model of the same name. The root pointer used below still
    // belongs to the fixture's one.
    std::unique_ptr<remote::SetupComponent> built;
    juce::String logged;
    {
        // The unknown converter is reported while the form is being built, so the capture
        // surrounds just that step, and its text is copied out before the capture ends.
        testsupport::LogCapture log;
        built = std::make_unique<remote::SetupComponent>(unit, root);
        logged = log.text();
    }
    auto& form = *built;

    // "dB" from the highest value down; -1 (item id 0) never gets an item.
    auto* level = form.getList("aux-level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(itemTexts(*level), juce::StringArray({"2dB", "1dB", "0dB", "-2dB", "-3dB"}));
    EXPECT_EQ(itemIds(*level), std::vector<int>({3, 2, 1, -1, -2}));
    // The current value 1 has id 1 + 1 = 2. JUCE keeps id 0 for "nothing selected", which is why
    // the value -1 cannot have an item.
    EXPECT_EQ(level->getSelectedId(), 2);
    EXPECT_EQ(level->getText(), "1dB");

    // Any other unit from the lowest value up, item id = value + 1.
    auto* channel = form.getList("midi-channel");
    ASSERT_NE(channel, nullptr);
    // The shift of 1 changes only the text: value 0 reads "1". The current value 2 therefore has
    // id 3 and reads "3".
    EXPECT_EQ(itemTexts(*channel), juce::StringArray({"1", "2", "3", "4"}));
    EXPECT_EQ(itemIds(*channel), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(channel->getSelectedId(), 3);

    // Values whose text is empty get no item; the current value is one of them: nothing shown.
    auto* frequency = form.getList("spdif-frequency");
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(itemTexts(*frequency), juce::StringArray({"Rate 1", "Rate 2", "Rate 3"}));
    // The ids keep the gaps of the skipped values: 0, 2 and 4 become 1, 3 and 5. The current value
    // 3 would need id 4, which is not there, so the selected id is 0.
    EXPECT_EQ(itemIds(*frequency), std::vector<int>({1, 3, 5}));
    EXPECT_EQ(frequency->getSelectedId(), 0);
    EXPECT_EQ(frequency->getSelectedItemIndex(), -1);
    EXPECT_TRUE(frequency->getText().isEmpty());

    // A converter the factory does not know: no row, one log line naming it.
    EXPECT_EQ(form.getList("screensaver-time"), nullptr);
    EXPECT_EQ(guitest::countLines(logged, "Setup parameter screensaver-time names the unknown converter "
                                          "\"no_such_converter\": it gets no row"),
              1)
        << logged;
    // The rows follow the order of the XML after the two fixed ones, and the parameter with the
    // unknown converter leaves no gap in the titles.
    EXPECT_EQ(rowTitles(form), juce::StringArray({"Serial number", "Firmware version", "Aux level", "MIDI channel",
                                                  "S/PDIF frequency", "S/PDIF mode"}));
}

TEST_F(SetupForm, RowsStackAtTheirPitchWithAnEmptyRowAndCloseCentredBelow)
{
    remote::SetupComponent form(unit, root);
    const int shown = 4; // the setup values with a known converter
    // Two fixed rows, the four setup values, the empty row and the row of the Close button: 8 in
    // all.
    EXPECT_EQ(form.getRowCount(), 2 + shown + 1 + 1);

    std::vector<juce::Component*> values, titles;
    // The two columns are told apart by their left edges. The size checks after the loop fail if
    // another component ends up in either column.
    for (auto* child : form.getOwnedComponents())
    {
        if (child->getX() == 180)
            values.push_back(child);
        else if (child->getX() == 10)
            titles.push_back(child);
    }
    ASSERT_EQ(values.size(), (size_t) (2 + shown));
    ASSERT_EQ(titles.size(), values.size());
    // Rows are 34 apart and 24 high: row 0 starts at 10, row 1 at 44 and row 5 at 180. The loop
    // also relies on the form giving its components from top to bottom.
    for (int row = 0; row < (int) values.size(); ++row)
    {
        EXPECT_EQ(values[(size_t) row]->getBounds(), juce::Rectangle<int>(180, row * 34 + 10, 210, 24)) << row;
        EXPECT_EQ(titles[(size_t) row]->getBounds(), juce::Rectangle<int>(10, row * 34 + 10, 120, 24)) << row;
    }
    auto* serial = dynamic_cast<juce::Label*>(values[0]);
    auto* firmware = dynamic_cast<juce::Label*>(values[1]);
    ASSERT_NE(serial, nullptr);
    ASSERT_NE(firmware, nullptr);
    EXPECT_EQ(serial->getText(), "STP00001");
    EXPECT_EQ(firmware->getText(), "4.13");
    EXPECT_EQ(titles[0]->getName(), "Serial number");

    auto* close = form.getCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getButtonText(), "Close");
    EXPECT_EQ(close->getHeight(), 31);
    // The width is the one the button itself asks for at this height, so the check holds for other
    // fonts and texts.
    EXPECT_EQ(close->getWidth(), close->getWidthForHeight(31));
    // Centred on the row after the empty one.
    EXPECT_NEAR(close->getBounds().getCentreX(), form.getWidth() / 2, 1);
    // Rows 0 to 5 hold values and row 6 is empty, so Close is centred at 7 * 34 + 10 = 248. An odd
    // height such as 31 cannot be halved exactly, hence the tolerance of 1.
    EXPECT_NEAR(close->getBounds().getCentreY(), (2 + shown + 1) * 34 + 10, 1);
    EXPECT_EQ(form.getHeight(), close->getBottom());
    // The value column sets the width: 180 + 210 = 390.
    EXPECT_EQ(form.getWidth(), 390);
}

namespace
{
// Runs the real dialog over a simulated unit. SetUp gives each setup parameter a known value on
// the unit and waits until the model has read it back; open() then shows the dialog modally and
// hands out its window. The rig also records what the program writes, which lets a test tell a
// change made in the dialog from one made on the unit.
class SetupDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        rig = std::make_unique<sim::PanelRig>("STP00002");
        ASSERT_TRUE(rig->isReady());
        session = std::make_unique<remote::UnitSession>(*rig->getModel());
        // The unit's own setup values, each inside its range, set on the unit and read back.
        auto* setup = rig->getRoot()->getParameterSet("calvora-setup");
        ASSERT_NE(setup, nullptr);
        std::vector<std::pair<Param*, int>> wanted;
        int row = 0;
        for (auto* parameter : setup->getParameters())
            if (auto* p = dynamic_cast<Param*>(parameter))
            {
                // The remainder keeps the value in range, and the row count varies it between
                // parameters. For a range of 0 to 1 the first parameter gets 1 and the second (1 +
                // 1) % 2 = 0.
                const int value = p->getMin() + (row++ + 1) % (p->getMax() - p->getMin() + 1);
                ASSERT_TRUE(rig->turnOnUnit("calvora-setup/" + p->getName(), value)) << p->getName();
                wanted.emplace_back(p, value);
            }
        // The values travel from the unit to the model through messages. Without this wait a
        // dialog could open on old values.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&]
            {
                for (const auto& [p, value] : wanted)
                    if (p->getValue() != value)
                        return false;
                return true;
            },
            5000));
        parent.setBounds(100, 100, 800, 600);
        parent.addToDesktop(0);
        parent.setVisible(true);
    }
    void TearDown() override
    {
        // A dialog a failed check left open goes first.
        while (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0))
            delete modal;
        // The session was built on the rig's model, so it must go before the rig.
        session.reset();
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    // Opens the dialog and gives it once the box seam has seen it.
    gui::DialogWindow* open(gui::BoxScript& script)
    {
        gui::DialogWindow* window = nullptr;
        // The step is scripted before the dialog is shown, so that its appearance is not missed.
        // The callback fills the local variable, which is why the function pumps before returning.
        script.then([&](gui::ModalBox& box) { window = dynamic_cast<gui::DialogWindow*>(&box.getBoxComponent()); });
        remote::SetupComponent::showDialog(*session, &parent);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return window != nullptr; }, 5000));
        // Null if no dialog appeared in time or the box was of another type, so callers check it
        // first.
        return window;
    }

    static remote::SetupComponent* formOf(gui::DialogWindow* window)
    {
        // Accepts null, so a dialog that failed to open ends in a failed check rather than a
        // crash.
        return window != nullptr ? dynamic_cast<remote::SetupComponent*>(window->getContent()) : nullptr;
    }

    // Members are destroyed in reverse order, so the service scope, declared first, outlives the
    // rig and the session.
    common::ScopedServiceScope scope;
    guitest::ScopedMessages messages;
    sim::BusScope bus;
    std::unique_ptr<sim::PanelRig> rig;
    std::unique_ptr<remote::UnitSession> session;
    juce::Component parent;
};
} // namespace

TEST_F(SetupDialog, AChoiceReachesTheUnitAsASetupChange)
{
    gui::BoxScript script;
    // The dialog deletes itself when it closes. A SafePointer then turns null, where a plain
    // pointer would dangle.
    juce::Component::SafePointer<gui::DialogWindow> window(open(script));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].kind, "dialog");
    EXPECT_EQ(script.getShown()[0].title, "Unit setup");
    EXPECT_TRUE(window->isCurrentlyModal());
    auto* form = formOf(window);
    ASSERT_NE(form, nullptr);
    // Every list shows the unit's current value.
    auto* setup = rig->getRoot()->getParameterSet("calvora-setup");
    ASSERT_NE(setup, nullptr);
    for (auto* parameter : setup->getParameters())
    {
        auto* list = form->getList(parameter->getName());
        ASSERT_NE(list, nullptr) << parameter->getName();
        // A value without an item would leave its list blank, so a text in every list shows that
        // each current value was found.
        EXPECT_TRUE(list->getText().isNotEmpty()) << parameter->getName() << " " << parameter->toString();
    }
    // A picture is written only when the environment names a folder; an ordinary run skips this
    // block.
    const auto folder = juce::SystemStats::getEnvironmentVariable("VQ_SCREENSHOT_DIR", {});
    if (folder.isNotEmpty())
    {
        const auto file = juce::File(folder).getChildFile("h71-setup-dialog.png");
        // JUCE's FileOutputStream appends to an existing file, so an old picture must go first or
        // the new data would land behind it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(
                                          window->createComponentSnapshot(window->getLocalBounds()), out));
    }
    auto* channel = form->getList("midi-channel");
    ASSERT_NE(channel, nullptr);
    const int before = rig->unitValue("calvora-setup/midi-channel");
    ASSERT_GE(before, 0);
    // The choice must differ from the current value, because a combo box sends no notification
    // when the same id is selected again.
    const int chosen = before == 9 ? 10 : 9;

    // Item ids are value + 1, so value 9 is chosen as id 10. The notification is asynchronous and
    // reaches the unit only while messages are pumped.
    channel->setSelectedId(chosen + 1, juce::sendNotificationAsync);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !rig->writesTo("calvora-setup/midi-channel").empty(); }, 5000));
    // The whole list of writes is compared, so a second write of the same value would fail as
    // well.
    EXPECT_EQ(rig->writesTo("calvora-setup/midi-channel"), std::vector<int>{chosen});
    EXPECT_EQ(rig->unitValue("calvora-setup/midi-channel"), chosen);

    // Changed on the unit's own panel, the list follows without writing it back.
    ASSERT_TRUE(rig->turnOnUnit("calvora-setup/midi-channel", 3));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return channel->getSelectedId() == 4; }, 5000));
    // An unwanted write would come a little later, so it gets time to show up before its absence
    // is checked.
    testsupport::pumpFor(50);
    EXPECT_EQ(rig->writesTo("calvora-setup/midi-channel"), std::vector<int>{chosen});
    // Ends the dialog while the script and session are still there.
    window->exitModalState(0);
}

TEST_F(SetupDialog, CloseAndEscapeDeleteTheDialogAndAClickBesideItDoesNot)
{
    {
        SCOPED_TRACE("Close");
        gui::BoxScript script;
        juce::Component::SafePointer<gui::DialogWindow> window(open(script));
        ASSERT_NE(window, nullptr);
        window->clickOutside();
        // A deletion would happen through a message, so without pumping the next check would pass
        // too early.
        testsupport::pumpFor(20);
        ASSERT_NE(window, nullptr) << "a click beside the dialog leaves it open";
        EXPECT_TRUE(window->isCurrentlyModal());
        auto* close = formOf(window)->getCloseButton();
        ASSERT_NE(close, nullptr);
        close->triggerClick();
        // The pointer turns null only when the window is really deleted; merely hiding it would
        // not pass.
        EXPECT_TRUE(testsupport::pumpUntil([&] { return window == nullptr; }, 5000));
    }
    {
        SCOPED_TRACE("Escape");
        gui::BoxScript script;
        juce::Component::SafePointer<gui::DialogWindow> window(open(script));
        ASSERT_NE(window, nullptr);
        // Escape gets a dialog and script of its own, as the first dialog is already deleted by
        // now.
        window->pressEscape();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return window == nullptr; }, 5000));
    }
    // Neither way of closing may leave an entry on the modal stack, where it would go on blocking
    // input to other windows.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
