#pragma once

#include "common/Subject.h"
#include "gui/BackgroundImage.h"
#include "gui/IntValueModifier.h"

#include <functional>

namespace gui
{
// A switch of several pictures, one per state: a click moves to the next state (wrapping),
// the wheel moves up or down. Optional hover pictures, one per state, show while the
// pointer is over it. State pictures are folder + "/" + name.
class MultiStateKnob : public BackgroundImage, public IntValueModifier, public common::Subject<IntValueModifiedEvent>
{
public:
    MultiStateKnob(const juce::String& folder, const juce::StringArray& stateImages,
                   const juce::StringArray& hoverImages = {});
    ~MultiStateKnob() override;

    // Shows the state's picture (sizing the component only for the first one) and calls
    // valueChanged; with notify, also onValueChanged and the subject's observers. An index
    // equal to the current state changes nothing; one outside the pictures shows none (a
    // click or the wheel then starts again from the first or the last state).
    void setState(int index, bool notifyOwner);
    int getValue() const override { return state; }
    int getNumStates() const { return stateImages.size(); }

    std::function<void(MultiStateKnob&)> onValueChanged;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

protected:
    // Called on every state change, before the owner hears of it.
    virtual void valueChanged() {}

private:
    juce::String pathOf(const juce::String& name) const { return folder + "/" + name; }
    bool isValidState(int index) const { return index >= 0 && index < stateImages.size(); }

    juce::String folder;
    juce::StringArray stateImages;
    juce::StringArray hoverImages;
    int state = -1;
};
} // namespace gui
