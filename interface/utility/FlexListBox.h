#pragma once

#include "utility/FlexBoxAnimated.h"
#include "utility/FlexItemAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace utility
{
// What a FlexListBox shows: the row count and, for each row, a component (or a painting).
// Callbacks that are not overridden do nothing.
class FlexListBoxModel
{
public:
    virtual ~FlexListBoxModel() = default;
    virtual int getNumRows() = 0;
    virtual void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsActive,
                                  bool rowIsExpanded) = 0;
    // Returns the component to show in the row. The model owns the existing component from the
    // call on: it may update and return it, delete it and return another, or return null.
    virtual juce::Component* refreshComponentForRow(int row, bool rowIsActive, juce::Component* existing);
    virtual void listBoxItemClicked(int row, const juce::MouseEvent&) {}
    virtual void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) {}
    virtual void backgroundClicked(const juce::MouseEvent&) {}
    virtual void selectedRowsChanged(int lastRowSelected) {}
    virtual void deleteKeyPressed(int lastRowSelected) {}
    virtual void returnKeyPressed(int lastRowSelected) {}
    virtual void listWasScrolled() {}
    virtual juce::var getDragSourceDescription(const juce::SparseSet<int>& rows);
    virtual juce::String getTooltipForRow(int row);
    virtual juce::MouseCursor getMouseCursorForRow(int row);
};

// A single-selection list whose rows are components of the model, stacked from row 0 in a
// flex column. The selected row is taller than the others and grows and shrinks with an
// animation; an up and a down arrow above and below the rows scroll by one row instead of a
// scroll bar. The "active" row is the one the model shows highlighted (the one under the
// mouse). Message thread only.
class FlexListBox : public juce::Component, public juce::SettableTooltipClient, public juce::Button::Listener
{
public:
    class FlexListViewport;

    class FlexRowComponent : public juce::Component, public juce::TooltipClient
    {
    public:
        explicit FlexRowComponent(FlexListBox& owner);
        ~FlexRowComponent() override;

        void update(int newRow, bool isActive, bool force);
        int getRow() const { return row; }
        juce::Component* getCustomComponent() const { return customComponent.get(); }

        void paint(juce::Graphics&) override;
        void resized() override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void mouseDoubleClick(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        juce::String getTooltip() override;

        bool expanded = false;

    private:
        void selectRowOnMouse(const juce::MouseEvent&);

        FlexListBox& owner;
        std::unique_ptr<juce::Component> customComponent;
        int row = -1;
        bool selected = false, isDragging = false, isDraggingToScroll = false, selectRowOnMouseUp = false;
    };

    class FlexListViewport : public juce::Viewport
    {
    public:
        explicit FlexListViewport(FlexListBox& owner);
        ~FlexListViewport() override;

        FlexRowComponent* getRowComponent(int row) const;
        int getRowNumberOfComponent(juce::Component* rowComponent) const;
        int getNumRowComponents() const { return rows.size(); }

        void updateVisibleArea(bool makeSureItUpdatesContent, bool force = false);
        void updateContents(bool force);
        // Animates the row to the selected-row height and every other row back to the row height,
        // then scrolls the row into view unless told not to.
        void expandRow(int row, bool expand, bool dontScroll);
        void collapseAllRows();

        void paint(juce::Graphics&) override;
        bool keyPressed(const juce::KeyPress&) override;
        void visibleAreaChanged(const juce::Rectangle<int>&) override;

        FlexBoxAnimated& getFlexBox() { return flex; }
        FlexItemAnimator& getAnimator() { return animator; }
        int getFirstWholeIndex() const { return firstWholeIndex; }
        int getLastWholeIndex() const { return lastWholeIndex; }

    private:
        FlexListBox& owner;
        juce::Component content;
        juce::OwnedArray<FlexRowComponent> rows;
        FlexBoxAnimated flex{juce::FlexBox::Direction::column, juce::FlexBox::Wrap::noWrap,
                             juce::FlexBox::AlignContent::flexStart, juce::FlexBox::AlignItems::flexStart,
                             juce::FlexBox::JustifyContent::flexStart};
        FlexItemAnimator animator;
        int firstIndex = 0, firstWholeIndex = 0, lastWholeIndex = 0;
        bool hasUpdated = false;
    };

    enum ColourIds
    {
        backgroundColourId = 0x1002800,
        outlineColourId = 0x1002810,
        textColourId = 0x1002820
    };

    static constexpr juce::uint32 dimColour = 0x1fffffff;
    static constexpr juce::uint32 activeArrowColour = 0xff808080;
    static constexpr juce::uint32 activeArrowOverColour = 0xffffffff;
    static constexpr int arrowSpace = 33;
    static constexpr int expandMs = 200;

    FlexListBox();
    ~FlexListBox() override;

    void setModel(FlexListBoxModel* newModel);
    FlexListBoxModel* getModel() const { return model; }

    // Reads the row count again and refreshes the rows; a selection beyond the count is cleared.
    void updateContent();
    void selectRow(int row);
    void deselectRow(int row);
    void deselectAllRows();
    void setActiveRow(int row, bool active);
    int getActiveRow() const { return activeRow; }
    int getSelectedRow() const;
    bool isRowSelected(int row) const { return selected.contains(row); }
    int getLastRowSelected() const { return lastRowSelected; }
    int getNumRows() const { return totalItems; }
    int getRowNumberOfComponent(juce::Component* rowComponent) const;
    int getRowContainingPosition(int x, int y) const;
    FlexListViewport& getViewport() const { return *viewport; }
    juce::ShapeButton& getUpButton() { return upButton; }
    juce::ShapeButton& getDownButton() { return downButton; }
    bool isUpActive() const { return upActive; }
    bool isDownActive() const { return downActive; }

    void startDragAndDrop(const juce::MouseEvent&, const juce::SparseSet<int>& rowsToDrag,
                          const juce::var& dragDescription);

    int rowHeight = 22;
    int selectedRowHeight = 44;
    int minimumRowWidth = 0;
    int outlineThickness = 0;
    bool selectOnMouseDown = true;

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void colourChanged() override;
    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress&) override;
    bool keyStateChanged(bool isKeyDown) override;
    void mouseUp(const juce::MouseEvent&) override;
    void buttonClicked(juce::Button*) override;

private:
    friend class FlexListViewport;
    friend class FlexRowComponent;

    void setArrowState(juce::ShapeButton&, bool& state, bool active);
    void selectRowFromMouse(int row, const juce::MouseEvent&);

    FlexListBoxModel* model = nullptr;
    juce::ShapeButton upButton{"UpButton", juce::Colour(dimColour), juce::Colour(dimColour), juce::Colour(dimColour)};
    juce::ShapeButton downButton{"DownButton", juce::Colour(dimColour), juce::Colour(dimColour),
                                 juce::Colour(dimColour)};
    std::unique_ptr<FlexListViewport> viewport;
    std::unique_ptr<juce::Component> headerComponent;
    juce::SparseSet<int> selected;
    int totalItems = 0;
    int lastRowSelected = -1;
    int activeRow = -1;
    bool hasDoneInitialUpdate = false;
    bool upActive = false, downActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FlexListBox)
};
} // namespace utility
