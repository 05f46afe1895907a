/*
 * Checks the cabinet selection menu and the order of the size names in it. The fixture fills a
 * handler with eleven cabinets and registers six icons of different colours, so that an icon's
 * colour tells which file it came from. The tests make a cabinet current, rebuild the menu and
 * read it back level by level, instrument, size and cabinet, as plain entries to compare. Where
 * the menu is to be shown, a function set through setShower stands in for the pop-up and returns
 * the choice, and the former one is put back afterwards.
 */
#include "ecosystemgui/CabinetSelectionDialog.h"

#include "PickerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{
using ecosystemgui::CabinetSelectionDialog;
using pickertest::PickerCabinetHandler;
using Cabinet = ecosystem::Cabinet;

// One entry of a menu as a person reads it: id, text, ticked, and the colour of its icon
// (transparent without one).
struct Entry
{
    // A cabinet's item carries the cabinet's id plus one, so Amber with id 0 has item 1. Items
    // that open a sub-menu have 0.
    int id;
    juce::String text;
    bool ticked;
    // The default lets expected instrument and size entries leave the icon out, and so demands
    // that they have none.
    juce::uint32 icon = 0;
    bool operator==(const Entry& o) const
    {
        return id == o.id && text == o.text && ticked == o.ticked && icon == o.icon;
    }
};

// GoogleTest prints entries with this when a comparison fails. Colours are in hex like the
// constants below; std::dec then stops later numbers on the same stream from coming out in hex.
std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << "{" << e.id << ", " << e.text << ", " << (e.ticked ? "ticked" : "-") << ", " << std::hex << e.icon
               << std::dec << "}";
}

// Gives 0 for no drawable, for one that is not an image and for an invalid image. One pixel is
// enough, since each test icon is registered with a single colour.
juce::uint32 iconColour(const juce::Drawable* drawable)
{
    const auto* image = dynamic_cast<const juce::DrawableImage*>(drawable);
    if (image == nullptr || !image->getImage().isValid())
        return 0;
    return image->getImage().getPixelAt(0, 0).getARGB();
}

// Reads one level, as the iterator does not go into sub-menus by default. Each item read must also
// be enabled.
std::vector<Entry> entriesOf(const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_TRUE(item.isEnabled) << item.text;
        entries.push_back({item.itemID, item.text, item.isTicked, iconColour(item.image.get())});
    }
    return entries;
}

// The result is part of the given menu and lives no longer than it does. If nothing matches, the
// test is marked as failed but goes on with an empty menu, so the caller's comparison fails rather
// than crashes.
const juce::PopupMenu& subMenu(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu != nullptr)
            return *it.getItem().subMenu;
    ADD_FAILURE() << "no sub-menu " << text;
    static const juce::PopupMenu none;
    return none;
}

// All six differ and are opaque, so none can be mistaken for the 0 that stands for no icon.
const juce::uint32 rack = 0xff102030, computer = 0xff203040, cloud = 0xff304050;
const juce::uint32 selectedRack = 0xff405060, selectedComputer = 0xff506070, selectedCloud = 0xff607080;

class CabinetSelectionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::pair<const char*, juce::uint32> icons[] = {{"rack", rack},
                                                              {"computer", computer},
                                                              {"cloud", cloud},
                                                              {"selected_rack", selectedRack},
                                                              {"selected_computer", selectedComputer},
                                                              {"selected_cloud", selectedCloud}};
        // The folder is the name the tests pass to the dialog; the selected variants differ by the
        // prefix in the file name.
        for (const auto& [name, colour] : icons)
            resources.addPng("selection/" + juce::String(name) + ".png", 16, 16, juce::Colour(colour));
        handler.nameSize(1, "2x12");
        handler.nameSize(2, "1x12");
        handler.nameSize(3, "4x10");
        handler.nameSize(4, "Open back");
        // In list order; instruments 0 Guitar, 1 Bass, 7 Acoustic.
        handler.add({0, "Amber", 0, 1, Cabinet::Unit});
        handler.add({4, "Birch", 0, 2, Cabinet::Computer});
        // Instrument 7 comes in the list before Bass, and Acoustic also precedes Bass by name, so
        // neither list order nor names would give the order by id that the tests expect.
        handler.add({7, "Ember", 7, 3, Cabinet::Store});
        handler.add({5, "Cedar", 0, 1, Cabinet::Store});
        handler.add({6, "Dusk", 1, 3, Cabinet::Unit});
        // Shares instrument and size with Amber, so it would turn up in a group the tests compare
        // if its status were ignored. Gale does the same for Dusk's group.
        handler.add({8, "Fallow", 0, 1, Cabinet::Computer, Cabinet::Pending});
        handler.add({9, "Gale", 1, 3, Cabinet::Store, Cabinet::Unavailable});
        // No instrument: expected in the top level's "Other". Iris, next, has an instrument but no
        // size, and belongs in the "Other" inside Guitar.
        handler.add({10, "Haze", -1, 1, Cabinet::Computer});
        handler.add({11, "Iris", 0, -1, Cabinet::Unit});
        handler.add({12, "Jet", 0, 4, Cabinet::Unit});
        handler.add({13, "Kestrel", 0, 2, Cabinet::Unit});
    }

    guitest::ScopedResources resources;
    guitest::ScopedMessages messages;
    PickerCabinetHandler handler;
};

TEST(SizeNameOrder, PairsComeFirstByTheirNumbersThenTheOtherNamesByText)
{
    // Equal pairs by text ("02x12" before "2x12"); the other names by character codes.
    const std::vector<juce::String> sorted{"1x12", "2x10", "02x12", "2x12", "4x10", "4x12 slant", " 8x10", "10x4",
                                           // Not of the form AxB with non-zero numbers:
                                           "0x10", "12x", "2X12", "2x0", "Open back", "x12"};
    // Compares each name with each in both directions and with itself, which must give false: 14
    // names make 196 checks. As text "10x4" would come before " 8x10"; by numbers 8 comes before
    // 10.
    for (size_t i = 0; i < sorted.size(); ++i)
        for (size_t j = 0; j < sorted.size(); ++j)
            EXPECT_EQ(CabinetSelectionDialog::sizeNameBefore(sorted[i], sorted[j]), i < j)
                << "\"" << sorted[i] << "\" before \"" << sorted[j] << "\"";
}

TEST(SizeNameOrder, IsAStrictWeakOrderOverRandomNames)
{
    // The fixed seed makes the engine's numbers the same on each run, so a failure can be repeated
    // with the same standard library.
    std::mt19937 random(51);
    // Pieces that join into pairs, near misses, signs, blanks, zeros and a number too large for 32
    // bits.
    const juce::String pieces[] = {"x", "1", "2", "0", "12", "10", "4", " ", "-", "X", "a", "99999999999", "+3", "x0"};
    // The distribution includes both ends, hence the minus one.
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    // Length 0 yields the empty name. Names may also repeat, which is why the checks below compare
    // by value and not by index.
    std::uniform_int_distribution<int> length(0, 5);
    std::vector<juce::String> names;
    for (int n = 0; n < 80; ++n)
    {
        juce::String name;
        for (int k = length(random); k > 0; --k)
            name << pieces[piece(random)];
        names.push_back(name);
    }
    const auto before = CabinetSelectionDialog::sizeNameBefore;
    for (const auto& a : names)
    {
        EXPECT_FALSE(before(a, a)) << a;
        for (const auto& b : names)
        {
            EXPECT_FALSE(before(a, b) && before(b, a)) << a << " / " << b;
            // Different names are never equivalent: the order is total.
            EXPECT_EQ(a == b, !before(a, b) && !before(b, a)) << a << " / " << b;
            // Transitivity needs triples: 80 names make 512,000 of them.
            for (const auto& c : names)
            {
                if (before(a, b) && before(b, c))
                {
                    EXPECT_TRUE(before(a, c)) << a << " / " << b << " / " << c;
                }
            }
        }
    }
    auto copy = names;
    // std::sort has undefined behaviour with a comparator that is not a strict weak order, the
    // property the loops above check.
    std::sort(copy.begin(), copy.end(), before);
    EXPECT_TRUE(std::is_sorted(copy.begin(), copy.end(), before));
}

TEST_F(CabinetSelectionDialogTest, ReadyCabinetsAreGroupedByInstrumentIdAndSizeNameWithTheCurrentOneTicked)
{
    handler.makeCurrent(handler.getCabinetByName("Cedar"));
    CabinetSelectionDialog dialog(&handler, "selection");
    const auto& menu = dialog.rebuild();

    // Instruments by id, whatever their names and the list order; the group of cabinets
    // without an instrument last.
    EXPECT_EQ(
        entriesOf(menu),
        (std::vector<Entry>{{0, "Guitar", true}, {0, "Bass", false}, {0, "Acoustic", false}, {0, "Other", false}}));
    const auto& guitar = subMenu(menu, "Guitar");
    EXPECT_EQ(
        entriesOf(guitar),
        (std::vector<Entry>{{0, "1x12", false}, {0, "2x12", true}, {0, "Open back", false}, {0, "Other", false}}));
    // Same instrument and size: one sub-menu, in list order; the pending Fallow is absent.
    EXPECT_EQ(entriesOf(subMenu(guitar, "2x12")),
              (std::vector<Entry>{{1, "Amber", false, rack}, {6, "Cedar", true, selectedCloud}}));
    // Item ids again: Birch 4 gives 5 and Kestrel 13 gives 14.
    EXPECT_EQ(entriesOf(subMenu(guitar, "1x12")),
              (std::vector<Entry>{{5, "Birch", false, computer}, {14, "Kestrel", false, rack}}));
    EXPECT_EQ(entriesOf(subMenu(guitar, "Open back")), (std::vector<Entry>{{13, "Jet", false, rack}}));
    EXPECT_EQ(entriesOf(subMenu(guitar, "Other")), (std::vector<Entry>{{12, "Iris", false, rack}}));
    // The unavailable Gale is absent.
    EXPECT_EQ(entriesOf(subMenu(subMenu(menu, "Bass"), "4x10")), (std::vector<Entry>{{7, "Dusk", false, rack}}));
    EXPECT_EQ(entriesOf(subMenu(subMenu(menu, "Acoustic"), "4x10")), (std::vector<Entry>{{8, "Ember", false, cloud}}));
    // "Other" is a name on two levels, so each is looked up from its own parent; this one holds
    // the cabinets without an instrument.
    EXPECT_EQ(entriesOf(subMenu(menu, "Other")), (std::vector<Entry>{{0, "2x12", false}}));
    EXPECT_EQ(entriesOf(subMenu(subMenu(menu, "Other"), "2x12")), (std::vector<Entry>{{11, "Haze", false, computer}}));
}

TEST_F(CabinetSelectionDialogTest, TheTicksFollowTheCurrentCabinetAndItsIconIsTheSelectedVariant)
{
    // One dialog serves all the cases, so a tick left over from the case before would show.
    CabinetSelectionDialog dialog(&handler, "selection");
    const struct
    {
        const char* current;
        const char* instrument;
        const char* size;
        juce::uint32 icon;
    } cases[] = {{"Birch", "Guitar", "1x12", selectedComputer},
                 {"Dusk", "Bass", "4x10", selectedRack},
                 {"Haze", "Other", "2x12", selectedComputer},
                 {"Iris", "Guitar", "Other", selectedRack}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current);
        handler.makeCurrent(handler.getCabinetByName(c.current));
        const auto& menu = dialog.rebuild();
        // The comparisons below would also pass if the expected entry were missing altogether;
        // requiring a count of exactly one on each level catches that.
        int tickedInstruments = 0, tickedSizes = 0, tickedCabinets = 0;
        for (const auto& instrument : entriesOf(menu))
        {
            tickedInstruments += instrument.ticked ? 1 : 0;
            EXPECT_EQ(instrument.ticked, instrument.text == c.instrument) << instrument;
            const auto& sizes = subMenu(menu, instrument.text);
            for (const auto& size : entriesOf(sizes))
            {
                tickedSizes += size.ticked ? 1 : 0;
                // Size names recur, as 4x10 does under Bass and Acoustic, so the instrument has to
                // match as well.
                EXPECT_EQ(size.ticked, instrument.text == c.instrument && size.text == c.size) << size;
                for (const auto& cabinet : entriesOf(subMenu(sizes, size.text)))
                {
                    tickedCabinets += cabinet.ticked ? 1 : 0;
                    EXPECT_EQ(cabinet.ticked, cabinet.text == c.current) << cabinet;
                    if (cabinet.ticked)
                        EXPECT_EQ(cabinet.icon, c.icon);
                    else
                        EXPECT_TRUE(cabinet.icon == rack || cabinet.icon == computer || cabinet.icon == cloud);
                }
            }
        }
        EXPECT_EQ(tickedInstruments, 1);
        EXPECT_EQ(tickedSizes, 1);
        EXPECT_EQ(tickedCabinets, 1);
    }

    // Without a current cabinet nothing is ticked.
    handler.makeCurrent(nullptr);
    const auto& menu = dialog.rebuild();
    for (const auto& instrument : entriesOf(menu))
        EXPECT_FALSE(instrument.ticked);
}

TEST_F(CabinetSelectionDialogTest, TheChoiceSelectsTheCabinetByItsIdAndTheMenuIsTitled)
{
    handler.makeCurrent(handler.getCabinetByName("Amber"));
    CabinetSelectionDialog dialog(&handler, "selection");
    std::vector<juce::String> titles;
    std::vector<juce::Rectangle<int>> areas;
    // Choice 1 stands for id 0, Amber, and 8 for id 7, Ember. 0 is a menu closed without a choice
    // and must select nothing, so three showings leave two selected ids.
    for (int choice : {1, 0, 8})
    {
        // The choice is captured by value, the lists by reference. The former shower is put back
        // in each round, before these locals go away.
        const auto previous = CabinetSelectionDialog::setShower(
            [&, choice](const juce::PopupMenu& menu, juce::Rectangle<int> area, const juce::String& title)
            {
                EXPECT_EQ(menu.getNumItems(), 4);
                titles.push_back(title);
                areas.push_back(area);
                return choice;
            });
        dialog.show(100, 200, 300, 40);
        CabinetSelectionDialog::setShower(previous);
    }
    EXPECT_EQ(handler.selectedIds, (std::vector<int>{0, 7}));
    // One title for each showing, the one without a choice included.
    EXPECT_EQ(titles, (std::vector<juce::String>(3, "Choose a cabinet")));
    EXPECT_EQ(areas.front(), juce::Rectangle<int>(100, 200, 300, 40));
}

TEST_F(CabinetSelectionDialogTest, TheMenuIsRebuiltFromTheListAtEveryShowing)
{
    CabinetSelectionDialog dialog(&handler, "selection");
    EXPECT_EQ(dialog.rebuild().getNumItems(), 4);
    // Added after the dialog was built, so it can appear only if rebuild reads the list again.
    handler.add({20, "Larch", 1, 3, Cabinet::Unit});
    // Its item id would be -1 + 1 = 0, the value that means no choice.
    handler.add({-1, "Nowhere", 1, 3, Cabinet::Unit}); // no id that a menu item could carry
    const auto& menu = dialog.rebuild();
    // Still four, since both new cabinets belong to Bass, which already has its group.
    EXPECT_EQ(menu.getNumItems(), 4);
    EXPECT_EQ(entriesOf(subMenu(subMenu(menu, "Bass"), "4x10")),
              (std::vector<Entry>{{7, "Dusk", false, rack}, {21, "Larch", false, rack}}));

    PickerCabinetHandler empty;
    CabinetSelectionDialog nothing(&empty, "selection");
    EXPECT_EQ(nothing.rebuild().getNumItems(), 0);
    int shown = 0;
    const auto previous = CabinetSelectionDialog::setShower(
        [&shown](const juce::PopupMenu&, juce::Rectangle<int>, const juce::String&)
        {
            ++shown;
            return 0;
        });
    // Even an empty menu is handed to the shower, once, and its 0 selects nothing.
    nothing.show(0, 0, 10, 10);
    CabinetSelectionDialog::setShower(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(empty.selectedIds.empty());
}
} // namespace
