#include "ecosystemgui/ComputerSavePresetComponent.h"

namespace ecosystemgui
{
namespace
{
juce::File startingPoint(const juce::File& folderOrFile, const juce::String& presetName)
{
    // The browser takes its file-name box from the file it starts at.
    const auto folder = folderOrFile.isDirectory() ? folderOrFile : folderOrFile.getParentDirectory();
    return folder.getChildFile(presetName + ".kvp");
}
} // namespace

ComputerSavePresetComponent::ComputerSavePresetComponent(const juce::File& initialFolderOrFile,
                                                         const juce::String& presetName)
    // Every folder is listed, so that the user can move into the folders below the start.
    : filter(pattern, "*", description),
      browser(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                  juce::FileBrowserComponent::useTreeView | juce::FileBrowserComponent::warnAboutOverwriting,
              startingPoint(initialFolderOrFile, presetName), &filter, nullptr)
{
    browser.setBounds(0, 0, 450, 400);
    addAndMakeVisible(browser);
    setSize(450, 400);
}

ComputerSavePresetComponent::~ComputerSavePresetComponent() = default;

void ComputerSavePresetComponent::resized()
{
    browser.setBounds(getLocalBounds());
}

juce::File ComputerSavePresetComponent::getSelectedFile() const
{
    return browser.getSelectedFile(0);
}
} // namespace ecosystemgui
