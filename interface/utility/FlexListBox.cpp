/*
 * Shows a model's rows in a scrolling column and lets the selected row grow. updateContent reads
 * the row count, then the viewport sizes its content, creates or drops row components to reach the
 * end of the view and has each one refreshed from the model. Mouse and key input leads to
 * selectRow, which changes the selection first, then animates and scrolls, and tells the model
 * last. In the viewport, rows, flex.items and the children of content run in parallel: index i is
 * row i in all three, so they must grow and shrink together.
 */
#include "utility/FlexListBox.h"

#include <algorithm>
#include <cmath>

namespace utility
{
// The existing component belongs to this call, so it has to be deleted here when it is not
// returned. With null the row shows only what paintListBoxItem draws.
juce::Component* FlexListBoxModel::refreshComponentForRow(int, bool, juce::Component* existing)
{
    delete existing;
    return nullptr;
}

// A void description tells mouseDrag not to start a drag.
juce::var FlexListBoxModel::getDragSourceDescription(const juce::SparseSet<int>&)
{
    return {};
}

juce::String FlexListBoxModel::getTooltipForRow(int)
{
    return {};
}

juce::MouseCursor FlexListBoxModel::getMouseCursorForRow(int)
{
    return juce::MouseCursor::NormalCursor;
}

//==============================================================================
FlexListBox::FlexRowComponent::FlexRowComponent(FlexListBox& o) : owner(o) {}

FlexListBox::FlexRowComponent::~FlexRowComponent() = default;

// The member selected holds the active flag, not the list's selection: updateContents passes i ==
// owner.activeRow. A new row number or flag forces the refresh; otherwise the model is asked only
// when the caller forces it.
void FlexListBox::FlexRowComponent::update(int newRow, bool isActive, bool force)
{
    if (row != newRow || selected != isActive)
    {
        repaint();
        row = newRow;
        selected = isActive;
        force = true;
    }
    auto* model = owner.getModel();
    if (!force || model == nullptr)
        return;

    setMouseCursor(model->getMouseCursorForRow(row));
    // The model owns the released component from here on: it hands back the same one, another
    // one (having deleted the old) or none.
    customComponent.reset(model->refreshComponentForRow(row, isActive, customComponent.release()));
    if (customComponent != nullptr)
    {
        // The bounds are set here too, because resized runs only when the row's own size changes
        // and a new component would otherwise keep its own.
        addAndMakeVisible(*customComponent);
        customComponent->setBounds(getLocalBounds());
    }
}

void FlexListBox::FlexRowComponent::paint(juce::Graphics& g)
{
    if (auto* model = owner.getModel())
        model->paintListBoxItem(row, g, getWidth(), getHeight(), selected, expanded);
}

void FlexListBox::FlexRowComponent::resized()
{
    if (customComponent != nullptr)
        customComponent->setBounds(getLocalBounds());
}

void FlexListBox::FlexRowComponent::selectRowOnMouse(const juce::MouseEvent& e)
{
    // A right click on the selected row keeps the selection as it is (a context menu's click).
    if (!(e.mods.isRightButtonDown() && owner.isRowSelected(row)))
        owner.selectRow(row);
    // Reported even when the selection stayed as it was, so the model hears of every accepted
    // click.
    if (auto* model = owner.getModel())
        model->listBoxItemClicked(row, e);
}

void FlexListBox::FlexRowComponent::mouseDown(const juce::MouseEvent& e)
{
    // Cleared before the enabled check, so a press on a disabled row leaves nothing behind from an
    // earlier press.
    isDragging = false;
    isDraggingToScroll = false;
    selectRowOnMouseUp = false;
    if (!isEnabled())
        return;
    // selected is the active flag here as well: a press on the active row waits for the release,
    // and a drag started in between cancels the selection.
    if (owner.selectOnMouseDown && !selected)
        selectRowOnMouse(e);
    else
        selectRowOnMouseUp = true;
}

void FlexListBox::FlexRowComponent::mouseUp(const juce::MouseEvent& e)
{
    if (isEnabled() && selectRowOnMouseUp && !isDragging && !isDraggingToScroll)
        selectRowOnMouse(e);
}

void FlexListBox::FlexRowComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (auto* model = owner.getModel(); model != nullptr && isEnabled())
        model->listBoxItemDoubleClicked(row, e);
}

void FlexListBox::FlexRowComponent::mouseDrag(const juce::MouseEvent& e)
{
    auto* model = owner.getModel();
    // isDragging lets one press start at most one drag.
    if (model == nullptr || !isEnabled() || !e.mouseWasDraggedSinceMouseDown() || isDragging)
        return;
    // A copy, so narrowing it to the pressed row leaves the list's selection alone. Ranges exclude
    // their end: {row, row + 1} is one row.
    auto rowsToDrag = owner.selected;
    if (!owner.selectOnMouseDown && !owner.isRowSelected(row))
    {
        rowsToDrag.clear();
        rowsToDrag.addRange({row, row + 1});
    }
    const auto description = model->getDragSourceDescription(rowsToDrag);
    if (!(description.isVoid() || description.toString().isEmpty()))
    {
        isDragging = true;
        owner.startDragAndDrop(e, rowsToDrag, description);
    }
}

juce::String FlexListBox::FlexRowComponent::getTooltip()
{
    if (auto* model = owner.getModel())
        return model->getTooltipForRow(row);
    return {};
}

//==============================================================================
FlexListBox::FlexListViewport::FlexListViewport(FlexListBox& o) : owner(o)
{
    // Neither the viewport nor its content takes the focus; the list itself does and handles the
    // keys.
    setWantsKeyboardFocus(false);
    content.setWantsKeyboardFocus(false);
    // The false keeps the viewport from deleting content, which is a member.
    setViewedComponent(&content, false);
    // No scroll bars, but the wheel still scrolls.
    setScrollBarsShown(false, false, true, false);
    setScrollOnDragMode(ScrollOnDragMode::never);
}

FlexListBox::FlexListViewport::~FlexListViewport()
{
    // The items point to the row components, so they go first. The base class outlives the content
    // member and has to let go of it here.
    flex.items.clear();
    rows.clear();
    setViewedComponent(nullptr, false);
}

FlexListBox::FlexRowComponent* FlexListBox::FlexListViewport::getRowComponent(int row) const
{
    // Every row from row 0 has its component, those above the view included.
    return juce::isPositiveAndBelow(row, rows.size()) ? rows[row] : nullptr;
}

// Works because row components are added to content in row order and removed from the end.
// Reordering the children, for example by bringing one to the front, would break it.
int FlexListBox::FlexListViewport::getRowNumberOfComponent(juce::Component* rowComponent) const
{
    const int index = content.getIndexOfChildComponent(rowComponent);
    return juce::isPositiveAndBelow(index, rows.size()) ? index : -1;
}

void FlexListBox::FlexListViewport::updateVisibleArea(bool makeSureItUpdatesContent, bool force)
{
    hasUpdated = false;
    // Room for one expanded row.
    const int newH = (owner.totalItems - 1) * owner.rowHeight + owner.selectedRowHeight;
    // The content is never narrower than the view, and minimumRowWidth can make it wider.
    const int newW = std::max(owner.minimumRowWidth, getMaximumVisibleWidth());
    int newY = content.getY();
    // Keeps the view filled when the content has shrunk. With a view of 100 and a content of 242,
    // a y of -180 would end the content at 62, so it becomes -142.
    if (newY + newH < getMaximumVisibleHeight() && newH > getMaximumVisibleHeight())
        newY = getMaximumVisibleHeight() - newH;
    content.setBounds(content.getX(), newY, newW, newH);

    // Setting the bounds can call visibleAreaChanged, which enters this method again and sets
    // hasUpdated. A second pass is then needed only when forced.
    if ((makeSureItUpdatesContent && !hasUpdated) || force)
        updateContents(force);
}

void FlexListBox::FlexListViewport::updateContents(bool force)
{
    hasUpdated = true;
    const int rh = owner.rowHeight;
    if (rh > 0)
    {
        const int y = getViewPositionY();
        const int h = getMaximumVisibleHeight();
        // Counts as if every row had the plain row height. With rh 22, y 50 and h 220, firstIndex
        // is 2, firstWholeIndex 3, needed 12 and lastWholeIndex 11. needed is not capped by
        // totalItems, so a model must cope with row numbers at or past its count.
        firstIndex = y / rh;
        firstWholeIndex = (y + rh - 1) / rh;
        const int needed = firstIndex + h / rh;
        lastWholeIndex = std::max(0, (y + h - rh) / rh);

        while (rows.size() > std::max(0, needed))
        {
            // The item goes before the row component it points to, which removeLast deletes.
            flex.items.removeLast();
            rows.removeLast();
        }
        const float width = (float) content.getWidth();
        while (rows.size() < needed)
        {
            const int n = rows.size();
            auto* row = rows.add(new FlexRowComponent(owner));
            content.addAndMakeVisible(row);
            // A row created while it is selected starts at its full height, without an animation.
            // This is how a row selected outside the existing components appears once it is
            // scrolled to.
            const bool expand = owner.selected.contains(n);
            if (row->expanded != expand)
                row->repaint();
            row->expanded = expand;
            flex.items.add(juce::FlexItem(width, (float) (expand ? owner.selectedRowHeight : rh), *row));
        }
        for (auto& item : flex.items)
            item.minWidth = width;

        // Cheap without force, since update returns early for rows whose number and active flag
        // are unchanged.
        for (int i = 0; i < rows.size(); ++i)
            rows[i]->update(i, i == owner.activeRow, force);
        flex.performLayout();
    }

    // The room for the expanded row lets lastWholeIndex reach totalItems at the bottom. Ten rows
    // of 22 with one of 44 make 242, and (242 - 22) / 22 = 10, so the down arrow goes dim there.
    owner.setArrowState(owner.upButton, owner.upActive, firstWholeIndex > 0);
    owner.setArrowState(owner.downButton, owner.downActive, lastWholeIndex < owner.totalItems);
}

void FlexListBox::FlexListViewport::expandRow(int row, bool expand, bool dontScroll)
{
    const float width = (float) content.getWidth();
    for (int i = 0; i < rows.size(); ++i)
    {
        auto* component = rows[i];
        if (expand && i == row)
        {
            // expanded is the state the row is heading for, not its present height, so a repeated
            // call does not restart a running animation.
            if (!component->expanded)
            {
                animator.animateFlexItem(flex, i, width, (float) owner.selectedRowHeight, expandMs, 0, 0);
                component->expanded = true;
                component->repaint();
            }
        }
        else if (component->expanded)
        {
            animator.animateFlexItem(flex, i, width, (float) owner.rowHeight, expandMs, 0, 0);
            component->expanded = false;
            component->repaint();
        }
    }

    // A list not laid out yet has no view to scroll: the row is shown from the top once it is.
    if (!dontScroll && getMaximumVisibleHeight() > 0)
    {
        // A row above the view goes to its top. One at or past lastWholeIndex goes to the bottom,
        // where the + 1 makes room for its growth: with rh 22 and h 220 at y 0, row 9 scrolls to
        // 22, the view ends at 242, and the row fits from 198 to 242.
        const int rh = owner.rowHeight;
        if (row < firstWholeIndex)
            setViewPosition(getViewPositionX(), row * rh);
        else if (row >= lastWholeIndex)
            setViewPosition(getViewPositionX(), std::max(0, (row - (lastWholeIndex - firstWholeIndex) + 1) * rh));
    }
    flex.performLayout();
}

// Leaves the selection alone; callers change it first, so that rows created afterwards get the
// right height.
void FlexListBox::FlexListViewport::collapseAllRows()
{
    const float width = (float) content.getWidth();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i]->expanded)
        {
            animator.animateFlexItem(flex, i, width, (float) owner.rowHeight, expandMs, 0, 0);
            rows[i]->expanded = false;
            rows[i]->repaint();
        }
    flex.performLayout();
}

void FlexListBox::FlexListViewport::paint(juce::Graphics& g)
{
    // An opaque component has to fill its whole area. When the background is translucent, the
    // list's own fill shows through instead.
    if (isOpaque())
        g.fillAll(owner.findColour(backgroundColourId));
}

bool FlexListBox::FlexListViewport::keyPressed(const juce::KeyPress& key)
{
    // Plain navigation keys go to the list, so they move the selection instead of only scrolling.
    // With a modifier held, or when the list declines the key, the viewport handles it.
    if (respondsToKey(key) && key.getModifiers().getRawFlags() == 0 && owner.keyPressed(key))
        return true;
    return juce::Viewport::keyPressed(key);
}

void FlexListBox::FlexListViewport::visibleAreaChanged(const juce::Rectangle<int>&)
{
    updateVisibleArea(true);
    if (auto* model = owner.getModel())
        model->listWasScrolled();
}

//==============================================================================
namespace
{
// A triangle pointing up, its apex at (11, 0) and its base at y = 16.5.
juce::Path arrowShape()
{
    juce::Path p;
    for (int i = 0; i < 3; ++i)
    {
        // Corners at 0, 120 and 240 degrees on a circle of radius 11 around (11, 11). At 120
        // degrees the cosine is -0.5, hence y = 11 + 5.5 = 16.5.
        const double a = i * juce::MathConstants<double>::twoPi / 3.0;
        const auto point = juce::Point<float>((float) (11.0 + 11.0 * std::sin(a)), (float) (11.0 - 11.0 * std::cos(a)));
        if (i == 0)
            p.startNewSubPath(point);
        else
            p.lineTo(point);
    }
    p.closeSubPath();
    return p;
}
} // namespace

FlexListBox::FlexListBox()
{
    setWantsKeyboardFocus(true);

    auto shape = arrowShape();
    upButton.setShape(shape, false, true, false);
    upButton.addListener(this);
    addAndMakeVisible(upButton);

    // Mirrors the arrow with y = 11 - y: the apex moves from 0 to 11 and the base from 16.5 to
    // -5.5. The negative y does no harm, as the button scales the shape into its own bounds.
    shape.applyTransform(juce::AffineTransform(1, 0, 0, 0, -1, 11));
    downButton.setShape(shape, false, true, false);
    downButton.addListener(this);
    addAndMakeVisible(downButton);

    viewport = std::make_unique<FlexListViewport>(*this);
    addAndMakeVisible(*viewport);
    // Has to follow the creation of the viewport, whose opacity it sets.
    colourChanged();
}

FlexListBox::~FlexListBox()
{
    // Row contents go first, while the model may still be asked about them.
    viewport.reset();
}

void FlexListBox::setModel(FlexListBoxModel* newModel)
{
    // Setting the same model again refreshes nothing; call updateContent when its rows have
    // changed.
    if (model == newModel)
        return;
    model = newModel;
    repaint();
    updateContent();
}

void FlexListBox::updateContent()
{
    hasDoneInitialUpdate = true;
    totalItems = model != nullptr ? model->getNumRows() : 0;

    bool selectionChanged = false;
    // The set is sorted, so its last entry is the highest selected row.
    if (!selected.isEmpty() && selected[selected.size() - 1] >= totalItems)
    {
        selected.removeRange({totalItems, std::numeric_limits<int>::max()});
        lastRowSelected = selected.isEmpty() ? -1 : selected[0];
        selectionChanged = true;
        viewport->collapseAllRows();
    }

    // Forced, because the model's data may have changed although row numbers and active flags have
    // not.
    viewport->updateVisibleArea(isVisible(), true);
    viewport->resized();

    // Told last, when the rows already match the new count.
    if (selectionChanged && model != nullptr)
        model->selectedRowsChanged(lastRowSelected);
}

void FlexListBox::selectRow(int row)
{
    // Selecting the selected row again neither scrolls nor tells the model.
    if (selected.contains(row) && selected.size() == 1)
        return;
    if (!juce::isPositiveAndBelow(row, totalItems))
    {
        deselectAllRows();
        return;
    }
    // The selection must change before expandRow: its scrolling may create the row's component,
    // which takes its height from this set.
    selected.clear();
    selected.addRange({row, row + 1});
    viewport->expandRow(row, true, false);
    lastRowSelected = row;
    if (model != nullptr)
        model->selectedRowsChanged(row);
}

void FlexListBox::deselectRow(int row)
{
    if (!selected.contains(row))
        return;
    selected.removeRange({row, row + 1});
    if (row == lastRowSelected)
        lastRowSelected = selected.isEmpty() ? -1 : selected[0];
    viewport->collapseAllRows();
    viewport->updateContents(false);
    if (model != nullptr)
        model->selectedRowsChanged(lastRowSelected);
}

void FlexListBox::deselectAllRows()
{
    if (selected.isEmpty())
        return;
    selected.clear();
    lastRowSelected = -1;
    viewport->collapseAllRows();
    viewport->updateContents(false);
    if (model != nullptr)
        model->selectedRowsChanged(-1);
}

void FlexListBox::setActiveRow(int row, bool active)
{
    // Switching off counts only for the row that is still active, so if row 4 became active before
    // row 3 is switched off, row 4 stays active.
    if (active)
        activeRow = row;
    else if (row == activeRow)
        activeRow = -1;
    viewport->updateContents(false);
}

int FlexListBox::getSelectedRow() const
{
    return selected.isEmpty() ? -1 : selected[0];
}

int FlexListBox::getRowNumberOfComponent(juce::Component* rowComponent) const
{
    return viewport->getRowNumberOfComponent(rowComponent);
}

int FlexListBox::getRowContainingPosition(int x, int y) const
{
    if (!juce::isPositiveAndBelow(x, getWidth()) || rowHeight <= 0)
        return -1;
    // Rounded down, so the arrow above the rows is never taken for row 0.
    const int offset = viewport->getViewPositionY() + y - viewport->getY();
    // With the viewport at y 33 and no scrolling, y 20 gives -13 / 22, rounded down to -1, where
    // integer division would give 0. A y of 60 gives 27 / 22, so row 1.
    const int row = (int) std::floor((double) offset / rowHeight);
    return juce::isPositiveAndBelow(row, totalItems) ? row : -1;
}

void FlexListBox::startDragAndDrop(const juce::MouseEvent& e, const juce::SparseSet<int>& rowsToDrag,
                                   const juce::var& dragDescription)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;
    juce::Rectangle<int> area;
    for (int i = 0; i < rowsToDrag.size(); ++i)
        if (auto* rowComponent = viewport->getRowComponent(rowsToDrag[i]))
            area = area.isEmpty() ? getLocalArea(rowComponent, rowComponent->getLocalBounds())
                                  : area.getUnion(getLocalArea(rowComponent, rowComponent->getLocalBounds()));
    // None of the rows has a component with a size, so there is nothing to draw and no drag
    // starts.
    if (area.isEmpty())
        return;
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(image);
        for (int i = 0; i < rowsToDrag.size(); ++i)
            if (auto* rowComponent = viewport->getRowComponent(rowsToDrag[i]))
            {
                // The row's place inside the image. setOrigin adds to the present origin, so the
                // call with -pos takes it back for the next row.
                const auto pos = getLocalPoint(rowComponent, juce::Point<int>()) - area.getPosition();
                g.setOrigin(pos);
                g.beginTransparencyLayer(0.6f);
                rowComponent->paintEntireComponent(g, false);
                g.endTransparencyLayer();
                g.setOrigin(-pos);
            }
    }
    // From the mouse to the image's corner, so the image appears exactly over the rows. An area at
    // (0, 77) and a mouse at (40, 90) give (-40, -13).
    const auto offset = area.getPosition() - e.getEventRelativeTo(this).getPosition();
    container->startDragging(dragDescription, this, juce::ScaledImage(image), true, &offset, &e.source);
}

void FlexListBox::paint(juce::Graphics& g)
{
    // Covers a list that is painted before anything has called updateContent.
    if (!hasDoneInitialUpdate)
        updateContent();
    g.fillAll(findColour(backgroundColourId, true));
}

void FlexListBox::paintOverChildren(juce::Graphics& g)
{
    if (outlineThickness > 0)
    {
        g.setColour(findColour(outlineColourId, true));
        g.drawRect(getLocalBounds(), outlineThickness);
    }
}

void FlexListBox::resized()
{
    // The arrows are squares of the row height, centred at the top and bottom edges. The sizes are
    // plain public fields, so a new rowHeight or outlineThickness reaches this layout only when
    // resized runs again.
    upButton.setBounds((getWidth() - rowHeight) / 2, 0, rowHeight, rowHeight);
    downButton.setBounds((getWidth() - rowHeight) / 2, getHeight() - rowHeight, rowHeight, rowHeight);
    const int headerHeight = headerComponent != nullptr ? headerComponent->getHeight() : 0;
    viewport->setBounds(getLocalBounds()
                            .withTrimmedTop(arrowSpace + outlineThickness + headerHeight)
                            .withTrimmedBottom(arrowSpace + outlineThickness)
                            .reduced(outlineThickness, 0));
    viewport->setSingleStepSizes(0, rowHeight);
    viewport->updateVisibleArea(false);
}

void FlexListBox::visibilityChanged()
{
    // Makes sure the rows are updated even when the bounds, and so the visible area, stay the
    // same.
    viewport->updateVisibleArea(true);
}

void FlexListBox::colourChanged()
{
    const bool opaque = findColour(backgroundColourId, true).isOpaque();
    setOpaque(opaque);
    viewport->setOpaque(opaque);
    repaint();
}

void FlexListBox::parentHierarchyChanged()
{
    // The background colour may be inherited from a parent, so a new parent can change the
    // opacity.
    colourChanged();
}

bool FlexListBox::keyPressed(const juce::KeyPress& key)
{
    const int numVisibleRows = rowHeight > 0 ? viewport->getHeight() / rowHeight : 0;
    // Treats no selection (-1) as row 0 for the keys below. In an empty list, the row they work
    // out is out of range, which selectRow turns into clearing the selection.
    const int s = std::max(0, lastRowSelected);
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::upKey)
        selectRow(std::max(0, lastRowSelected - 1));
    else if (code == juce::KeyPress::downKey)
        selectRow(std::min(totalItems - 1, s + 1));
    else if (code == juce::KeyPress::pageUpKey)
        selectRow(std::max(0, s - numVisibleRows));
    else if (code == juce::KeyPress::pageDownKey)
        selectRow(std::min(totalItems - 1, s + numVisibleRows));
    else if (code == juce::KeyPress::homeKey)
        selectRow(0);
    else if (code == juce::KeyPress::endKey)
        selectRow(totalItems - 1);
    else if (code == juce::KeyPress::returnKey && isRowSelected(lastRowSelected))
    {
        if (model != nullptr)
            model->returnKeyPressed(lastRowSelected);
    }
    else if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) &&
             isRowSelected(lastRowSelected))
    {
        if (model != nullptr)
            model->deleteKeyPressed(lastRowSelected);
    }
    else
        return false;
    // Return, delete and backspace get here only with a selected row; otherwise they are left for
    // other components.
    return true;
}

bool FlexListBox::keyStateChanged(bool isKeyDown)
{
    using K = juce::KeyPress;
    // Claims the key state while one of these keys is held, so it is not passed on to the parent.
    return isKeyDown && (K::isKeyCurrentlyDown(K::upKey) || K::isKeyCurrentlyDown(K::pageUpKey) ||
                         K::isKeyCurrentlyDown(K::downKey) || K::isKeyCurrentlyDown(K::pageDownKey) ||
                         K::isKeyCurrentlyDown(K::homeKey) || K::isKeyCurrentlyDown(K::endKey) ||
                         K::isKeyCurrentlyDown(K::returnKey));
}

void FlexListBox::mouseUp(const juce::MouseEvent& e)
{
    // Clicks on rows, arrows or the viewport go to those components, so this sees only the list's
    // own bare area.
    if (e.mouseWasClicked() && model != nullptr)
        model->backgroundClicked(e);
}

void FlexListBox::buttonClicked(juce::Button* button)
{
    // A dimmed arrow does nothing. Scrolling leads through visibleAreaChanged to updateContents,
    // which sets both arrow states again.
    if (button == &upButton && upActive)
        viewport->setViewPosition(0, viewport->getViewPositionY() - rowHeight);
    else if (button == &downButton && downActive)
        viewport->setViewPosition(0, viewport->getViewPositionY() + rowHeight);
}

void FlexListBox::setArrowState(juce::ShapeButton& button, bool& state, bool active)
{
    // Saves a repaint on every scroll step. It relies on the flags starting as false and the
    // buttons starting in the dim colour.
    if (state == active)
        return;
    state = active;
    if (active)
        button.setColours(juce::Colour(activeArrowColour), juce::Colour(activeArrowOverColour),
                          juce::Colour(activeArrowOverColour));
    else
        button.setColours(juce::Colour(dimColour), juce::Colour(dimColour), juce::Colour(dimColour));
    button.repaint();
}
} // namespace utility
