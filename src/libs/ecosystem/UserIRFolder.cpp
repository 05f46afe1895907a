/*
 * Builds the folder tree on demand: the first request for a name makes an empty node, later
 * requests return that same node.
 */
#include "ecosystem/UserIRFolder.h"

namespace ecosystem
{
UserIRFolder& UserIRFolder::getChild(const juce::String& childName)
{
    auto& slot = children[childName];
    if (slot == nullptr)
        slot = std::make_unique<UserIRFolder>(childName);
    return *slot;
}

const juce::File& UserIRFolder::addFile(const juce::File& file)
{
    files.push_back(file);
    return files.back();
}
} // namespace ecosystem
