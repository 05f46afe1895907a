#pragma once

#include <juce_core/juce_core.h>

#include <list>
#include <map>
#include <memory>

namespace ecosystem
{
// One folder of the user-IR tree: its own name, the impulse-response files directly in it
// (in scan order) and its sub-folders by name (exact, case matters). Owns both.
class UserIRFolder
{
public:
    explicit UserIRFolder(const juce::String& folderName) : name(folderName) {}
    UserIRFolder(const UserIRFolder&) = delete;
    UserIRFolder& operator=(const UserIRFolder&) = delete;

    const juce::String& getName() const { return name; }
    const std::list<juce::File>& getFiles() const { return files; }
    const std::map<juce::String, std::unique_ptr<UserIRFolder>>& getChildren() const { return children; }

    // The sub-folder of that name, made empty when missing.
    UserIRFolder& getChild(const juce::String& childName);
    // Appends the file; the reference stays valid as long as the node.
    const juce::File& addFile(const juce::File& file);

private:
    juce::String name;
    std::list<juce::File> files;
    std::map<juce::String, std::unique_ptr<UserIRFolder>> children;
};
} // namespace ecosystem
