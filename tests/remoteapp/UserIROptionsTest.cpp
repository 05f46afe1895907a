// The impulse-response options of the user-IR manager: the buttons of the lengths the page
// offers and of the three alignments, what a click sets, and the buttons following the unit
// model's "options/ir-manager" values without sending anything back.
#include "ModePageFixture.h"
#include "UserIROptionComponent.h"

namespace
{
using modepagetest::ModePageFixture;
using vq::UserIROptionComponent;

// Gives each test a plugged-in unit, the unit's option set and a desktop window to hold a panel.
// Panels are locals of the test bodies, so they are destroyed before the window and the session
// they use.
class UserIROptions : public ModePageFixture
{
protected:
    // The base set-up has to come first, since the session is used right after it. A fatal failure
    // here keeps the test body from running, so the bodies can use options without a null check.
    void SetUp() override
    {
        ModePageFixture::SetUp();
        plug(7);
        options = session->getRoot()->getParameterSet("options/ir-manager");
        ASSERT_NE(options, nullptr);
        window.setBounds(30, 30, 400, 160);
        // Gives the window a native peer; without one, its children would not count as showing
        // even when visible.
        window.addToDesktop(0);
        window.setVisible(true);
    }

    // A click as the button takes it from the mouse, delivered through the message loop.
    static void click(juce::Button& button)
    {
        // triggerClick() only posts a message, so the click happens later, while pumpUntil() runs
        // the loop. The temporary handler runs the button's own one first and then sets the flag,
        // so the caller sees the finished effect.
        bool clicked = false;
        auto handler = button.onClick;
        button.onClick = [&]
        {
            // Calling an empty std::function throws, and a button need not have a handler.
            if (handler)
                handler();
            clicked = true;
        };
        button.triggerClick();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return clicked; }));
        // The temporary handler refers to this call's locals; a later click through it would read
        // variables that have ended.
        button.onClick = handler;
    }

    // Borrowed from the session's root set; nothing here deletes it.
    model::ParameterSet* options = nullptr;
    juce::Component window;
};

// Joins the captions in order, so one comparison checks number, order and wording.
juce::StringArray texts(const std::vector<juce::ToggleButton*>& buttons)
{
    juce::StringArray result;
    for (auto* b : buttons)
        result.add(b->getButtonText());
    return result;
}
} // namespace

TEST_F(UserIROptions, OffersTheLengthsItIsGivenAndTheThreeAlignmentsInTheirGroups)
{
    // The numbers are values of the definition parameter, not positions: 1 is 40 ms, 2 is 100 ms,
    // 3 is 200 ms.
    UserIROptionComponent panel(options, {1, 2, 3});
    EXPECT_EQ(texts(panel.getDefinitionButtons()), juce::StringArray({"40 ms", "100 ms", "200 ms"}));
    // The lookup goes by value, so 0, which was not offered, gives null rather than the first
    // button.
    EXPECT_EQ(panel.getDefinitionButton(0), nullptr);
    for (auto* b : panel.getDefinitionButtons())
        EXPECT_EQ(b->getRadioGroupId(), UserIROptionComponent::definitionGroup);
    EXPECT_EQ(panel.getLatencyButton(UserIROptionComponent::minPhase).getButtonText(), "Minimum phase");
    EXPECT_EQ(panel.getLatencyButton(UserIROptionComponent::minLatency).getButtonText(), "Minimum latency");
    EXPECT_EQ(panel.getLatencyButton(UserIROptionComponent::original).getButtonText(), "Original");
    EXPECT_EQ(panel.getLatencyButton(UserIROptionComponent::original).getRadioGroupId(),
              UserIROptionComponent::latencyGroup);
    EXPECT_EQ(panel.getTitle().getText(), "IR options");
    EXPECT_EQ(panel.getOffsetTitle().getTooltip().isNotEmpty(), true);
    EXPECT_EQ(panel.getDefinitionButton(3)->getTooltip(), "Longest response: eleven units of bank memory");

    // The template's values from the start: length 1 (40 ms), alignment 0 (minimum latency).
    EXPECT_TRUE(panel.getDefinitionButton(1)->getToggleState());
    EXPECT_TRUE(panel.getLatencyButton(UserIROptionComponent::minLatency).getToggleState());
    EXPECT_FALSE(panel.getLatencyButton(UserIROptionComponent::minPhase).getToggleState());

    // The layout: labels and the two columns of buttons 20 pixels apart.
    panel.setSize(400, 160);
    EXPECT_EQ(panel.getTitle().getBounds(), juce::Rectangle<int>(0, 0, 120, 20));
    EXPECT_EQ(panel.getDefinitionLabel().getBounds(), juce::Rectangle<int>(20, 20, 200, 20));
    EXPECT_EQ(panel.getDefinitionButton(1)->getBounds(), juce::Rectangle<int>(50, 40, 200, 20));
    // The third of three rows, each 20 high from y = 40: 40 + 2 * 20 = 80.
    EXPECT_EQ(panel.getDefinitionButton(3)->getBounds(), juce::Rectangle<int>(50, 80, 200, 20));
    EXPECT_EQ(panel.getOffsetTitle().getBounds(), juce::Rectangle<int>(200, 20, 120, 20));
    EXPECT_EQ(panel.getLatencyButton(UserIROptionComponent::minPhase).getBounds(),
              juce::Rectangle<int>(230, 40, 120, 20));
    EXPECT_EQ(panel.getLatencyButton(UserIROptionComponent::original).getBounds(),
              juce::Rectangle<int>(230, 80, 120, 20));
    // A panel too low for every row: the rows shrink to what is left.
    panel.setSize(260, 70);
    EXPECT_EQ(panel.getDefinitionButton(1)->getHeight(), 20);
    // Row two starts at 60 and the panel ends at 70, which leaves 10. Row three would start at 80,
    // below the edge, and gets no height.
    EXPECT_EQ(panel.getDefinitionButton(2)->getHeight(), 10);
    EXPECT_EQ(panel.getDefinitionButton(3)->getHeight(), 0);
    // The second column starts at x = 200, so a width of 260 leaves 60 of the usual 120.
    EXPECT_EQ(panel.getOffsetTitle().getWidth(), 60);
}

TEST_F(UserIROptions, ClicksSetTheParameters)
{
    UserIROptionComponent panel(options, {1, 2, 3});
    panel.setBounds(0, 0, 400, 160);
    window.addAndMakeVisible(panel);
    auto& definition = param("options/ir-manager/definition");
    auto& latency = param("options/ir-manager/latency");

    click(*panel.getDefinitionButton(3));
    EXPECT_EQ(definition.getValue(), 3);
    // Button 1 was on from the template; its radio group turns it off when button 3 goes on.
    EXPECT_FALSE(panel.getDefinitionButton(1)->getToggleState());

    // The stored values do not follow the order on screen: minimum phase is the top button but
    // stores 1. Starting from 0, the clicks give 2, 1, 0, 2, so each one has to change the value,
    // and the last leaves Original on for the check below.
    const struct
    {
        UserIROptionComponent::Latency button;
        int value;
    } clicks[] = {{UserIROptionComponent::original, 2},
                  {UserIROptionComponent::minPhase, 1},
                  {UserIROptionComponent::minLatency, 0},
                  {UserIROptionComponent::original, 2}};
    for (const auto& c : clicks)
    {
        click(panel.getLatencyButton(c.button));
        EXPECT_EQ(latency.getValue(), c.value);
        EXPECT_TRUE(panel.getLatencyButton(c.button).getToggleState());
    }
    // Clicking the button already on keeps it on and the value.
    guitest::ChangeCounter changes(latency);
    // A radio button that is on still runs its click handler, so click() returns here too. The
    // counter was attached after the value became 2 and sees only this click.
    click(panel.getLatencyButton(UserIROptionComponent::original));
    EXPECT_TRUE(panel.getLatencyButton(UserIROptionComponent::original).getToggleState());
    EXPECT_EQ(latency.getValue(), 2);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(UserIROptions, ButtonsFollowValuesSetElsewhereWithoutSendingThemBack)
{
    UserIROptionComponent panel(options, {1, 2, 3});
    auto& definition = param("options/ir-manager/definition");
    auto& latency = param("options/ir-manager/latency");
    // The counters listen to the parameters themselves, so they would also record a change made by
    // the buttons.
    guitest::ChangeCounter definitionChanges(definition), latencyChanges(latency);

    definition.setValue(2);
    const auto buttons = panel.getDefinitionButtons();
    // Positions now, not values: value 2 is the second offered length, index 1.
    EXPECT_FALSE(buttons[0]->getToggleState());
    EXPECT_TRUE(buttons[1]->getToggleState());
    EXPECT_FALSE(buttons[2]->getToggleState());
    latency.setValue(1);
    EXPECT_TRUE(panel.getLatencyButton(UserIROptionComponent::minPhase).getToggleState());
    EXPECT_FALSE(panel.getLatencyButton(UserIROptionComponent::minLatency).getToggleState());
    // Only the test's own setValue() is listed; a further change from a button would add an entry.
    EXPECT_EQ(definitionChanges.values, juce::StringArray({"2"}));
    EXPECT_EQ(latencyChanges.values, juce::StringArray({"1"}));

    // A length the page does not offer, an alignment outside the three: no button on.
    definition.setValue(0);
    for (auto* b : panel.getDefinitionButtons())
        EXPECT_FALSE(b->getToggleState());
    latency.setValue(7);
    for (auto which :
         {UserIROptionComponent::minPhase, UserIROptionComponent::minLatency, UserIROptionComponent::original})
        EXPECT_FALSE(panel.getLatencyButton(which).getToggleState());
}

TEST_F(UserIROptions, AMissingParameterLeavesItsButtonsOut)
{
    // Declared before the panel, so it outlives the panel that points to it.
    model::ParameterSet onlyLatency("ir-manager", "ir-manager-options");
    onlyLatency.addParameter(std::make_unique<model::NumericalParameter<int>>("latency", "pod_int", ""));
    // The capture has to exist before the panel, whose constructor writes the message.
    testsupport::LogCapture log;
    UserIROptionComponent panel(&onlyLatency, {0, 1, 2, 3});
    EXPECT_TRUE(log.text().contains("\"definition\"")) << log.text();
    EXPECT_TRUE(panel.getDefinitionButtons().empty());
    // This panel is in no window, so isShowing() is false and the button's own visible flag
    // decides.
    EXPECT_TRUE(panel.getLatencyButton(UserIROptionComponent::original).isShowing() ||
                panel.getLatencyButton(UserIROptionComponent::original).isVisible());

    testsupport::LogCapture none;
    // With no set at all, both parameters are missing. The alignment buttons still exist, as
    // getLatencyButton() returns a reference, but they stay invisible.
    UserIROptionComponent empty(nullptr, {1});
    EXPECT_TRUE(none.text().contains("\"latency\"")) << none.text();
    EXPECT_FALSE(empty.getLatencyButton(UserIROptionComponent::original).isVisible());
}
