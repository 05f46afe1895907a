#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace gui
{
// A file browser that rows of a table can be dropped on (presets saved to a folder of the
// computer, for instance). It can show one extra root first in its list of roots, and it
// turns a drop position into the destination folder: the folder under the point, the folder
// of the file under the point, or the folder shown when the point is over no item.
// Message thread only.
class DragAndDropTargetFileBrowser : public juce::FileBrowserComponent
{
public:
    // The drag sources the owner takes drops from; kept for the owner, the browser itself
    // does not look at them. The other arguments are those of juce::FileBrowserComponent.
    DragAndDropTargetFileBrowser(std::vector<juce::String> acceptedSourceNames, int flags,
                                 const juce::File& initialFileOrDirectory, const juce::FileFilter* fileFilter,
                                 juce::FilePreviewComponent* previewComponent);
    ~DragAndDropTargetFileBrowser() override;

    // Shows the root first in the list of roots, in place of a root of the same name.
    void setCustomRoot(const juce::String& name, const juce::String& path);

    // Works out the destination folder of a drop at that point (browser coordinates) and
    // hands it to onDrop.
    void handleDropAt(juce::Point<int> position);

    // The destination folder of a drop at that point, as handleDropAt finds it.
    juce::String getDropFolder(juce::Point<int> position) const;
    // Where that destination shows (browser coordinates): the row of the item under the point,
    // or the whole folder tree when the drop goes to the shown folder.
    juce::Rectangle<int> getDropArea(juce::Point<int> position) const;

    // JUCE's folder tree takes every drag that passes over it and drops nothing, so the drops
    // meant for the owner never reach it. An owner that is the drag-and-drop container calls
    // this with true when its drag starts and false when it ends: meanwhile the tree lets the
    // pointer through to the browser and its parents (and takes no clicks).
    void setPassingDropsToOwner(bool pass);

    const std::vector<juce::String>& getAcceptedSourceNames() const { return acceptedSourceNames; }

    std::function<void(const juce::String& folder)> onDrop;

    // Public so that the owner (and its tests) can read the list the browser offers.
    void getRoots(juce::StringArray& rootNames, juce::StringArray& rootPaths) override;

private:
    juce::TreeViewItem* itemAt(juce::Point<int> position) const;

    std::vector<juce::String> acceptedSourceNames;
    juce::String customRootName;
    juce::String customRootPath;
};
} // namespace gui
