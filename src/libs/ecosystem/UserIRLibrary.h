#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ecosystem
{
class UserIRFolder;

// The impulse-response files of the user's folder, as a flat list and as a folder tree.
// Service "ecosystem::UserIRLibrary"; message thread.
class UserIRLibrary
{
public:
    static constexpr const char* serviceName = "ecosystem::UserIRLibrary";

    virtual ~UserIRLibrary() = default;
    // Every listed file (pointers into the tree); valid until the next result replaces them.
    virtual const std::vector<const juce::File*>& getFiles() = 0;
    virtual const UserIRFolder& getRootFolder() = 0;
};
} // namespace ecosystem
