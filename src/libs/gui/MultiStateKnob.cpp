/*
 * Steps an integer state through a list of pictures by click or wheel. Both handlers compute an
 * index and leave the change to setState, which swaps the picture, stores the state, then runs
 * valueChanged, onValueChanged and the observers in that order. The hover handlers swap only the
 * image.
 */
#include "gui/MultiStateKnob.h"

namespace gui
{
MultiStateKnob::MultiStateKnob(const juce::String& imageFolder, const juce::StringArray& states,
                               const juce::StringArray& hovers)
    : BackgroundImage(juce::String()), folder(imageFolder), stateImages(states), hoverImages(hovers)
{
    // The state is still -1, so 0 counts as a change and its picture sizes the component. A
    // derived valueChanged is not reached from this constructor.
    setState(0, true);
}

MultiStateKnob::~MultiStateKnob() = default;

void MultiStateKnob::setState(int index, bool notifyOwner)
{
    if (index == state)
        return;
    const bool first = state == -1;
    // A value outside the pictures (from a parameter that another writer set) shows none.
    if (isValidState(index))
        setImage(pathOf(stateImages[index]), first);
    else
        setImage(juce::Image(), false);
    state = index;
    valueChanged();
    if (!notifyOwner)
        return;
    if (onValueChanged)
        onValueChanged(*this);
    common::Subject<IntValueModifiedEvent>::notify(IntValueModifiedEvent{this});
}

void MultiStateKnob::mouseEnter(const juce::MouseEvent&)
{
    if (!hoverImages.isEmpty() && isValidState(state) && state < hoverImages.size())
        setImage(pathOf(hoverImages[state]), false);
}

void MultiStateKnob::mouseExit(const juce::MouseEvent&)
{
    if (!hoverImages.isEmpty() && isValidState(state))
        setImage(pathOf(stateImages[state]), false);
}

void MultiStateKnob::mouseUp(const juce::MouseEvent& event)
{
    if (event.mouseWasDraggedSinceMouseDown() || stateImages.isEmpty())
        return;
    setState(isValidState(state) ? (state + 1) % stateImages.size() : 0, true);
}

void MultiStateKnob::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (stateImages.isEmpty())
        return;
    int next = wheel.deltaY < 0 ? state - 1 : state + 1;
    if (!isValidState(state))
        next = wheel.deltaY < 0 ? stateImages.size() - 1 : 0;
    // With three states, down from 0 gives -1 and wraps to 2; up from 2 gives 3, and 3 % 3 is 0.
    if (next < 0)
        next = stateImages.size() - 1;
    setState(next % stateImages.size(), true);
}
} // namespace gui
