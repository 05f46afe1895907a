/*
 * Lays out two tables, a file browser and a draggable microphone, and turns drags between them
 * into edits of the slot list or into files. A drag is described by a text such as "MemorySlot:0,
 * 3". Drops on the slot table arrive through that table's callback as separate row numbers, while
 * drops on the browser come to the page, which keeps the text in pendingDescription until the
 * browser's onDrop supplies the folder. Both paths filter the numbers through rowsOf before
 * touching a row, and report through log, whose lines paint draws beside the cabinet.
 */
#include "ListsPage.h"
#include "PageLayout.h"

#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

namespace guidemo
{
namespace
{
constexpr int tableCaptionHeight = 22;
constexpr int minimumTableHeight = 360;
// Shared by both tables and the cabinet, so the log, which starts at the second table's left edge,
// always lies clear of the cabinet.
constexpr int columnWidth = 340;
constexpr int lowerHeight = 220;
// The cabinet's caption, the cabinet, the microphone's line under it and the margins.
constexpr int lowerBlock = pageMargin + tableCaptionHeight + lowerHeight + 6 + 22 + pageMargin;
// A 12-inch speaker: its cone's radius on screen stands for 150 mm.
constexpr int coneRadius = 92;
// About 1.63 mm for each pixel, so the rim of the cone at 92 pixels reads as 150 mm.
constexpr double millimetresPerPixel = 150.0 / coneRadius;

const juce::StringArray cabinetNames{
    "Brightwater 4x12 closed back", "Brightwater 2x12 open back", "Harrowgate 1x12 combo",
    "Harrowgate 4x10 vintage",      "Kestrel Bay 2x12 oversized", "Kestrel Bay 4x12 slant",
    "Marlow Fen 1x15 bass",         "Marlow Fen 8x10 fridge",     "Oakhollow 2x10 tweed",
    "Oakhollow 1x12 blackface",     "Pellridge 4x12 greenback",   "Pellridge 2x12 alnico blue",
    "Quillmoor 1x10 practice",      "Quillmoor 2x12 boutique",    "Ravensholt 4x12 modern metal",
    "Ravensholt 2x12 vertical",     "Saltmarsh 1x12 extension",   "Saltmarsh 4x12 British 75",
    "Thornbury 2x15 bass reflex",   "Thornbury 1x18 sub",         "Umberlee 4x12 American 30",
    "Umberlee 2x12 jazz open back", "Wrenfield 1x12 studio",      "Wrenfield 4x12 half stack",
    "Yarrowdale 2x10 surf",         "Yarrowdale 1x8 tube combo",  "Zephyr Reach 4x12 stereo",
    "Zephyr Reach 2x12 ported",     "Ashcombe 1x12 ceramic",      "Ashcombe 4x12 high gain"};

// The text "Empty" is what marks a slot without a cabinet: exportTo compares against this exact
// word to skip such slots, so the two must change together.
const juce::StringArray initialSlots{"Brightwater 4x12 closed back",
                                     "Oakhollow 2x10 tweed",
                                     "Empty",
                                     "Pellridge 4x12 greenback",
                                     "Empty",
                                     "Harrowgate 1x12 combo",
                                     "Empty",
                                     "Empty"};

// The row numbers of a description "name:0, 3": the ones that name a row of the list.
std::vector<int> rowsOf(const juce::StringArray& items, int rowCount)
{
    // The result is in ascending order without duplicates, which moveSlots relies on when it
    // removes rows from the back. With 30 rows, the items "3", " 0", "3", "x" and "40" give 0 and
    // 3.
    std::vector<int> rows;
    for (const auto& item : items)
    {
        const auto text = item.trim();
        // An empty text passes containsOnly, hence the second test. Allowing digits alone also
        // keeps out a minus sign, and with it a negative index.
        if (text.containsOnly("0123456789") && text.isNotEmpty() && text.getIntValue() < rowCount)
            rows.push_back(text.getIntValue());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void styleTable(gui::TableListBoxBase& table)
{
    table.setRowHeight(24);
    table.setMultipleSelectionEnabled(true);
    table.setOutlineThickness(1);
}
} // namespace

ListsPage::NamesModel::NamesModel(const juce::String& name, juce::StringArray rows_)
    : gui::ListModelBase(name), rows(std::move(rows_))
{
}

juce::String ListsPage::NamesModel::getCellText(int row, int columnId)
{
    // Rows count from 0 but are shown from 1, as in the log's messages: row 0 reads "1".
    return columnId == 1 ? juce::String(row + 1) : rows[row];
}

// A cabinet seen from the front: tolex, grille cloth and the outline of the speaker behind it.
struct ListsPage::CabinetFront : juce::Component
{
    // In the cabinet's own coordinates, the same ones the microphone's frame uses as its child. At
    // 340 by 220 pixels this is (170, 110), so it is only meaningful once the cabinet has its
    // size.
    juce::Point<int> coneCentre() const { return getLocalBounds().getCentre(); }
    void paint(juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat();
        g.setColour(juce::Colour(0xff151517));
        g.fillRoundedRectangle(area, 8.0f);
        const auto cloth = area.reduced(12.0f);
        g.setColour(juce::Colour(0xff3b3529));
        g.fillRoundedRectangle(cloth, 4.0f);
        // The weave of the cloth.
        g.setColour(juce::Colour(0x18ffffff));
        for (float x = cloth.getX(); x < cloth.getRight(); x += 4.0f)
            g.drawVerticalLine((int) x, cloth.getY(), cloth.getBottom());
        const auto c = coneCentre().toFloat();
        // The drawn circle uses the same radius as the limit on the microphone's movement, so the
        // visible rim is where the drag stops.
        const auto r = (float) coneRadius;
        g.setColour(juce::Colour(0x40000000));
        g.fillEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
        g.setColour(juce::Colour(0x60ffffff));
        g.drawEllipse(c.x - r, c.y - r, 2 * r, 2 * r, 1.5f);
        g.drawEllipse(c.x - r * 0.3f, c.y - r * 0.3f, r * 0.6f, r * 0.6f, 1.0f);
    }
};

// A microphone seen from the front: the grille of its capsule.
struct ListsPage::Microphone : juce::Component
{
    Microphone() { setSize(36, 36); }
    void paint(juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat().reduced(2.0f);
        g.setColour(juce::Colour(0xff202022));
        g.fillEllipse(area);
        g.setColour(gui::Theme::getInstance().getAccentColour().brighter(0.4f));
        g.drawEllipse(area, 2.0f);
        g.setColour(juce::Colour(0xffb8b8bc));
        const auto c = area.getCentre();
        // Five lines each way at offsets -8, -4, 0, 4 and 8. Their far ends, at (10, 8) from the
        // centre, are about 12.8 pixels out and stay inside the 16-pixel circle.
        for (int i = -2; i <= 2; ++i)
        {
            g.drawLine(c.x - 10.0f, c.y + i * 4.0f, c.x + 10.0f, c.y + i * 4.0f, 1.0f);
            g.drawLine(c.x + i * 4.0f, c.y - 10.0f, c.x + i * 4.0f, c.y + 10.0f, 1.0f);
        }
    }
};

ListsPage::ListsPage()
    : library("SarnetCabinet", cabinetNames), slots("MemorySlot", initialSlots),
      libraryTable("Cabinet library", library, {}, {}, {"#", "Cabinet"}, nullptr),
      slotsTable("Unit slots", slots, {"SarnetCabinet"}, {"MemorySlot"}, {"Slot", "Cabinet"},
                 [this](int row, bool insert, const juce::String& source, const juce::StringArray& items)
                 {
                     // An insertion between rows is treated as a reordering, with the items read
                     // as slot rows. A drop onto a row counts only when it comes from the library,
                     // where the items are library rows instead; the same number means different
                     // things in the two methods.
                     if (insert)
                         moveSlots(row, items);
                     else if (source == "SarnetCabinet")
                         dropCabinetsOnSlots(row, items);
                 }),
      exportFolder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getNonexistentChildFile("gui-demo-exports", "", false))
{
    for (auto* table : {&libraryTable, &slotsTable})
    {
        styleTable(*table);
        addAndMakeVisible(*table);
    }

    // The name was chosen as one that did not exist yet, so the destructor can delete the whole
    // folder without touching another one's contents. The folders are made before the browser,
    // which takes this one as its root.
    exportFolder.createDirectory();
    exportFolder.getChildFile("Live rig").createDirectory();
    exportFolder.getChildFile("Studio").createDirectory();
    exportFolder.getChildFile("Studio").getChildFile("Harrowgate 1x12 combo.cab").replaceWithText("cabinet\n");
    browser = std::make_unique<gui::DragAndDropTargetFileBrowser>(
        std::vector<juce::String>{"MemorySlot", "SarnetCabinet"},
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
            juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::useTreeView |
            juce::FileBrowserComponent::filenameBoxIsReadOnly,
        exportFolder, nullptr, nullptr);
    browser->setCustomRoot("Demo exports", exportFolder.getFullPathName());
    // onDrop receives just the folder. The dragged rows come from pendingDescription, which
    // itemDropped fills only around its call to handleDropAt, so this has to run within that call.
    browser->onDrop = [this](const juce::String& folder) { exportTo(folder, pendingDescription); };
    addAndMakeVisible(*browser);

    cabinet = std::make_unique<CabinetFront>();
    // The size is set here rather than in resized because coneCentre is needed below for the
    // microphone's start position.
    cabinet->setSize(columnWidth, lowerHeight);
    addAndMakeVisible(*cabinet);
    microphone = std::make_unique<Microphone>();
    // Half of 36 gives (18, 18), making the middle of the microphone its anchor rather than its
    // corner.
    const int half = microphone->getWidth() / 2;
    microphoneFrame = std::make_unique<gui::DraggableComponent>(
        *microphone, juce::Point<int>(half, half),
        [this](juce::Point<int>& p)
        {
            // The microphone stays in front of the speaker's cone.
            const auto c = cabinet->coneCentre();
            const auto offset = (p - c).toDouble();
            const double distance = offset.getDistanceFromOrigin();
            // A point beyond the rim is pulled back along the line to the centre, keeping its
            // direction. An offset of (120, 50) is 130 pixels long, is scaled by 92/130 and
            // becomes (85, 35). The distance is over 92 here, so the division can't be by zero.
            if (distance > coneRadius)
                p = c + (offset * (coneRadius / distance)).roundToInt();
        },
        [this](juce::Point<int> p) { describeMicrophone(p); }, [this] { log(microphoneLabel.getText()); });
    cabinet->addAndMakeVisible(*microphoneFrame);
    // The offset (30, -20) is about 36 pixels long, so the label starts at 59 mm.
    const auto start = cabinet->coneCentre() + juce::Point<int>(30, -20);
    microphoneFrame->updateBounds(start);
    describeMicrophone(start);

    microphoneLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    microphoneLabel.setFont(gui::Theme::getInstance().getFont().withHeight(15.0f));
    microphoneLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(microphoneLabel);

    log("Drag cabinets from the library onto a slot, slots between slots, or slots onto a folder.");
    // Comes last because a change of size calls resized, which dereferences the browser and the
    // cabinet. The height is 56 + 22 + 360 + 302 = 740, exactly what the tables need at their
    // minimum.
    setSize(1120, pageTop + tableCaptionHeight + minimumTableHeight + lowerBlock);
}

void ListsPage::resized()
{
    // Two tables of fixed width and the browser beside them take the height the lower row
    // leaves; the activity log takes the width right of the cabinet.
    const int x1 = pageMargin, x2 = x1 + columnWidth + pageMargin, x3 = x2 + columnWidth + pageMargin;
    const int tablesTop = pageTop + tableCaptionHeight;
    // At the page's initial height of 740 this is 740 - 78 - 302 = 360. A lower page keeps 360 and
    // lets the lower row run past the bottom edge; a higher one gives all the extra height to the
    // tables.
    const int tableHeight = juce::jmax(minimumTableHeight, getHeight() - tablesTop - lowerBlock);
    libraryTable.setBounds(x1, tablesTop, columnWidth, tableHeight);
    slotsTable.setBounds(x2, tablesTop, columnWidth, tableHeight);
    browser->setBounds(x3, tablesTop, juce::jmax(200, getWidth() - pageMargin - x3), tableHeight);
    for (auto* table : {&libraryTable, &slotsTable})
    {
        auto& header = table->getHeader();
        header.setColumnWidth(1, 48);
        // The name column takes what the number column, the scroll bar and one pixel of outline on
        // either side leave, so the columns fit without scrolling sideways.
        header.setColumnWidth(2, columnWidth - 48 - table->getViewport()->getScrollBarThickness() - 2);
    }

    // Measured from the table's actual bottom, so the tables must have their bounds first. The
    // log's frame in logArea has no component of its own; paint draws it from this rectangle.
    const int lowerTop = libraryTable.getBottom() + pageMargin + tableCaptionHeight;
    cabinet->setTopLeftPosition(x1, lowerTop);
    microphoneLabel.setBounds(x1, cabinet->getBottom() + 6, columnWidth, 22);
    logArea = {x2, lowerTop, juce::jmax(200, getWidth() - pageMargin - x2), lowerHeight};
}

ListsPage::~ListsPage()
{
    // The frame goes first, as it was built around the microphone and its callbacks use the
    // cabinet and the label. The browser goes before the folder it was rooted at is deleted, along
    // with the files exported there.
    microphoneFrame.reset();
    browser.reset();
    exportFolder.deleteRecursively();
}

void ListsPage::dropCabinetsOnSlots(int row, const juce::StringArray& items)
{
    // The cabinets fill the slots from the one dropped on, as far as there are slots.
    int slot = row;
    // Selected rows needn't be adjacent in the library, but they land in consecutive slots in
    // library order. Three cabinets dropped on slot row 6 of 8 fill rows 6 and 7, and the third is
    // left out.
    for (int cabinetRow : rowsOf(items, library.rows.size()))
    {
        if (slot >= slots.rows.size())
            break;
        slots.rows.set(slot, library.rows[cabinetRow]);
        log("Slot " + juce::String(slot + 1) + " now holds " + library.rows[cabinetRow] + ".");
        ++slot;
    }
    slotsTable.updateContent();
    slotsTable.deselectAllRows();
    // slot is one past the last row filled, so the selection covers just the slots that changed.
    slotsTable.selectRangeOfRows(row, slot - 1);
    slotsTable.repaint();
}

void ListsPage::moveSlots(int row, const juce::StringArray& items)
{
    // row is a position between rows, counted before anything is removed. It may equal the number
    // of slots, which means after the last one.
    const auto moved = rowsOf(items, slots.rows.size());
    if (moved.empty())
        return;
    juce::StringArray taken;
    int insertAt = row;
    // Removing from the highest row down keeps the remaining row numbers valid. Each row taken
    // from above the drop position shifts that position up by one: moving rows 1 and 2 of A B C D
    // E to position 4 leaves A D E, lowers insertAt to 2 and gives A D B C E.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
    {
        // Inserting at the front undoes the backward walk, so the moved slots keep their order.
        taken.insert(0, slots.rows[*it]);
        slots.rows.remove(*it);
        if (*it < row)
            --insertAt;
    }
    for (int i = 0; i < taken.size(); ++i)
        slots.rows.insert(insertAt + i, taken[i]);
    slotsTable.updateContent();
    slotsTable.deselectAllRows();
    slotsTable.selectRangeOfRows(insertAt, insertAt + taken.size() - 1);
    slotsTable.repaint();
    log(juce::String(taken.size()) + (taken.size() == 1 ? " slot" : " slots") + " moved to position " +
        juce::String(insertAt + 1) + ".");
}

void ListsPage::exportTo(const juce::String& folder, const juce::String& description)
{
    // The prefix decides which list the row numbers index. Whatever isn't from the slots is taken
    // as the library, as isInterestedInDragSource admits no third source.
    const bool fromSlots = description.startsWith("MemorySlot:");
    auto& model = fromSlots ? slots : library;
    juce::StringArray items;
    items.addTokens(description.fromFirstOccurrenceOf(":", false, false), ",", "");
    int written = 0;
    for (int row : rowsOf(items, model.rows.size()))
    {
        // Each file is written before the next name is chosen, so two slots with the same cabinet
        // get two files instead of one overwriting the other.
        const auto name = model.rows[row];
        if (name == "Empty")
            continue;
        // Written beside the target and renamed, so a file is there whole or not at all.
        const auto target =
            juce::File(folder).getNonexistentChildFile(juce::File::createLegalFileName(name), ".cab", false);
        juce::TemporaryFile temporary(target);
        // Only a file that was both written and moved into place is counted, so the logged number
        // can be lower than the number of rows dragged.
        if (temporary.getFile().replaceWithText("cabinet: " + name + "\n") &&
            temporary.overwriteTargetFileWithTemporary())
            ++written;
    }
    browser->refresh();
    log(juce::String(written) + (written == 1 ? " cabinet" : " cabinets") + " saved to " +
        juce::File(folder).getFileName() + ".");
}

void ListsPage::describeMicrophone(juce::Point<int> anchor)
{
    const auto offset = (anchor - cabinet->coneCentre()).toDouble();
    // For an offset of 92 pixels this gives 150. The text for the centre is chosen after rounding,
    // so it stands for anything under half a millimetre.
    const int millimetres = juce::roundToInt(offset.getDistanceFromOrigin() * millimetresPerPixel);
    microphoneLabel.setText(millimetres == 0 ? juce::String("Microphone on the centre of the cone")
                                             : "Microphone " + juce::String(millimetres) + " mm off the cone's centre",
                            juce::dontSendNotification);
}

void ListsPage::log(const juce::String& text)
{
    events.insert(0, text);
    // Keeps the eight newest lines. At 25 pixels each they take 200 of the 204 pixels paint has
    // inside the log's frame.
    events.removeRange(8, events.size());
    repaint();
}

bool ListsPage::isInterestedInDragSource(const SourceDetails& details)
{
    // The prefixes are the names given to the two models in the constructor, followed by a colon;
    // renaming a model means changing them here and in exportTo.
    const auto description = details.description.toString();
    return description.startsWith("MemorySlot:") || description.startsWith("SarnetCabinet:");
}

void ListsPage::showBrowserHover(juce::Point<int> position)
{
    juce::Rectangle<int> area;
    // The browser works in its own coordinates: the position is converted on the way in and the
    // resulting area on the way out. Outside the browser the area stays empty, which
    // paintOverChildren takes as nothing to draw.
    if (browser->getBounds().contains(position))
        area = browser->getDropArea(position - browser->getPosition()) + browser->getPosition();
    if (area != dropArea)
    {
        // Both the old and the new place need repainting, or the previous outline would stay on
        // screen.
        repaint(dropArea.expanded(3));
        dropArea = area;
        repaint(dropArea.expanded(3));
    }
}

void ListsPage::dragOperationStarted(const SourceDetails&)
{
    browser->setPassingDropsToOwner(true);
}

void ListsPage::dragOperationEnded(const SourceDetails&)
{
    browser->setPassingDropsToOwner(false);
    // (-1, -1) lies outside the browser's bounds, so it clears the highlight. It is done here too,
    // for drags that end without a drop on the page.
    showBrowserHover({-1, -1});
}

void ListsPage::itemDragEnter(const SourceDetails& details)
{
    showBrowserHover(details.localPosition);
}

void ListsPage::itemDragMove(const SourceDetails& details)
{
    showBrowserHover(details.localPosition);
}

void ListsPage::itemDragExit(const SourceDetails&)
{
    showBrowserHover({-1, -1});
}

void ListsPage::itemDropped(const SourceDetails& details)
{
    showBrowserHover({-1, -1});
    // The page is the drop target for its whole area, so a drop beside the browser also gets here
    // and is ignored.
    if (!browser->getBounds().contains(details.localPosition))
        return;
    pendingDescription = details.description.toString();
    browser->handleDropAt(details.localPosition - browser->getPosition());
    pendingDescription.clear();
}

void ListsPage::paint(juce::Graphics& g)
{
    auto& theme = gui::Theme::getInstance();
    auto& lf = theme.getLookAndFeel();
    g.fillAll(lf.findColour(juce::ResizableWindow::backgroundColourId));
    g.setColour(juce::Colours::white);
    g.setFont(theme.getFont().withHeight(22.0f));
    g.drawText("Lists, tables and drag and drop", pageMargin, 10, 600, 28, juce::Justification::centredLeft);
    g.setColour(theme.getAccentColour());
    g.fillRect(pageMargin, 40, 48, 2);

    g.setFont(theme.getFont().withHeight(13.0f));
    g.setColour(lf.findColour(juce::ComboBox::outlineColourId));
    // Captions are painted by the page in the 22-pixel band that resized leaves above each
    // component, so they follow the component's bounds.
    const auto caption = [&g](const juce::Component& c, const juce::String& text)
    {
        g.drawText(text, c.getX(), c.getY() - tableCaptionHeight, c.getWidth(), tableCaptionHeight - 4,
                   juce::Justification::bottomLeft, true);
    };
    caption(libraryTable, "Cabinet library: drag rows onto a slot or a folder");
    caption(slotsTable, "Unit slots: drop cabinets onto, slots between");
    caption(*browser, "Computer: drop slots onto a folder");
    caption(*cabinet, "Microphone placement: drag the microphone");

    // What the last drops did, newest first.
    g.drawText("What happened", logArea.getX(), logArea.getY() - tableCaptionHeight, logArea.getWidth(),
               tableCaptionHeight - 4, juce::Justification::bottomLeft, true);
    g.setColour(juce::Colour(0xff2a2a2c));
    g.fillRect(logArea);
    g.setColour(juce::Colour(0xff4a4a4e));
    g.drawRect(logArea);
    g.setFont(theme.getFont().withHeight(15.0f));
    auto line = logArea.reduced(12, 8).withHeight(25);
    for (int i = 0; i < events.size(); ++i)
    {
        g.setColour(i == 0 ? juce::Colours::white : juce::Colours::white.withAlpha(0.55f));
        g.drawText(events[i], line, juce::Justification::centredLeft, true);
        line.translate(0, 25);
    }
}

void ListsPage::paintOverChildren(juce::Graphics& g)
{
    // Drawn after the children, since the browser would cover an outline made in paint.
    if (dropArea.isEmpty())
        return;
    g.setColour(gui::Theme::getInstance().getAccentColour());
    g.drawRect(dropArea, 2);
}
} // namespace guidemo
