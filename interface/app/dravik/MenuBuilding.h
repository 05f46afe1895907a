#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Adds command items to menus the way every menu of the program does: an item whose command no
// target has registered is left out, and a separator is never put at the start of a menu or
// right after another separator.
namespace MenuBuilding
{
void addCommand(juce::PopupMenu& menu, juce::ApplicationCommandManager& commands, juce::CommandID id);
void addSeparator(juce::PopupMenu& menu);
// The sub-menu "Set ASIO Buffer Size": the heading command, a separator, then the sizes from
// first to last command id.
juce::PopupMenu bufferSizeMenu(juce::ApplicationCommandManager& commands, juce::CommandID last);
juce::PopupMenu sampleRateMenu(juce::ApplicationCommandManager& commands);
} // namespace MenuBuilding
