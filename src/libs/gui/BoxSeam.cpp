/*
 * Creates alert boxes and passes modal boxes to one installed answerer. The pointer behind
 * installed is the only shared state; announce tests it when a box appears and again when the
 * queued message runs.
 */
#include "gui/BoxSeam.h"

#include "gui/Theme.h"

namespace gui
{
namespace boxseam
{
namespace
{
BoxAnswerer*& installed()
{
    static BoxAnswerer* answerer = nullptr;
    return answerer;
}

juce::AlertWindow* createBox(int icon, const juce::String& title, const juce::String& message,
                             const juce::StringArray& buttons, juce::Component* associatedComponent)
{
    jassert(buttons.size() >= 1 && buttons.size() <= 3);
    // StringArray gives an empty string for an index past its end, so missing second and third
    // buttons need no special case.
    return Theme::getInstance().getLookAndFeel().createAlertWindow(
        title, message, buttons[0], buttons[1], buttons[2], static_cast<juce::MessageBoxIconType>(icon),
        juce::jlimit(1, 3, buttons.size()), associatedComponent);
}
} // namespace

BoxAnswerer* setAnswerer(BoxAnswerer* answerer)
{
    auto* previous = installed();
    installed() = answerer;
    return previous;
}

BoxAnswerer* getAnswerer()
{
    return installed();
}

void announce(ModalBox& box)
{
    auto& component = box.getBoxComponent();
    // With false, a modal box counts even when another modal component lies above it.
    if (installed() == nullptr || !component.isCurrentlyModal(false))
        return;
    // Only the component is tracked; the captured box reference is used on the assumption that the
    // box lives as long as its component.
    juce::Component::SafePointer<juce::Component> safe(&component);
    juce::MessageManager::callAsync(
        [safe, &box]
        {
            // The box may have closed or the answerer gone in between.
            if (safe != nullptr && installed() != nullptr)
                installed()->boxShown(box);
        });
}

void showAsync(int icon, const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
               juce::Component* associatedComponent, std::function<void(int)> onResult)
{
    auto* box = createBox(icon, title, message, buttons, associatedComponent);
    // The last argument makes JUCE delete the box when it is dismissed, so nothing here keeps the
    // pointer.
    box->enterModalState(true, onResult ? juce::ModalCallbackFunction::create(std::move(onResult)) : nullptr, true);
}

int show(int icon, const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
         juce::Component* associatedComponent)
{
    // A modal loop does not delete its component, so this function owns the box.
    std::unique_ptr<juce::AlertWindow> box(createBox(icon, title, message, buttons, associatedComponent));
    return box->runModalLoop();
}
} // namespace boxseam
} // namespace gui
