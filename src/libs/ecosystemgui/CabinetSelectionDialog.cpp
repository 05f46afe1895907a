/*
 * Turns the handler's filtered cabinets into a menu of instruments, sizes and cabinets, and the
 * chosen item back into a selection. rebuild() works in two passes: it first files each listed
 * cabinet into nested maps keyed by instrument and size record, then joins the finished size menus
 * into instrument menus. show() runs rebuild(), presents the result and hands the chosen id to the
 * handler. Item ids are cabinet ids plus one, and both methods must agree on that. The function
 * that presents the menu is shared by all instances.
 */
#include "ecosystemgui/CabinetSelectionDialog.h"

#include "common/UserMessageScope.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetSize.h"
#include "ecosystem/Instrument.h"
#include "gui/DialogWindow.h"
#include "gui/ResourceLoader.h"
#include "gui/Theme.h"

#include <algorithm>
#include <limits>

namespace ecosystemgui
{
namespace
{
const char* const scopeName = "Dialogs/CabinetSelection";

// The one stored presenter, created on first use. It is returned by reference so that setShower()
// can exchange it in place; while it is empty, show() falls back to the modal dialog.
CabinetSelectionDialog::Shower& currentShower()
{
    static CabinetSelectionDialog::Shower instance;
    return instance;
}

// The integer a text starts with as a stream reads it (blanks skipped, an optional sign,
// then digits); 0 without digits. Names come from outside: the value saturates instead of
// overflowing.
long long leadingValue(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    constexpr long long limit = std::numeric_limits<int>::max();
    // Clamping after each digit keeps the value at 2147483647 or less before the next
    // multiplication, so the product always fits a long long: "99999999999" gives 2147483647.
    for (; p.isDigit(); ++p)
        value = std::min(limit, value * 10 + (long long) (*p - '0'));
    return negative ? -value : value;
}

// The (A, B) of a size name of the form "AxB"; false for any other name.
bool parseSizeName(const juce::String& name, long long& a, long long& b)
{
    // The split is at the first "x": "4x12" gives 4 and 12, and so does "4x12 Open", as reading
    // stops at the first non-digit. "Box 12" splits after "Bo", which reads as 0 and is refused.
    const int x = name.indexOfChar('x');
    if (x < 0 || x == name.length() - 1)
        return false;
    a = leadingValue(name.substring(0, x));
    b = leadingValue(name.substring(x + 1));
    return a != 0 && b != 0;
}

std::unique_ptr<juce::Drawable> loadIcon(const juce::String& path)
{
    auto icon = std::make_unique<juce::DrawableImage>();
    icon->setImage(gui::ResourceLoader::loadImage(path));
    return icon;
}

// The position of a location's plain icon in the icons array; the selected variant lies three
// places further on. Any location other than unit and computer gets the cloud.
int iconSlot(int location)
{
    switch (location)
    {
        case CabinetHandler::OnUnit:
            return 0;
        case CabinetHandler::OnComputer:
            return 1;
        default:
            return 2;
    }
}
} // namespace

CabinetSelectionDialog::CabinetSelectionDialog(CabinetHandler* cabinetHandler, const juce::String& folder)
    : handler(cabinetHandler)
{
    const char* names[] = {"/rack.png", "/computer.png", "/cloud.png"};
    for (int i = 0; i < 3; ++i)
    {
        icons[i] = loadIcon(folder + names[i]);
        // substring(1) drops the leading slash so that the prefix can go before the file name:
        // "/rack.png" becomes "/selected_rack.png", stored in slot 3.
        icons[i + 3] = loadIcon(folder + "/selected_" + juce::String(names[i]).substring(1));
    }
}

CabinetSelectionDialog::~CabinetSelectionDialog() = default;

bool CabinetSelectionDialog::sizeNameBefore(const juce::String& a, const juce::String& b)
{
    if (a == b)
        return false;
    long long aa = 0, ab = 0, ba = 0, bb = 0;
    const bool aParsed = parseSizeName(a, aa, ab);
    const bool bParsed = parseSizeName(b, ba, bb);
    // Exactly one name has the "AxB" form here, and that one goes first.
    if (aParsed != bParsed)
        return aParsed;
    // Numbers are compared as numbers: "2x12" comes before "10x10", which plain text order would
    // reverse. Names with equal pairs, such as "4x12" and "4x12 Open", fall through to the text
    // comparison.
    if (aParsed && (aa != ba || ab != bb))
        return aa != ba ? aa < ba : ab < bb;
    return a.compare(b) < 0;
}

const juce::Drawable* CabinetSelectionDialog::getIcon(int location, bool selected) const
{
    return icons[iconSlot(location) + (selected ? 3 : 0)].get();
}

const juce::PopupMenu& CabinetSelectionDialog::rebuild()
{
    // Both are emptied together: the groups hold half-built menus, and entries from the last
    // showing would otherwise appear again beside the new ones.
    mainMenu = juce::PopupMenu();
    instruments.clear();
    if (handler == nullptr)
        return mainMenu;

    const auto cabinets = handler->getFilteredCabinets();
    const ecosystem::Cabinet* current = handler->hasCurrentCabinet() ? handler->getCurrentCabinet() : nullptr;
    const juce::String otherName = common::UserMessageScope(scopeName).getString("Other");

    // false sorts before true, so a key such as {false, 900} still precedes {true, 0}, and the
    // group without a record ends up last whatever the ids are.
    auto instrumentKey = [](const ecosystem::Cabinet& c)
    {
        const auto* record = c.instrument.getValue();
        return record != nullptr ? GroupKey{false, record->getId()} : GroupKey{true, 0};
    };
    auto sizeKey = [](const ecosystem::Cabinet& c)
    {
        const auto* record = c.size.getValue();
        return record != nullptr ? GroupKey{false, record->getId()} : GroupKey{true, 0};
    };

    for (const auto* cabinet : cabinets)
    {
        if (cabinet == nullptr || cabinet->getStatus() != ecosystem::Cabinet::Ready)
            continue;
        // Item id 0 means "nothing chosen": a cabinet whose id cannot be shifted by one is not
        // selectable from the menu.
        const int id = cabinet->getId();
        if (id < 0 || id == std::numeric_limits<int>::max())
            continue;
        const auto iKey = instrumentKey(*cabinet);
        // The first cabinet of a group creates it, and the name is filled in while it is still
        // empty. References into a std::map stay valid when later cabinets add groups.
        auto& instrument = instruments[iKey];
        if (instrument.name.isEmpty())
            instrument.name = iKey.first ? otherName : cabinet->instrument.getValue()->getName();
        const auto sKey = sizeKey(*cabinet);
        auto& size = instrument.sizes[sKey];
        if (size.name.isEmpty())
            size.name = sKey.first ? otherName : cabinet->size.getValue()->getName();

        const bool isCurrent = cabinet == current;
        juce::PopupMenu::Item item(cabinet->getName());
        // Cabinet 0 becomes item 1, which keeps 0 free for "nothing chosen"; show() subtracts the
        // one again.
        item.itemID = id + 1;
        item.isEnabled = true;
        item.isTicked = isCurrent;
        // The menu item owns its image, so it gets a copy and the dialog keeps its icon for the
        // next item.
        if (const auto* icon = getIcon(cabinet->getLocation(), isCurrent))
            item.image = icon->createCopy();
        size.cabinets.addItem(std::move(item));
    }

    // This needs a second pass because addSubMenu() takes its menu by value: cabinets added to a
    // size menu afterwards would not show up in the instrument menu.
    for (auto& [iKey, instrument] : instruments)
    {
        // Compared by key and not by membership, so the instrument is ticked even when the filters
        // hide the current cabinet but let through another one of the same instrument.
        const bool marked = current != nullptr && instrumentKey(*current) == iKey;
        std::vector<std::pair<const GroupKey, SizeGroup>*> sizes;
        for (auto& entry : instrument.sizes)
            sizes.push_back(&entry);
        // The map is in id order, so pointers to its entries are sorted by name instead. Two size
        // records with the same name are neither before the other, and the lower id then decides,
        // which keeps their order fixed.
        std::sort(sizes.begin(), sizes.end(),
                  [](const auto* a, const auto* b)
                  {
                      // The group without a size record comes last.
                      if (a->first.first != b->first.first)
                          return b->first.first;
                      if (sizeNameBefore(a->second.name, b->second.name))
                          return true;
                      if (sizeNameBefore(b->second.name, a->second.name))
                          return false;
                      return a->first.second < b->first.second;
                  });
        for (auto* entry : sizes)
        {
            // The size alone is not enough: the same size record can occur under several
            // instruments, and only the one below the current instrument is ticked.
            const bool ticked = marked && sizeKey(*current) == entry->first;
            instrument.sizeMenu.addSubMenu(entry->second.name, entry->second.cabinets, true, juce::Image(), ticked);
        }
        mainMenu.addSubMenu(instrument.name, instrument.sizeMenu, true, juce::Image(), marked);
    }
    return mainMenu;
}

void CabinetSelectionDialog::show(int x, int y, int width, int height)
{
    rebuild();
    const auto title = common::UserMessageScope(scopeName).getString("Title");
    gui::Theme::getInstance();
    const juce::Rectangle<int> area(x, y, width, height);
    const int chosen = currentShower() ? currentShower()(mainMenu, area, title)
                                       : gui::DialogWindow::showModal(mainMenu, area, title, title);
    // Zero and negative results select nothing. Otherwise the shift from rebuild() is undone: item
    // 1 selects cabinet 0.
    if (chosen > 0 && handler != nullptr)
        handler->selectCabinetById(chosen - 1);
}

CabinetSelectionDialog::Shower CabinetSelectionDialog::setShower(Shower shower)
{
    // Handing back the old function lets a caller restore it later.
    return std::exchange(currentShower(), std::move(shower));
}
} // namespace ecosystemgui
