/*
 * Shows one bank at a time and passes the user's actions on. setBank changes the current bank, the
 * model, the lit button, the selection and the table together; the bank buttons call it and the
 * constructor ends with it. A change event from the bank manager refreshes the table. A drop goes
 * from BankTable through the callback it was given to onFilesDropped, which receives the current
 * bank as well, and the defragment button starts a command for that same bank.
 */
#include "UserIRSlotList.h"

#include "remote/DefragmentCalvoraMemoryCommand.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitSession.h"

#include "common/Logger.h"
#include "gui/Theme.h"

namespace vq
{
namespace
{
constexpr const char* bankTextScope = "Windows/CalvoraWindow/UserIRManager";

// The look-and-feel's colour with red, green and blue at 5/7, alpha kept.
juce::Colour dimmed(juce::Colour colour)
{
    // The product is computed as int, so it does not wrap at 255: 255 * 5 / 7 gives 182.
    auto scale = [](juce::uint8 c) { return (juce::uint8)(c * 5 / 7); };
    return juce::Colour(scale(colour.getRed()), scale(colour.getGreen()), scale(colour.getBlue()), colour.getAlpha());
}
} // namespace

// The bank table: files go to the bank's next free slot whatever row they are dropped on, so the
// drop row lights up for the whole drag and any drop on the table counts.
class UserIRSlotList::BankTable : public gui::TableListBoxBase
{
public:
    BankTable(UserIRSlotListModel& model, ItemsDropped dropped)
        : gui::TableListBoxBase(tableName, model, {fileDragType}, {fileDragType}, {"Slot", "Name", "Length"},
                                std::move(dropped)),
          slots(model)
    {
    }

    void itemDragEnter(const SourceDetails&) override { highlightDropRow(); }
    void itemDragMove(const SourceDetails&) override { highlightDropRow(); }
    // Passes the entry count, which is the index of the drop row, as the row of every drop.
    // "UserIRFile:a,,b" hands on the items a and b; a description with the right prefix but no
    // items still calls the callback, with an empty list.
    void itemDropped(const SourceDetails& details) override
    {
        // Cleared before the description is checked, so a drop that is turned away leaves no row
        // lit.
        slots.setDropHighlight(-1, false);
        repaint();
        const auto description = details.description.toString();
        if (!onItemsDropped || !description.startsWith(fileDragType))
            return;
        juce::StringArray items;
        items.addTokens(description.fromFirstOccurrenceOf(":", false, false), ",", "");
        items.removeEmptyStrings();
        onItemsDropped(slots.getEntryCount(), false, fileDragType, items);
    }

private:
    void highlightDropRow()
    {
        // The count is read again on each drag event, so the highlight moves with the drop row if
        // the bank's list changes during a drag.
        slots.setDropHighlight(slots.getEntryCount(), false);
        repaint();
    }

    UserIRSlotListModel& slots;
};

// The order of the members matters. defragmentationTexts must be declared before defragmentButton,
// whose caption comes from it, and the model before the table that refers to it. On destruction
// the observer, declared after the table, goes first, so no bank event reaches a table that is
// gone.
UserIRSlotList::UserIRSlotList(remote::UnitSession& s, calvora::UserIRBankManager& b)
    : banks(b), session(s), model(b, 1), bankObserver(b.getSubject(),
                                                      [this](const calvora::UserIRBankManager::UserIRBankChangedEvent&)
                                                      {
                                                          refresh();
                                                          repaint();
                                                      }),
      defragmentButton(defragmentationTexts.getString("Button"))
{
    const common::UserMessageScope texts(bankTextScope);
    auto& lf = gui::Theme::getInstance().getLookAndFeel();
    const auto offText = dimmed(lf.findColour(juce::TextButton::textColourOffId));
    for (int i = 0; i < 4; ++i)
    {
        auto button = std::make_unique<juce::TextButton>(texts.getString("Bank" + juce::String(i)));
        button->setClickingTogglesState(true);
        button->setRadioGroupId(bankGroup, juce::dontSendNotification);
        // Every button joins the table below it; only inner sides join a neighbour, so the first
        // has no left connection and the last no right one.
        int edges = juce::Button::ConnectedOnBottom;
        if (i > 0)
            edges |= juce::Button::ConnectedOnLeft;
        if (i < 3)
            edges |= juce::Button::ConnectedOnRight;
        button->setConnectedEdges(edges);
        button->setColour(juce::TextButton::textColourOffId, offText);
        button->setColour(juce::TextButton::buttonOnColourId, gui::Theme::getInstance().getAccentColour());
        button->onClick = [this, bank = i + 1]
        {
            // Ignores the click of a button that the radio group has just switched off, which
            // would otherwise bring its old bank back.
            if (bankButtons[(size_t) bank - 1]->getToggleState())
                setBank(bank);
        };
        addAndMakeVisible(*button);
        bankButtons[(size_t) i] = std::move(button);
    }

    // currentBank is read when the drop happens, so the callback gets the bank shown at that
    // moment.
    table = std::make_unique<BankTable>(model,
                                        [this](int row, bool, const juce::String&, const juce::StringArray& items)
                                        {
                                            if (onFilesDropped)
                                                onFilesDropped(currentBank, row, items);
                                        });
    table->setMultipleSelectionEnabled(true);
    table->getHeader().setStretchToFitActive(true);
    addAndMakeVisible(*table);

    defragmentButton.onClick = [this] { launchDefragmentation(); };
    addAndMakeVisible(defragmentButton);

    // Comes last because setBank uses the buttons and the table without checking for null.
    setBank(1);
}

UserIRSlotList::~UserIRSlotList() = default;

gui::TableListBoxBase& UserIRSlotList::getTable() const
{
    return *table;
}

void UserIRSlotList::setBank(int bank)
{
    if (bank < calvora::UserIRBankManager::firstBank || bank > calvora::UserIRBankManager::lastBank)
        return;
    currentBank = bank;
    // The model must change before refresh, which makes the table ask it for the new row count.
    // The button is lit without notification so that its onClick does not call setBank again. The
    // selection holds row numbers, which would stand for other IRs in the new bank.
    model.setBank(bank);
    bankButtons[(size_t) bank - 1]->setToggleState(true, juce::dontSendNotification);
    table->deselectAllRows();
    refresh();
    repaint();
}

// The explicit repaint covers changes that keep the number of rows, such as a new name. The table
// must exist.
void UserIRSlotList::refresh()
{
    table->updateContent();
    table->repaint();
}

void UserIRSlotList::launchDefragmentation()
{
    auto context = session.create(remote::progress::overallAndDetail());
    if (context == nullptr)
    {
        VQ_LOG_ERROR("Memory of user-IR bank " + juce::String(currentBank) + " not optimized: the unit has no model");
        return;
    }
    model::ExecutionContextOptions options;
    options.title = defragmentationTexts.getString("Title");
    // The context is handed over by move and must not be used after this call.
    remote::ModalExecutionContext::execute<remote::defragmentation::DefragmentCalvoraMemoryCommand>(
        std::move(context), options, {}, currentBank, defragmentationTexts);
}

void UserIRSlotList::resized()
{
    auto area = getLocalBounds();
    auto strip = area.removeFromTop(bankBarHeight);
    const int width = strip.getWidth();
    // Each right edge is computed like the next left edge, so rounding leaves no gaps: a width of
    // 402 gives edges at 0, 100, 201, 301 and 402.
    for (int i = 0; i < 4; ++i)
    {
        // Shared equally; the last takes what the division leaves.
        const int left = width * i / 4, right = width * (i + 1) / 4;
        bankButtons[(size_t) i]->setBounds(strip.getX() + left, strip.getY(), right - left, strip.getHeight());
    }
    auto bottom = area.removeFromBottom(defragmentHeight);
    defragmentButton.setBounds(bottom.removeFromRight(defragmentWidth));
    table->setBounds(area);
}
} // namespace vq
