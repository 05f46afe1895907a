#pragma once

#include <juce_core/juce_core.h>

namespace editortest
{
// The build's resources copied into a folder of the test (beside the program of a runtime
// root), with single entries left out or damaged on request. The resource store's source is
// put back when the pack goes.
class ResourcePack
{
public:
    // The resources folder the build makes beside its programs.
    static juce::File buildResources();

    explicit ResourcePack(const juce::File& folder);
    ~ResourcePack();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    // Entries by their resource path ("config/usermessages.xml").
    ResourcePack& leaveOut(const juce::String& path);
    ResourcePack& damage(const juce::String& path);
    // Copies the resources, then leaves out and damages what was asked; false when the build's
    // resources cannot be copied.
    bool install();

    juce::File getFolder() const { return folder; }

private:
    juce::File folder;
    juce::StringArray leftOut, damaged;
    juce::String previousSource;
};
} // namespace editortest
