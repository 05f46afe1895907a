/*
 * Builds the menu parts shared by the tray icon and the menu bar. What a menu holds depends on the
 * commands registered at the moment it is built, so menus are made anew rather than kept.
 */
#include "MenuBuilding.h"

#include "CommandIds.h"

#include "KivoModel/OstridInterface.h"

namespace MenuBuilding
{
void addCommand(juce::PopupMenu& menu, juce::ApplicationCommandManager& commands, juce::CommandID id)
{
    if (commands.getCommandForID(id) != nullptr)
        menu.addCommandItem(&commands, id);
}

void addSeparator(juce::PopupMenu& menu)
{
    // The last item is found by walking the menu, so a group whose commands were all left out gets
    // no second separator.
    juce::PopupMenu::MenuItemIterator items(menu);
    const juce::PopupMenu::Item* last = nullptr;
    while (items.next())
        last = &items.getItem();
    if (last != nullptr && !last->isSeparator)
        menu.addSeparator();
}

juce::PopupMenu bufferSizeMenu(juce::ApplicationCommandManager& commands, juce::CommandID last)
{
    juce::PopupMenu menu;
    addCommand(menu, commands, CommandIds::bufferSizeHeading);
    addSeparator(menu);
    // Relies on the size commands having consecutive ids.
    for (juce::CommandID id = OstridInterface::bufferSize16; id <= last; ++id)
        addCommand(menu, commands, id);
    return menu;
}

juce::PopupMenu sampleRateMenu(juce::ApplicationCommandManager& commands)
{
    juce::PopupMenu menu;
    for (juce::CommandID id = OstridInterface::sampleRate44100; id <= OstridInterface::sampleRate96000; ++id)
        addCommand(menu, commands, id);
    return menu;
}
} // namespace MenuBuilding
