/*
 * Shows a dialogue panel in a window, either blocking or not, and reports how it ended.
 * createWindow() builds the panel and a window that only borrows it; a click comes back as a
 * listener call, which goes to close() with 1 or 0. That ends the modal state, after which
 * runModal() or the launch callback calls ended(), and so onClosed. A blocking window is held in
 * modalWindow, a launched one in launchedWindow.
 */
#include "views/GenericDialogueWindow.h"

#include "views/EmbeddedData.h"
#include "views/ModernGenericDialogueComponent.h"

GenericDialogueWindow::GenericDialogueWindow(const juce::String& t, const juce::String& b, int s, int picture)
    : title(t), body(b), style(s), withPicture(picture)
{
}

GenericDialogueWindow::~GenericDialogueWindow()
{
    // A dialogue still shown goes with its owner.
    close(0);
    if (launchedWindow != nullptr)
        launchedWindow->setVisible(false);
    if (modalWindow != nullptr)
        modalWindow->clearContentComponent();
}

juce::DialogWindow* GenericDialogueWindow::createWindow(juce::Component* centreAround)
{
    if (style == 0)
    {
        auto panel = std::make_unique<GenericDialogueComponent>(title, body);
        // showCancel is read only while the panel is built, so changing it later does not affect a
        // dialogue already shown.
        panel->getCancelButton().setVisible(showCancel);
        panel->addListener(this);
        content = std::move(panel);
    }
    else if (style == 1)
    {
        auto panel = std::make_unique<ModernGenericDialogueComponent>(title, body);
        panel->getCancelButton().setVisible(showCancel);
        panel->addListener(this);
        if (withPicture == 1)
            if (auto picture = EmbeddedData::loadDrawable("DialogueIcon.svg"))
                panel->setIcon(std::move(picture));
        content = std::move(panel);
    }
    else
    {
        // An unknown style has no panel, and so nothing to show.
        content.reset();
        return nullptr;
    }

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    // The panel stays owned by content, so a window must drop it with clearContentComponent()
    // before the panel is replaced or destroyed.
    options.content.setNonOwned(content.get());
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    // The framework sizes the window for its own title bar before it takes the native one, which
    // leaves a band below the panel: the window is fitted to the panel again.
    const int width = content->getWidth(), height = content->getHeight();
    auto* window = options.create();
    window->setContentComponentSize(width, height);
    if (centreAround != nullptr)
        window->centreAroundComponent(centreAround, window->getWidth(), window->getHeight());
    else
        window->centreWithSize(window->getWidth(), window->getHeight());
    return window;
}

int GenericDialogueWindow::runModal(juce::Component* centreAround)
{
    if (isShowing())
        close(-2);
    modalWindow.reset(createWindow(centreAround));
    if (modalWindow == nullptr)
        return 0;
    const int result = modalWindow->runModalLoop();
    // The window lets go of the panel and is deleted before ended() runs, so onClosed finds
    // isShowing() false and may show the next dialogue.
    modalWindow->clearContentComponent();
    modalWindow.reset();
    ended(result);
    return result;
}

void GenericDialogueWindow::launchAsync(juce::Component* centreAround)
{
    if (isShowing())
        close(-2);
    auto* window = createWindow(centreAround);
    if (window == nullptr)
        return;
    launchedWindow = window;
    // The callback is delivered later by the message loop. The weak reference covers an owner
    // destroyed by then, and the window pointer tells whether launchedWindow is still this window
    // or already a newer one, which must be kept.
    juce::WeakReference<GenericDialogueWindow> self(this);
    juce::Component::SafePointer<juce::DialogWindow> thisWindow(window);
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [self, thisWindow](int result)
                                {
                                    if (auto* dialogue = self.get())
                                    {
                                        if (dialogue->launchedWindow == thisWindow.getComponent())
                                            dialogue->launchedWindow = nullptr;
                                        dialogue->ended(result);
                                    }
                                }),
                            true);
}

void GenericDialogueWindow::close(int result)
{
    if (modalWindow != nullptr && modalWindow->isCurrentlyModal(false))
        modalWindow->exitModalState(result);
    if (launchedWindow != nullptr)
    {
        auto* window = launchedWindow.getComponent();
        // Cleared first, so isShowing() turns false at once although the window itself is deleted
        // later.
        launchedWindow = nullptr;
        if (window->isCurrentlyModal(false))
            window->exitModalState(result);
        // The framework deletes it shortly; its panel may be replaced before then.
        window->setVisible(false);
        window->clearContentComponent();
    }
}

bool GenericDialogueWindow::isShowing() const
{
    // modalWindow stays set until runModal() unwinds, so its modal state is asked as well;
    // launchedWindow is cleared on closing, so its pointer is enough.
    return (modalWindow != nullptr && modalWindow->isCurrentlyModal(false)) || launchedWindow != nullptr;
}

juce::DialogWindow* GenericDialogueWindow::getDialogWindow() const
{
    return modalWindow != nullptr ? modalWindow.get() : launchedWindow.getComponent();
}

void GenericDialogueWindow::ended(int result)
{
    if (onClosed)
        onClosed(result);
}

void GenericDialogueWindow::genericDialogueCancelled()
{
    close(0);
}

void GenericDialogueWindow::genericDialogueConfirmed(const juce::ModifierKeys& modifiers)
{
    // Stored before closing, so the keys are in place when the result 1 reaches the owner. A
    // cancel leaves the previous value.
    okModifiers = modifiers;
    close(1);
}
