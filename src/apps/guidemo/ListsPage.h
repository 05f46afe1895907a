#pragma once

#include "gui/DragAndDropTargetFileBrowser.h"
#include "gui/DraggableComponent.h"
#include "gui/ListModelBase.h"
#include "gui/TableListBoxBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace guidemo
{
// The kit's tables and drag and drop as the unit window uses them: a cabinet library whose
// rows are dragged onto the unit's cabinet slots, slots reordered by dragging them between
// other slots, slots dragged onto a folder of a file browser (each becomes a file there), and
// a microphone dragged over a cabinet's speaker, which it cannot leave.
class ListsPage : public juce::Component, public juce::DragAndDropContainer, public juce::DragAndDropTarget
{
public:
    ListsPage();
    ~ListsPage() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // Drops on the file browser; the tables take their own.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    // The file browser's tree lets the page's drags through to the page.
    void dragOperationStarted(const SourceDetails& details) override;
    void dragOperationEnded(const SourceDetails& details) override;

    // A model of one column of names, numbered in the first column.
    struct NamesModel : gui::ListModelBase
    {
        NamesModel(const juce::String& name, juce::StringArray rows);
        int getNumRows() override { return rows.size(); }
        juce::String getCellText(int row, int columnId) override;
        juce::StringArray rows;
    };

private:
    void dropCabinetsOnSlots(int row, const juce::StringArray& items);
    void moveSlots(int row, const juce::StringArray& items);
    void exportTo(const juce::String& folder, const juce::String& description);
    void showBrowserHover(juce::Point<int> position);
    void log(const juce::String& text);
    void describeMicrophone(juce::Point<int> anchor);

    struct CabinetFront;
    struct Microphone;

    NamesModel library;
    NamesModel slots;
    gui::TableListBoxBase libraryTable;
    gui::TableListBoxBase slotsTable;
    juce::File exportFolder; // a fresh temporary folder, removed with the page
    std::unique_ptr<gui::DragAndDropTargetFileBrowser> browser;
    std::unique_ptr<CabinetFront> cabinet;
    std::unique_ptr<Microphone> microphone;
    std::unique_ptr<gui::DraggableComponent> microphoneFrame;
    juce::Label microphoneLabel;
    juce::Rectangle<int> logArea;
    juce::StringArray events;
    juce::String pendingDescription; // the drag being dropped on the browser
    juce::Rectangle<int> dropArea;   // where a drop on the browser would go, page coordinates
};
} // namespace guidemo
