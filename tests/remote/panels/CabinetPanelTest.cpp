// The cabinet top panel on a unit session of a strict simulated unit, over a link that can or
// cannot carry a preview: the source tick boxes and their labels, the unit-only sources, the
// filter status line's texts and a panel without its on/off parameter; the flight cases on a
// unit model that lacks their parameter sets.
#include "GuiTestSupport.h"
#include "support/LogCapture.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/Calvora.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "common/CommunicationChannel.h"
#include "gui/ClickableLabel.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "model/ParameterSet.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/PresetAndCabinetPanel.h"
#include "units/BusScope.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"

#include <gtest/gtest.h>

namespace
{
using Param = model::NumericalParameter<int>;
using remote::PresetAndCabinetPanel;

// The bus link, saying whether it can carry a preview as told.
class PreviewChannel : public common::CommunicationChannel
{
public:
    // Takes sole ownership of the wrapped channel, which must not be null: the forwarding
    // overrides below dereference it without a check.
    PreviewChannel(std::unique_ptr<common::CommunicationChannel> wrapped, bool carriesPreview)
        : inner(std::move(wrapped)), preview(carriesPreview)
    {
    }

    // The one answer that does not come from the wrapped channel. It is fixed at construction, so
    // a test that needs the other answer has to connect again.
    bool supportsPreview() override { return preview; }
    bool isHighLatency() override { return inner->isHighLatency(); }
    juce::String getLastError() override { return inner->getLastError(); }
    bool isDisconnected() override { return inner->isDisconnected(); }
    int getTimeoutFactor() override { return inner->getTimeoutFactor(); }
    juce::String getPath() override { return inner->getPath(); }
    int waitForReconnection(int timeoutMs) override { return inner->waitForReconnection(timeoutMs); }
    bool write(const std::uint8_t* bytes, std::size_t count) override { return inner->write(bytes, count); }
    int read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override
    {
        return inner->read(buffer, size, timeoutMs);
    }
    int read(std::uint8_t* buffer, std::size_t size) override { return inner->read(buffer, size); }

private:
    std::unique_ptr<common::CommunicationChannel> inner;
    bool preview;
};

// Each test calls connect() first and then builds panels or flight cases on the session. The
// members are destroyed in reverse order, so the session goes before the message scope and the bus
// that it runs on.
class CabinetPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its pictures.
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        calvoramodel::initializeModule();
    }
    void TearDown() override
    {
        // The session goes while the resource source is still set, and before the fixture's own
        // members are destroyed.
        session.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    // A session with the unit's model and the session model, on a type-3 unit over the link;
    // with bare, the unit's model stays the bare one (a root set and nothing in it).
    void connect(bool preview, bool bare = false)
    {
        // The same string names the unit here and in openBusChannel() below. Change both together,
        // or the session looks for a unit that was never plugged in.
        const auto description = sim::UnitDescription::forType(3, "CABP0001");
        auto simulated = sim::UnitBus::instance().plug(description);
        ASSERT_NE(simulated, nullptr);
        // The content is installed before the session opens its link, so the unit already holds it
        // when the session first talks to it.
        sim::UnitContent::create(description)->install(*simulated);
        session = std::make_unique<remote::UnitSession>();
        session->useMessageManagerNotifier(std::make_unique<PreviewChannel>(sim::openBusChannel("CABP0001"), preview));
        // A failed ASSERT in this helper returns from connect() only. The calling test carries on
        // with a half-built session, so the first failure reported is the one to read.
        ASSERT_TRUE(session->getUnit()->isRunning());
        // A bare session skips both model calls below, so sessionParam() and panel() are meant for
        // full sessions only.
        if (bare)
            return;
        ASSERT_TRUE(session->createModel(remote::UnitSession::templateFolder));
        ASSERT_TRUE(session->createSessionModel());
    }

    Param& sessionParam(const char* path)
    {
        auto* p = session->getSessionRoot()->getParameterAs<Param>(path);
        // The throw turns a mistyped path into a failure that names it, where returning the
        // reference would dereference null.
        if (p == nullptr)
            throw std::runtime_error(std::string("no parameter ") + path);
        return *p;
    }
    std::unique_ptr<PresetAndCabinetPanel> panel()
    {
        // Needs a session connected with its full model. If the on/off path were not found, a null
        // would go into the constructor, and the panel would come up without its cabinet screen
        // and switch, as a later test shows.
        auto* root = session->getRoot();
        return std::make_unique<PresetAndCabinetPanel>(*session, root,
                                                       root->getParameterAs<Param>("simulation/miking/on-off"), true,
                                                       "ui/default/vaz-preset-panel");
    }

    sim::BusScope bus;
    guitest::ScopedMessages messages;
    std::unique_ptr<remote::UnitSession> session;
};
} // namespace

TEST_F(CabinetPanelTest, SourceBoxesOnlyOnALinkThatCarriesAPreviewElseTheUnitAlone)
{
    // Both kinds of link run in one test, so each pass has to take down its panel, session and
    // unit before the next one plugs in the same unit again.
    for (const bool preview : {true, false})
    {
        SCOPED_TRACE(preview);
        connect(preview);
        // Sources a user left: computer and store, not the unit.
        const int before[] = {0, 1, 1};
        // The values are written before the panel is built, so what is read later shows what
        // construction did to them. Each of 0, 1, 1 differs from the unit-only 1, 0, 0, so without
        // a preview the panel has to change all three.
        for (size_t i = 0; i < 3; ++i)
            sessionParam(PresetAndCabinetPanel::sourcePaths[i]).setValue(before[i]);

        auto top = panel();
        const int unitOnly[] = {1, 0, 0};
        const struct
        {
            juce::Point<int> centre;
            const char* label;
            const char* tooltip;
        } boxes[] = {{{409, 107}, "CALVORA", "List the cabinets stored on the unit"},
                     {{409, 132}, "COMPUTER", "List the cabinets on this computer"},
                     {{409, 157}, "ONLINE", "List the cabinets of the online store"}};
        for (int i = 0; i < 3; ++i)
        {
            auto& source = sessionParam(PresetAndCabinetPanel::sourcePaths[(size_t) i]);
            auto* box = top->getSourceBox(i);
            auto* label = top->getSourceLabel(i);
            // Without a preview the panel has no boxes to click, so it must settle the sources
            // itself: the unit on, the computer and the store off.
            if (!preview)
            {
                EXPECT_EQ(box, nullptr);
                EXPECT_EQ(label, nullptr);
                EXPECT_EQ(source.getValue(), unitOnly[i]) << i;
                continue;
            }
            ASSERT_NE(box, nullptr);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(source.getValue(), before[i]) << "the user's choice stays";
            EXPECT_EQ(box->getBounds().getCentre(), boxes[i].centre);
            EXPECT_GT(box->getWidth(), 0);
            // The label starts 11 to the right of the box's centre and is centred on it
            // vertically. For the first box that is (420, 90, 90, 35), whose middle is 90 + 17 =
            // 107, the box's own y.
            EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(boxes[i].centre.x + 11, boxes[i].centre.y - 17, 90, 35));
            EXPECT_EQ(label->getText(), boxes[i].label);
            EXPECT_EQ(label->getTooltip(), boxes[i].tooltip);
            EXPECT_EQ(label->getJustificationType(), juce::Justification::centredLeft);
            // A click on the label turns the source over, twice back.
            for (const int expected : {1 - before[i], before[i]})
            {
                // The handler is called directly, with no event loop in between, so the source
                // must turn over synchronously. The first source goes 0, 1, 0 and the other two 1,
                // 0, 1, so each ends on the user's value.
                label->mouseUp(guitest::mouseEvent(*label, {5.0f, 5.0f}, {5.0f, 5.0f}, false));
                EXPECT_EQ(source.getValue(), expected);
            }
        }
        if (preview)
        {
            // The arcade case: the same panel on top, without the switch.
            remote::ArcadeMainFlightCase arcade(*session);
            // Casting to a reference throws std::bad_cast if the top panel is of another class,
            // which ends the test here instead of going on with a wrong pointer.
            auto& arcadeTop = dynamic_cast<PresetAndCabinetPanel&>(*arcade.getTopPanel());
            EXPECT_EQ(arcadeTop.getOnOffSwitch(), nullptr);
            EXPECT_NE(arcadeTop.getSourceBox(2), nullptr);
            guitest::writeSnapshot(arcade, "arcade-flight-case");
        }
        // The order matters: the panel was built on the session, and the session talks to the
        // unit, so they go in that order before the bus is cleared.
        top.reset();
        session.reset();
        sim::UnitBus::instance().clear();
    }
}

TEST_F(CabinetPanelTest, TheStatusLineTellsFilteringOrTheCountLeft)
{
    // State 0 hides the count, so 7 still reads "Filtering...". States 1 and 2 both show it. The
    // plural starts at two, so zero reads "0 cabinet".
    const struct
    {
        int state, count;
        const char* text;
    } cases[] = {{0, 0, "Filtering..."}, {0, 7, "Filtering..."},   {1, 0, "0 cabinet"}, {1, 1, "1 cabinet"},
                 {1, 2, "2 cabinets"},   {1, 140, "140 cabinets"}, {2, 3, "3 cabinets"}};
    for (const auto& c : cases)
        EXPECT_EQ(PresetAndCabinetPanel::filterStatusText(c.state, c.count), c.text) << c.state << " " << c.count;
}

TEST_F(CabinetPanelTest, WithoutItsOnOffParameterThePanelLeavesTheScreenOutAndSaysSo)
{
    connect(true);
    // The capture starts before the constructor because the message is written during
    // construction. The text is copied right after it, so lines logged by the later steps cannot
    // change the count.
    testsupport::LogCapture log;
    PresetAndCabinetPanel top(*session, session->getRoot(), nullptr, true, "ui/default/vaz-preset-panel");
    const auto text = log.text();
    EXPECT_EQ(top.getCabinetScreen(), nullptr);
    EXPECT_EQ(top.getOnOffSwitch(), nullptr);
    EXPECT_NE(top.getSelectButton(), nullptr);
    EXPECT_EQ(guitest::countLines(text, "no on/off parameter"), 1) << text;
    bool shown = false;
    // The replacement captures a local by reference, so the previous shower has to be put back
    // before this test returns.
    const auto previous = ecosystemgui::CabinetSelectionDialog::setShower(
        [&](const juce::PopupMenu&, juce::Rectangle<int>, const juce::String&)
        {
            shown = true;
            return 0;
        });
    // With no cabinet screen to open from, the call must return without reaching the shower.
    top.openCabinetChoice();
    ecosystemgui::CabinetSelectionDialog::setShower(previous);
    EXPECT_FALSE(shown);
}

TEST_F(CabinetPanelTest, FlightCasesOnAModelWithoutTheirSetsLeaveThosePanelsOutAndSaySo)
{
    connect(true, true);
    // Bare means a root that exists but holds no sets. The flight cases therefore get a valid root
    // and fail only on the lookups below it.
    ASSERT_NE(session->getRoot(), nullptr);
    EXPECT_TRUE(session->getRoot()->getParameterSets().empty());
    testsupport::LogCapture log;
    remote::ArcadeMainFlightCase arcade(*session);
    remote::SimulationMainFlightCase simulation(*session);
    remote::UserIRMainFlightCase userIR(*session);
    const auto text = log.text();
    for (remote::FlightCase* flightCase : std::initializer_list<remote::FlightCase*>{&arcade, &simulation, &userIR})
    {
        // Missing sets cost a case its panels, not its size or its top panel.
        EXPECT_EQ(flightCase->getBounds(), juce::Rectangle<int>(0, 0, 818, 1466));
        ASSERT_NE(flightCase->getTopPanel(), nullptr);
        EXPECT_EQ(flightCase->getTopPanel()->getPosition(), juce::Point<int>(59, 58));
    }
    // These accessors answer null for what was left out, so callers have to check them.
    EXPECT_EQ(simulation.getStrip(0), nullptr);
    EXPECT_EQ(simulation.getSecondStripCover(), nullptr);
    // One line per panel left out: the arcade's four stacked panels and its input monitor; each
    // other case's three effect panels, input, two strips, preset level and master volume.
    EXPECT_EQ(guitest::countLines(text, "no parameter set \"arcade\""), 4) << text;
    // The closing quote is part of the searched text. It keeps "user-ir" from also matching
    // "user-ir/reverb", just as the "arcade" count above leaves out "arcade/monitors/input".
    for (const auto* path : {"arcade/monitors/input", "simulation/power-amp", "simulation/miking/mic-2",
                             "user-ir/reverb", "user-ir/user-ir/user-ir-1", "user-ir/monitors/output", "user-ir"})
        EXPECT_EQ(guitest::countLines(text, "no parameter set \"" + juce::String(path) + "\""), 1) << path;
    // The arcade gives 4 + 1 = 5 lines and each of the other cases 3 + 1 + 2 + 1 + 1 = 8, which
    // makes 21.
    EXPECT_EQ(guitest::countLines(text, ": its panel is left out"), 5 + 8 + 8) << text;
    // Two lines for three cases: the simulation and user-IR cases are the ones whose second strip
    // cover follows this parameter.
    EXPECT_EQ(guitest::countLines(text, "no integer parameter \"speaker_mode\""), 2) << text;
}
