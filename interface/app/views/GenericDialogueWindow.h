#pragma once

#include "views/GenericDialogueComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Every message box of the program: a title, a body, OK and an optional Cancel, in the classic
// (style 0) or modern (style 1) look. Runs modally, returning 1 for OK and 0 for Cancel or a
// closed window, or is shown without blocking and closed by its owner.
class GenericDialogueWindow : public GenericDialogueComponent::Listener
{
public:
    GenericDialogueWindow(const juce::String& title, const juce::String& body, int style, int withPicture);
    ~GenericDialogueWindow() override;

    // Shows the dialogue centred around the component (or the screen) and waits: 1 when
    // closed by OK, 0 by Cancel, the escape key or the window's close button. A style other
    // than 0 and 1 shows nothing and gives 0.
    int runModal(juce::Component* centreAround);

    // Shows the dialogue without blocking; one already shown is first closed with -2.
    void launchAsync(juce::Component* centreAround = nullptr);

    // Ends the dialogue with that result, however it was shown; nothing when not shown.
    void close(int result);

    bool isShowing() const;
    juce::DialogWindow* getDialogWindow() const;
    juce::Component* getContent() const { return content.get(); }

    void genericDialogueCancelled() override;
    void genericDialogueConfirmed(const juce::ModifierKeys& modifiers) override;

    // The keys held at the last OK click; the owner reads them after a modal run.
    juce::ModifierKeys okModifiers;
    // Set before showing: whether the Cancel button shows.
    bool showCancel = false;
    // Told the result of each showing when it ends (modal or not).
    std::function<void(int result)> onClosed;

private:
    juce::DialogWindow* createWindow(juce::Component* centreAround);
    void ended(int result);

    juce::String title, body;
    int style, withPicture;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<juce::DialogWindow> modalWindow;
    juce::Component::SafePointer<juce::DialogWindow> launchedWindow; // deleted by the framework when dismissed

    JUCE_DECLARE_WEAK_REFERENCEABLE(GenericDialogueWindow)
    JUCE_DECLARE_NON_COPYABLE(GenericDialogueWindow)
};
