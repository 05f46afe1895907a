/*
 * Keeps two groups of radio buttons and two integer parameters in step, in both directions. A
 * click writes the chosen value to the group's parameter; the parameter's change event then runs
 * showDefinition or showLatency, which set the buttons without notification, so showing a value
 * never writes it back. The constructor looks up each parameter, builds its buttons, attaches its
 * observer and shows the current value once. A group whose parameter is not found goes through
 * none of these steps, and its pointer stays null.
 */
#include "UserIROptionComponent.h"

#include "common/Logger.h"
#include "common/UserMessageScope.h"

namespace vq
{
namespace
{
constexpr int rowHeight = 20;
constexpr int columnWidth = 200;

// The set is tested before the lookup, so a panel without a set ends in the same null result and
// log entry as a set without the parameter. Callers must test the result.
model::NumericalParameter<int>* optionParameter(const gui::ParameterSetComponent& panel, const char* name)
{
    auto* found = panel.getParameterSet() != nullptr ? panel.getIntParameter(name) : nullptr;
    if (found == nullptr)
        VQ_LOG_ERROR(juce::String("The impulse-response options have no parameter \"") + name +
                     "\": its buttons are left out");
    return found;
}

void setUpToggle(juce::ToggleButton& button, int group, const juce::String& text, const juce::String& tooltip)
{
    button.setButtonText(text);
    button.setTooltip(tooltip);
    // A radio group works among the children of one parent. All the buttons here are children of
    // the same panel, so the two groups need different ids, or choosing a length would switch off
    // the chosen latency.
    button.setRadioGroupId(group, juce::dontSendNotification);
    button.setClickingTogglesState(true);
    button.setColour(juce::ToggleButton::textColourId, juce::Colours::white);
    button.setColour(juce::ToggleButton::tickColourId, juce::Colours::white);
}
} // namespace

UserIROptionComponent::UserIROptionComponent(model::ParameterSet* set, std::vector<int> definitionChoices)
    : gui::ParameterSetComponent(set, {}), options(set), choices(std::move(definitionChoices))
{
    const common::UserMessageScope texts(textScope);
    for (auto [label, key] : {std::pair<juce::Label*, const char*>{&title, "Title"},
                              {&definitionLabel, "Definition"},
                              {&offsetTitle, "Offset/Title"}})
    {
        label->setText(texts.getString(key), juce::dontSendNotification);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        label->setBorderSize({});
        addAndMakeVisible(*label);
    }
    // The title sits in the panel's top-left corner: its text keeps clear of the frame.
    title.setBorderSize({2, 8, 0, 0});
    offsetTitle.setTooltip(texts.getString("Offset/Tooltip"));

    definition = optionParameter(*this, "definition");
    latency = optionParameter(*this, "latency");

    if (definition != nullptr)
    {
        // Reads the member and not the constructor's argument, which has been moved from by now.
        for (int code : choices)
        {
            // A repeated code gets one button: {1, 1, 2} makes buttons for 1 and 2. A second one
            // would replace the first in the map and destroy it.
            if (definitionButtons.count(code) != 0)
                continue;
            auto button = std::make_unique<juce::ToggleButton>();
            const auto entry = "definition_id_" + juce::String(code);
            setUpToggle(*button, definitionGroup, texts.getString(entry + "/Label"),
                        texts.getString(entry + "/Tooltip"));
            // The plain pointer stays valid after the unique_ptr moves into the map, because the
            // button itself does not move. The lambda that holds it belongs to that same button,
            // so it cannot outlive it.
            auto* raw = button.get();
            button->onClick = [this, raw, code]
            {
                // The radio group can also trigger onClick on the button it switches off; only the
                // button that is now on may write its code.
                if (raw->getToggleState() && definition != nullptr)
                    definition->setValue(code);
            };
            addAndMakeVisible(*button);
            definitionButtons[code] = std::move(button);
        }
        definitionObserver = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *definition, [this](const model::ParameterValueChangedEvent&) { showDefinition(); });
        // The observer reports later changes only, so the value the parameter already has is shown
        // here.
        showDefinition();
    }

    if (latency != nullptr)
    {
        setUpToggle(minPhaseButton, latencyGroup, texts.getString("MinPhase/Label"),
                    texts.getString("MinPhase/Tooltip"));
        setUpToggle(minLatencyButton, latencyGroup, texts.getString("MinLatency/Label"),
                    texts.getString("MinLatency/Tooltip"));
        setUpToggle(originalButton, latencyGroup, texts.getString("Original/Label"),
                    texts.getString("Original/Tooltip"));
        for (auto* button : {&minPhaseButton, &minLatencyButton, &originalButton})
        {
            // All three share one handler, which finds the choice from the buttons' states and not
            // from which of them was clicked.
            button->onClick = [this] { latencyClicked(); };
            addAndMakeVisible(*button);
        }
        latencyObserver = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *latency, [this](const model::ParameterValueChangedEvent&) { showLatency(); });
        showLatency();
    }
}

// The observers go first. The map of definition buttons is declared after them and would otherwise
// be destroyed before them, so a change event in between would reach buttons that no longer exist.
UserIROptionComponent::~UserIROptionComponent()
{
    definitionObserver.reset();
    latencyObserver.reset();
}

juce::ToggleButton* UserIROptionComponent::getDefinitionButton(int code) const
{
    const auto it = definitionButtons.find(code);
    return it != definitionButtons.end() ? it->second.get() : nullptr;
}

// Walks the choices because the map is sorted by code and has lost their order. Repeats are
// dropped: {2, 1, 2} gives the buttons of 2 and 1. Without the definition parameter the result is
// empty.
std::vector<juce::ToggleButton*> UserIROptionComponent::getDefinitionButtons() const
{
    std::vector<juce::ToggleButton*> buttons;
    for (int code : choices)
        if (auto* button = getDefinitionButton(code);
            button != nullptr && std::find(buttons.begin(), buttons.end(), button) == buttons.end())
            buttons.push_back(button);
    return buttons;
}

juce::ToggleButton& UserIROptionComponent::getLatencyButton(Latency which)
{
    switch (which)
    {
        case minLatency:
            return minLatencyButton;
        case minPhase:
            return minPhaseButton;
        default:
            return originalButton;
    }
}

// Needs a non-null definition, which holds because it is called only after the parameter was
// found. A value with no button, such as 3 when {0, 1} was offered, leaves all buttons off; that
// is why the others are cleared here and not left to the radio group, which acts only when a
// button goes on.
void UserIROptionComponent::showDefinition()
{
    auto* on = getDefinitionButton(definition->getValue());
    for (auto& [code, button] : definitionButtons)
        if (button.get() != on)
            button->setToggleState(false, juce::dontSendNotification);
    if (on != nullptr)
        on->setToggleState(true, juce::dontSendNotification);
}

// Needs a non-null latency, as showDefinition does for its parameter. A value outside 0 to 2
// selects no button and clears all three.
void UserIROptionComponent::showLatency()
{
    const int value = latency->getValue();
    juce::ToggleButton* on = value == minLatency ? &minLatencyButton
                             : value == minPhase ? &minPhaseButton
                             : value == original ? &originalButton
                                                 : nullptr;
    for (auto* button : {&minPhaseButton, &minLatencyButton, &originalButton})
        if (button != on)
            button->setToggleState(false, juce::dontSendNotification);
    if (on != nullptr)
        on->setToggleState(true, juce::dontSendNotification);
}

void UserIROptionComponent::latencyClicked()
{
    if (latency == nullptr)
        return;
    // A call that finds no button on, as can happen while the radio group is switching, writes
    // nothing and leaves the parameter as it was.
    if (minLatencyButton.getToggleState())
        latency->setValue(minLatency);
    else if (minPhaseButton.getToggleState())
        latency->setValue(minPhase);
    else if (originalButton.getToggleState())
        latency->setValue(original);
}

void UserIROptionComponent::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    // The 2-pixel line is centred on its path, so moving the path 1 pixel inwards keeps the whole
    // line inside the bounds.
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 5.0f, 2.0f);
}

void UserIROptionComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int column = juce::jmin(w, columnWidth);
    // Each row is up to 20 pixels high and gets what is left of the height.
    auto row = [h](int y) { return juce::jlimit(0, rowHeight, h - y); };

    title.setBounds(0, 0, juce::jmin(w, 120), juce::jmin(h, rowHeight));
    definitionLabel.setBounds(20, rowHeight, column, row(rowHeight));
    // Buttons start under the title and label rows. In a panel 70 pixels high the first at y 40
    // gets 20 pixels, the second at 60 gets 10, and one at 80 gets 0 and disappears instead of
    // having a negative height.
    int y = 2 * rowHeight;
    for (auto* button : getDefinitionButtons())
    {
        button->setBounds(50, y, column, row(y));
        y += rowHeight;
    }

    // The right column gets what the left one leaves, up to 120 pixels: 350 wide gives 200 and
    // 120, while 200 or less gives the right column no width.
    const int offsetWidth = juce::jmin(w - column, 120);
    offsetTitle.setBounds(column, rowHeight, offsetWidth, row(rowHeight));
    y = 2 * rowHeight;
    for (auto* button : {&minPhaseButton, &minLatencyButton, &originalButton})
    {
        button->setBounds(column + 30, y, offsetWidth, row(y));
        y += rowHeight;
    }
}
} // namespace vq
