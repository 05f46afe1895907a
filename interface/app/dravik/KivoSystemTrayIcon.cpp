#include "KivoSystemTrayIcon.h"

#include "CommandIds.h"
#include "MenuBuilding.h"

#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"

KivoSystemTrayIcon::KivoSystemTrayIcon(juce::ApplicationCommandManager& c) : commands(c)
{
    const auto file = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                          .getParentDirectory()
                          .getChildFile(iconFileName);
    icon = juce::ImageFileFormat::loadFrom(file); // a missing or unreadable file leaves no picture
    if (icon.isValid())
        setIconImage(icon, icon);
}

KivoSystemTrayIcon::~KivoSystemTrayIcon()
{
    stopTimer();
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
