#pragma once

#include "gui/ParameterSetComponent.h"

#include <map>
#include <memory>
#include <vector>

namespace vq
{
// The options of the impulse responses the user-IR manager sends: their length ("definition",
// one button per code the page offers: 0 to 3 for 20, 40, 100 and 200 ms) and how they are
// aligned in time ("latency": 0 minimum latency, 1 minimum phase, 2 the original). The buttons
// set the parameters when clicked and follow them, without sending anything back, when they
// change elsewhere. On the "options/ir-manager" set; a missing parameter leaves its buttons out
// (logged).
class UserIROptionComponent : public gui::ParameterSetComponent
{
public:
    static constexpr const char* textScope = "Windows/CalvoraWindow/UserIRManager/Options";
    static constexpr int definitionGroup = 4097;
    static constexpr int latencyGroup = 4098;
    enum Latency
    {
        minLatency = 0,
        minPhase = 1,
        original = 2
    };

    UserIROptionComponent(model::ParameterSet* options, std::vector<int> definitionChoices);
    ~UserIROptionComponent() override;

    // The button of a definition code; null for a code the page did not offer.
    juce::ToggleButton* getDefinitionButton(int definition) const;
    // The definition buttons in the order of the choices.
    std::vector<juce::ToggleButton*> getDefinitionButtons() const;
    juce::ToggleButton& getLatencyButton(Latency latency);
    juce::Label& getTitle() { return title; }
    juce::Label& getDefinitionLabel() { return definitionLabel; }
    juce::Label& getOffsetTitle() { return offsetTitle; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void showDefinition();
    void showLatency();
    void latencyClicked();

    model::ParameterSet* options;
    juce::Label title, definitionLabel, offsetTitle;
    juce::ToggleButton minPhaseButton, minLatencyButton, originalButton;
    model::NumericalParameter<int>* definition = nullptr;
    model::NumericalParameter<int>* latency = nullptr;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> definitionObserver, latencyObserver;
    std::vector<int> choices;
    std::map<int, std::unique_ptr<juce::ToggleButton>> definitionButtons;
};
} // namespace vq
