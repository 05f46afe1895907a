#include "KivoSystemTrayIcon.h"

#include "CommandIds.h"
#include "MenuBuilding.h"
#include "TrayWindowSize.h"

#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"

KivoSystemTrayIcon::KivoSystemTrayIcon(juce::ApplicationCommandManager& c) : commands(c)
{
    const auto file = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                          .getParentDirectory()
                          .getChildFile(iconFileName);
    icon = juce::ImageFileFormat::loadFrom(file); // a missing or unreadable file leaves no picture
    if (icon.isValid())
    {
        setSize(icon.getWidth(), icon.getHeight());
        setIconImage(icon, icon);
        // A tray host sizes an icon by the minimum size in the window's size hints when the
        // window is mapped; the framework maps its tray window at once, before it gives that
        // size, and the host docks it one pixel wide. Once the host has taken the window in, it
        // is hidden and shown again with the picture's size asked for, and docks at that size.
        dockingStep = 0;
        trayChecksLeft = maxTrayChecks;
        trayTicker.onTick = [this] { trayTick(); };
        trayTicker.startTimer(trayCheckMs);
    }
}

void KivoSystemTrayIcon::trayTick()
{
    if (dockingStep == 0)
    {
        // Waiting for the host to take the window in (no host: the icon stays as it is).
        if (isEmbeddedInTray(getWindowHandle()))
        {
            dockingStep = 1;
            setVisible(false);
        }
        else if (--trayChecksLeft <= 0)
            trayTicker.stopTimer();
    }
    else if (dockingStep == 1)
    {
        dockingStep = 2;
        askTrayForIconSize(getWindowHandle(), icon.getWidth(), icon.getHeight());
        trayChecksLeft = maxTrayChecks;
        setVisible(true);
    }
    else if (--trayChecksLeft > 0)
        repaint(); // the paint looks at the window's size again
    else
        trayTicker.stopTimer();
}

KivoSystemTrayIcon::~KivoSystemTrayIcon()
{
    stopTimer();
    trayTicker.stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();
}

juce::PopupMenu KivoSystemTrayIcon::createMenu() const
{
    return createMenu(commands, product);
}

juce::PopupMenu KivoSystemTrayIcon::createMenu(juce::ApplicationCommandManager& commands,
                                               const ProductDefinition* product)
{
    using namespace MenuBuilding;
    juce::PopupMenu m;
    if (product != nullptr && product->restoresStateOnConnect())
    {
        addCommand(m, commands, CommandIds::showMixer);
        addSeparator(m);
    }
    addCommand(m, commands, CommandIds::quit);
    addSeparator(m);
    addCommand(m, commands, CommandIds::about);
    addCommand(m, commands, CommandIds::visitKnowledgeBase);
    addCommand(m, commands, CommandIds::checkForUpdates);
    addSeparator(m);
    m.addSubMenu("Set ASIO Buffer Size", bufferSizeMenu(commands, OstridInterface::bufferSize4096));
    m.addSubMenu("Set Sample Rate", sampleRateMenu(commands));
    if (product != nullptr)
    {
        if (product->getNumOpticalInputs() != 0)
        {
            juce::PopupMenu clock;
            for (juce::CommandID id = OstridInterface::clockInternal; id <= OstridInterface::clockOptical2; ++id)
                addCommand(clock, commands, id);
            m.addSubMenu("Set Clock Source", clock);
        }
        if (product->hasMixerModeCommand())
        {
            addSeparator(m);
            addCommand(m, commands, OstridInterface::softwareMixerMode);
        }
    }
    return m;
}

void KivoSystemTrayIcon::paint(juce::Graphics& g)
{
    if (!icon.isValid())
        return;
    // The tray sizes the window to its own icon height without the framework hearing of it: the
    // picture is fitted into the window as the tray made it.
    int width = getWidth(), height = getHeight();
    if (getTrayWindowSize(getWindowHandle(), width, height))
        lookAgainUntilSettled(width, height);
    const auto shown = getLocalBounds().getIntersection({0, 0, width, height});
    g.drawImage(icon, shown.toFloat(), juce::RectanglePlacement::centred);
}

void KivoSystemTrayIcon::lookAgainUntilSettled(int width, int height)
{
    // While the tray is still docking and sizing the window, paint again a little later.
    const juce::Point<int> size(width, height);
    if (size == traySize || dockingStep < 2)
        return;
    traySize = size;
    trayChecksLeft = maxTrayChecks;
    if (!trayTicker.isTimerRunning())
        trayTicker.startTimer(trayCheckMs);
}

void KivoSystemTrayIcon::mouseUp(const juce::MouseEvent&)
{
    pendingAction = showMenuAction;
    startTimer(menuDelayMs);
}

void KivoSystemTrayIcon::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    for (int i = listeners.size(); --i >= 0;)
        if (auto* l = listeners[i])
            l->trayIconOpenMixer();
}

void KivoSystemTrayIcon::timerCallback()
{
    stopTimer();
    if (pendingAction == showMenuAction)
        showMenu();
    pendingAction = 0;
}

void KivoSystemTrayIcon::showMenu()
{
    menu = std::make_unique<juce::PopupMenu>(createMenu());
    juce::WeakReference<KivoSystemTrayIcon> self(this);
    menu->showMenuAsync(juce::PopupMenu::Options(),
                        [self](int)
                        {
                            if (auto* icon = self.get())
                                icon->menu.reset();
                        });
}
