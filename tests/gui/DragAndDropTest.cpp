// Drop targets and draggable things beside the tables: the file browser's extra root and the
// folder a drop lands in, and the draggable frame's placement, constraint and reports.
#include "gui/DragAndDropTargetFileBrowser.h"
#include "gui/DraggableComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::useTreeView;

// The tree row showing that file, or -1.
int rowOf(juce::FileTreeComponent& tree, const juce::File& file)
{
    for (int i = 0; i < tree.getNumRowsInTree(); ++i)
        if (tree.getItemOnRow(i)->getUniqueName() == file.getFullPathName())
            return i;
    return -1;
}
} // namespace

TEST(DragAndDropTargetFileBrowser, PutsTheCustomRootFirstInPlaceOfARootOfTheSameName)
{
    testsupport::TempFolder folder;
    gui::DragAndDropTargetFileBrowser browser({"CalvoraPreset"}, browserFlags, folder.get(), nullptr, nullptr);
    EXPECT_EQ(browser.getAcceptedSourceNames(), std::vector<juce::String>{"CalvoraPreset"});
    juce::StringArray defaultNames, defaultPaths;
    browser.getRoots(defaultNames, defaultPaths);
    // A root the system offers, such as the home folder (empty names are separators).
    juce::String existing;
    for (const auto& name : defaultNames)
        if (name.isNotEmpty())
            existing = name;
    ASSERT_TRUE(existing.isNotEmpty());
    ASSERT_NE(defaultNames.indexOf(existing), 0); // so that putting it first is a change

    struct Case
    {
        juce::String name;
        int added; // roots more than the default list
    } cases[] = {{existing, 0}, {"Unit presets", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.toStdString());
        browser.setCustomRoot(c.name, folder.get().getFullPathName());
        juce::StringArray names, paths;
        browser.getRoots(names, paths);
        ASSERT_EQ(names.size(), defaultNames.size() + c.added);
        ASSERT_EQ(paths.size(), names.size());
        EXPECT_EQ(names[0], c.name);
        EXPECT_EQ(paths[0], folder.get().getFullPathName());
        EXPECT_EQ(names.indexOf(c.name, false, 1), -1); // only once
        // The other roots keep their order and paths.
        names.remove(0);
        paths.remove(0);
        const int replaced = defaultNames.indexOf(c.name);
        auto expectedNames = defaultNames;
        auto expectedPaths = defaultPaths;
        if (replaced >= 0)
        {
            expectedNames.remove(replaced);
            expectedPaths.remove(replaced);
        }
        EXPECT_EQ(names, expectedNames);
        EXPECT_EQ(paths, expectedPaths);
    }
}

TEST(DragAndDropTargetFileBrowser, ADropGivesTheFolderUnderThePointOrTheShownFolder)
{
    testsupport::TempFolder folder;
    const auto presets = folder.get().getChildFile("Presets");
    ASSERT_TRUE(presets.createDirectory());
    const auto file = folder.get().getChildFile("Bright lead.preset");
    ASSERT_TRUE(file.replaceWithText("x"));

    gui::DragAndDropTargetFileBrowser browser({"CalvoraPreset"}, browserFlags, folder.get(), nullptr, nullptr);
    browser.setBounds(0, 0, 500, 400);
    auto* tree = dynamic_cast<juce::FileTreeComponent*>(browser.getDisplayComponent());
    ASSERT_NE(tree, nullptr);
    // The folder is read on the browser's own thread.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rowOf(*tree, presets) >= 0 && rowOf(*tree, file) >= 0; }));

    std::vector<juce::String> drops;
    const auto dropOnRow = [&](int row)
    {
        const auto area = tree->getItemOnRow(row)->getItemPosition(true);
        browser.handleDropAt(browser.getLocalPoint(tree, area.getCentre()));
    };
    dropOnRow(rowOf(*tree, file)); // without onDrop: nothing
    browser.onDrop = [&drops](const juce::String& path) { drops.push_back(path); };
    dropOnRow(rowOf(*tree, presets));
    dropOnRow(rowOf(*tree, file));
    // Below the two items of the tree.
    browser.handleDropAt(browser.getLocalPoint(tree, juce::Point<int>(20, tree->getHeight() - 5)));
    const std::vector<juce::String> expected{presets.getFullPathName(), folder.get().getFullPathName(),
                                             folder.get().getFullPathName()};
    EXPECT_EQ(drops, expected);

    // Where the destination shows: the row under the point, else the whole tree.
    const auto treeArea = browser.getLocalArea(tree, tree->getLocalBounds());
    const auto presetsRow = tree->getItemOnRow(rowOf(*tree, presets))->getItemPosition(true);
    const auto rowArea = browser.getDropArea(browser.getLocalPoint(tree, presetsRow.getCentre()));
    EXPECT_EQ(rowArea.getY(), browser.getLocalPoint(tree, presetsRow.getPosition()).y);
    EXPECT_EQ(rowArea.getHeight(), presetsRow.getHeight());
    EXPECT_EQ(rowArea.getWidth(), tree->getWidth());
    EXPECT_EQ(browser.getDropArea(browser.getLocalPoint(tree, juce::Point<int>(20, tree->getHeight() - 5))), treeArea);
}

TEST(DragAndDropTargetFileBrowser, LetsDragsThroughItsTreeToTheOwnerWhileAsked)
{
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.get().getChildFile("Presets").createDirectory());
    juce::Component owner;
    owner.setBounds(0, 0, 600, 500);
    owner.setVisible(true);
    gui::DragAndDropTargetFileBrowser browser({}, browserFlags, folder.get(), nullptr, nullptr);
    browser.setBounds(50, 20, 500, 400);
    owner.addAndMakeVisible(browser);
    auto* tree = dynamic_cast<juce::FileTreeComponent*>(browser.getDisplayComponent());
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->getNumRowsInTree() > 0; }));
    // A drag finds its target from the component under the pointer upwards.
    const auto overTree = owner.getLocalPoint(tree, tree->getItemOnRow(0)->getItemPosition(true).getCentre());
    const auto hitIsInTree = [&] { return tree->isParentOf(owner.getComponentAt(overTree)); };

    EXPECT_TRUE(hitIsInTree());
    browser.setPassingDropsToOwner(true);
    EXPECT_EQ(owner.getComponentAt(overTree), &browser);
    browser.setPassingDropsToOwner(false);
    EXPECT_TRUE(hitIsInTree());
}

TEST(DraggableComponent, PlacesTheFrameSoThatItsAnchorLiesOnThePosition)
{
    juce::Component content;
    content.setBounds(7, 9, 40, 60);
    gui::DraggableComponent frame(content, {10, 5}, nullptr, nullptr, nullptr);
    EXPECT_EQ(frame.getBounds(), juce::Rectangle<int>(7, 9, 40, 60));
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 40, 60));
    EXPECT_EQ(content.getParentComponent(), &frame);
    bool clicks = true, childClicks = true;
    content.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_TRUE(content.isVisible());

    // 5 up from the bottom of a 60-high content is 55 down from the top.
    EXPECT_EQ(frame.getAnchorPosition(), juce::Point<int>(10, 55));
    const struct
    {
        juce::Point<int> position, topLeft;
    } cases[] = {{{100, 200}, {90, 145}}, {{10, 55}, {0, 0}}, {{0, 0}, {-10, -55}}};
    for (const auto& c : cases)
    {
        frame.updateBounds(c.position);
        EXPECT_EQ(frame.getBounds(), juce::Rectangle<int>(c.topLeft.x, c.topLeft.y, 40, 60));
        EXPECT_EQ(frame.getPosition() + frame.getAnchorPosition(), c.position);
    }
}

TEST(DraggableComponent, DragsUnderTheConstraintAndReportsTheAnchor)
{
    juce::Component parent;
    parent.setBounds(0, 0, 400, 400);
    juce::Component content;
    content.setBounds(0, 0, 40, 60);
    std::vector<juce::Point<int>> moves;
    int dragEnds = 0;
    // The anchor may not go left of x = 50 nor below y = 300.
    gui::DraggableComponent frame(
        content, {10, 5},
        [](juce::Point<int>& p)
        {
            p.x = juce::jmax(p.x, 50);
            p.y = juce::jmin(p.y, 300);
        },
        [&moves](juce::Point<int> p) { moves.push_back(p); }, [&dragEnds] { ++dragEnds; });
    parent.addAndMakeVisible(frame);
    frame.updateBounds({100, 100});

    // The constrainer moves the whole frame so that the anchor keeps to the rule.
    juce::Rectangle<int> bounds(0, 0, 40, 60);
    frame.checkBounds(bounds, frame.getBounds(), parent.getLocalBounds(), false, false, false, false);
    EXPECT_EQ(bounds, juce::Rectangle<int>(40, 0, 40, 60));
    bounds = {200, 300, 40, 60};
    frame.checkBounds(bounds, frame.getBounds(), parent.getLocalBounds(), false, false, false, false);
    EXPECT_EQ(bounds, juce::Rectangle<int>(200, 245, 40, 60));

    // Events of the left button, at positions relative to where the frame was pressed.
    const auto event = [&frame](juce::Point<float> at, juce::Point<float> down, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &frame, &frame, now,
                                down, now, 1, dragged);
    };
    const auto drag = [&frame, &event](juce::Point<float> from, juce::Point<float> to)
    {
        frame.mouseDown(event(from, from, false));
        frame.mouseDrag(event(to, from, true));
        frame.mouseUp(event(to, from, true));
    };
    drag({20, 20}, {50, 40}); // 30 right, 20 down: allowed
    EXPECT_EQ(frame.getPosition() + frame.getAnchorPosition(), juce::Point<int>(130, 120));
    drag({20, 20}, {-200, 400}); // far left and down: held at the limits
    EXPECT_EQ(frame.getPosition() + frame.getAnchorPosition(), juce::Point<int>(50, 300));
    EXPECT_EQ(moves, (std::vector<juce::Point<int>>{{130, 120}, {50, 300}}));
    EXPECT_EQ(dragEnds, 2);

    frame.setDraggingEnabled(false);
    drag({20, 20}, {60, 20});
    EXPECT_EQ(frame.getPosition() + frame.getAnchorPosition(), juce::Point<int>(50, 300));
    EXPECT_EQ(moves.size(), 2u);
    EXPECT_EQ(dragEnds, 3); // the end of a press is told even when dragging is off
}
