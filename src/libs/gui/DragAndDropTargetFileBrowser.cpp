/*
 * Extends JUCE's file browser with an extra root and with the mapping from a drop point to a
 * destination folder. The folder and the highlighted area both start from the same item lookup, so
 * what is shown matches where the drop goes. Points come in browser coordinates and are converted
 * to the tree's own before the lookup.
 */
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
    // Rebuilds the path box from getRoots, which reads the two fields, so they have to be set
    // first.
    resetRecentPaths();
    refresh();
}

void DragAndDropTargetFileBrowser::getRoots(juce::StringArray& rootNames, juce::StringArray& rootPaths)
{
    juce::FileBrowserComponent::getRoots(rootNames, rootPaths);
    if (customRootName.isEmpty())
        return;
    // The two arrays run in parallel, so the same index leaves both. With roots A, B, C and a
    // custom root named B, the list becomes B, A, C with the custom path first.
    if (const int existing = rootNames.indexOf(customRootName); existing >= 0)
    {
        rootNames.remove(existing);
        rootPaths.remove(existing);
    }
    rootNames.insert(0, customRootName);
    rootPaths.insert(0, customRootPath);
}

juce::TreeViewItem* DragAndDropTargetFileBrowser::itemAt(juce::Point<int> position) const
{
    // Null when the browser shows a flat list instead of a tree; a drop then goes to the shown
    // folder.
    auto* tree = dynamic_cast<juce::FileTreeComponent*>(getDisplayComponent());
    if (tree == nullptr)
        return nullptr;
    const auto local = tree->getLocalPoint(this, position);
    // The tree finds an item by height alone, so without the bounds check a point beside the tree
    // would still hit a row.
    return tree->getLocalBounds().contains(local) ? tree->getItemAt(local.y) : nullptr;
}

juce::String DragAndDropTargetFileBrowser::getDropFolder(juce::Point<int> position) const
{
    if (auto* item = itemAt(position))
    {
        // A tree item's identifier ends in its full path, its slashes written as backslashes.
        const juce::File file(
            item->getItemIdentifierString().fromLastOccurrenceOf("/", false, false).replaceCharacter('\\', '/'));
        // An identifier ending in "/\home\me\a.wav" gives "/home/me/a.wav"; that is no directory,
        // so the drop goes to "/home/me".
        return (file.isDirectory() ? file : file.getParentDirectory()).getFullPathName();
    }
    return getRoot().getFullPathName();
}

juce::Rectangle<int> DragAndDropTargetFileBrowser::getDropArea(juce::Point<int> position) const
{
    auto* tree = dynamic_cast<juce::FileTreeComponent*>(getDisplayComponent());
    if (tree == nullptr)
        return getLocalBounds();
    if (auto* item = itemAt(position))
    {
        const auto row = item->getItemPosition(true);
        const auto treeArea = getLocalArea(tree, tree->getLocalBounds());
        // The row is widened to the whole tree, since the item's own position is indented, and
        // then cut to the visible part for a row scrolled halfway out.
        return getLocalArea(tree, row.withX(0).withWidth(tree->getWidth())).getIntersection(treeArea);
    }
    return getLocalArea(tree, tree->getLocalBounds());
}

void DragAndDropTargetFileBrowser::setPassingDropsToOwner(bool pass)
{
    // Both flags change together, because the rows belong to child components that would otherwise
    // still catch the pointer.
    if (auto* tree = dynamic_cast<juce::Component*>(getDisplayComponent()))
        tree->setInterceptsMouseClicks(!pass, !pass);
}

void DragAndDropTargetFileBrowser::handleDropAt(juce::Point<int> position)
{
    if (onDrop)
        onDrop(getDropFolder(position));
}
} // namespace gui
