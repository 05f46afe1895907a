#pragma once

#include "common/ResourceHandler.h"

namespace common
{
// Resources read straight from a folder: the development tree, or a "Resources" folder
// beside an unpacked installation.
class FolderResourceHandler : public ResourceHandler
{
public:
    explicit FolderResourceHandler(const juce::String& rootPath);

    juce::MemoryBlock read(const juce::String& path) override;
    bool exists(const juce::String& path) override;
    // A folder has no single digest: all zero.
    juce::MD5 getChecksum() override;
    bool open() override;
    // The files (not folders) directly in one sub-folder whose names match a wildcard, in
    // ascending order of their paths. The sub-folder is the pattern up to its last "/"
    // before the last "*"; the rest is the file-name wildcard, where "*" also matches
    // nothing. A pattern without "*" lists every file directly in the root. Hidden files
    // (names starting with ".") are left out, as the packed file leaves them out.
    juce::StringArray findEntries(const juce::String& pattern) override;

    const juce::String& getRoot() const { return root; }

private:
    // The file for a path, or a default juce::File when the path would leave the root.
    juce::File resolve(const juce::String& path) const;

    juce::String root;
};
} // namespace common
