/*
 * Constant lookup tables filled during static initialisation, so static initialisers in other
 * files cannot count on their contents.
 */
#include "ShellTables.h"

namespace vq
{
const std::vector<juce::String> knownUnitProductNames{"Morvik Brask", "Calvora Vantor M", "Calvora Arvo",
                                                      "Calvora Vantor", "Ostrid Dravik"};
const std::set<int> loggedInUserStatuses{1, 2, 4};
const std::map<int, int> definitionMemoryUnits{{0, 1}, {1, 2}, {2, 6}, {3, 11}};
} // namespace vq
