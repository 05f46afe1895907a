#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ecosystemgui
{
// The file browser in which a unit preset is saved as a preset file on the computer: it lists
// folders and ".kvp" files only, starts in the folder (or at the file) given with the preset's
// name and ".kvp" in its file-name box, and asks before it replaces an existing file.
// Message thread only.
class ComputerSavePresetComponent : public juce::Component
{
public:
    static constexpr const char* pattern = "*.kvp";
    static constexpr const char* description = "calvora preset files";

    ComputerSavePresetComponent(const juce::File& initialFolderOrFile, const juce::String& presetName);
    ~ComputerSavePresetComponent() override;

    void resized() override;

    // The file the user chose: the name in the file-name box, in the folder being shown.
    juce::File getSelectedFile() const;

    juce::FileBrowserComponent& getBrowser() { return browser; }
    const juce::WildcardFileFilter& getFilter() const { return filter; }

private:
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
};
} // namespace ecosystemgui
