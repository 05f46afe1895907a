#include "gui/WindowCentring.h"

namespace gui
{
void centreWindowAround(const juce::Component* component, juce::Component& window)
{
    juce::Rectangle<int> reference;
    if (component != nullptr)
        reference = component->getScreenBounds();
    else
    {
        // The window itself may already be one of JUCE's top-level windows: centring on
        // itself would leave it wherever it happens to be.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows() && reference.isEmpty(); ++i)
            if (auto* other = juce::TopLevelWindow::getTopLevelWindow(i); other != &window)
                reference = other->getScreenBounds();
        if (reference.isEmpty())
            if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
                reference = display->userArea;
    }
    const auto centre = reference.getCentre();
    if (auto* parent = window.getParentComponent())
        window.setCentrePosition(parent->getLocalPoint(nullptr, centre));
    else
        window.setCentrePosition(centre);
}
} // namespace gui
