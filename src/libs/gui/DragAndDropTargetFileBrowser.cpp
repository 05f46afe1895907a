#include "gui/DragAndDropTargetFileBrowser.h"

namespace gui
{
DragAndDropTargetFileBrowser::DragAndDropTargetFileBrowser(std::vector<juce::String> acceptedSourceNames_, int flags,
                                                           const juce::File& initialFileOrDirectory,
                                                           const juce::FileFilter* fileFilter,
                                                           juce::FilePreviewComponent* previewComponent)
    : juce::FileBrowserComponent(flags, initialFileOrDirectory, fileFilter, previewComponent),
      acceptedSourceNames(std::move(acceptedSourceNames_))
{
}

DragAndDropTargetFileBrowser::~DragAndDropTargetFileBrowser() = default;

void DragAndDropTargetFileBrowser::setCustomRoot(const juce::String& name, const juce::String& path)
{
    customRootName = name;
    customRootPath = path;
    resetRecentPaths();
    refresh();
}

void DragAndDropTargetFileBrowser::getRoots(juce::StringArray& rootNames, juce::StringArray& rootPaths)
{
    juce::FileBrowserComponent::getRoots(rootNames, rootPaths);
    if (customRootName.isEmpty())
        return;
    if (const int existing = rootNames.indexOf(customRootName); existing >= 0)
    {
        rootNames.remove(existing);
        rootPaths.remove(existing);
    }
    rootNames.insert(0, customRootName);
    rootPaths.insert(0, customRootPath);
}

juce::String DragAndDropTargetFileBrowser::getDropFolder(juce::Point<int> position) const
{
    if (auto* tree = dynamic_cast<juce::FileTreeComponent*>(getDisplayComponent()))
    {
        const auto local = tree->getLocalPoint(this, position);
        if (auto* item = tree->getItemAt(local.y); item != nullptr && tree->getLocalBounds().contains(local))
        {
            // A tree item's identifier ends in its full path, its slashes written as "\".
            const juce::File file(
                item->getItemIdentifierString().fromLastOccurrenceOf("/", false, false).replaceCharacter('\\', '/'));
            return (file.isDirectory() ? file : file.getParentDirectory()).getFullPathName();
        }
    }
    return getRoot().getFullPathName();
}

void DragAndDropTargetFileBrowser::handleDropAt(juce::Point<int> position)
{
    if (onDrop)
        onDrop(getDropFolder(position));
}
} // namespace gui
