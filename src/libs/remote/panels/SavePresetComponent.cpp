/*
 * Lets the user choose where a preset is saved and hands that choice back as a Request; nothing is
 * stored here. The two pages share one area and the visible one decides what Save means: a slot
 * and a name on the unit page, a file on the computer page. A click on Save fills the request and
 * then calls closeDialog, so the request is complete before the modal state ends. The unit page
 * reports its selection to the dialog, which enables or disables Save by it.
 */
#include "remote/panels/SavePresetComponent.h"

#include "calvora/PresetManager.h"
#include "common/RuntimeEnvironment.h"
#include "common/UserMessageScope.h"
#include "gui/BoxSeam.h"
#include "gui/Theme.h"

namespace remote
{
namespace
{
const juce::String dialogScope = "Dialogs/PresetManager";
const juce::String windowScope = "Dialogs/PresetManager/SavePresetWindow";
constexpr int tabHeight = 32;
constexpr int tabWidth = 150;
constexpr int buttonStrip = 40;
constexpr int buttonCell = 100;
} // namespace

CalvoraSavePresetComponent::CalvoraSavePresetComponent(calvora::PresetManager& manager, int initialPosition)
    : presets(manager), model(manager, false), table("Presets", model, {}, {}, {"Id", "Name", "Type"}, {})
{
    const auto font = gui::Theme::getInstance().getFont();
    label.setText(common::UserMessageScope(windowScope).getString("PresetName"), juce::dontSendNotification);
    label.setFont(font);
    // The width is the text's width rounded up plus a gap of 10: a text 61.3 wide gives 72, and
    // resized() starts the name field there.
    label.setSize(juce::roundToInt(std::ceil(font.getStringWidthFloat(label.getText()))) + 10, 20);
    label.setBorderSize({1, 0, 1, 0});
    addAndMakeVisible(label);
    nameField.setFont(font);
    addAndMakeVisible(nameField);
    addAndMakeVisible(table);

    table.onSelectionChanged = [this](int row)
    {
        // With no row selected (-1) the field keeps its text, so a typed name is not lost.
        if (row >= 0 && row < (int) presets.getPresets().size())
            nameField.setText(presets.getPresets()[(size_t) row].name, juce::dontSendNotification);
        if (onSelectionChanged)
            onSelectionChanged(row);
    };
    // The list box must know its row count first: selecting a row beyond the count it knows
    // selects nothing.
    table.updateContent();
    if (initialPosition >= 0 && initialPosition < (int) presets.getPresets().size())
    {
        table.selectRow(initialPosition, false, true);
        nameField.setText(presets.getPresets()[(size_t) initialPosition].name, juce::dontSendNotification);
    }
}

CalvoraSavePresetComponent::~CalvoraSavePresetComponent()
{
    // Detaches the table from the model while both still exist.
    table.setModel(nullptr);
}

void CalvoraSavePresetComponent::resized()
{
    label.setTopLeftPosition(0, 5);
    nameField.setBounds(label.getRight(), 5, juce::jmax(0, getWidth() - label.getRight()), 20);
    table.setBounds(0, 30, getWidth(), juce::jmax(0, getHeight() - 30));
}

//==============================================================================
SavePresetComponent::SavePresetComponent(calvora::PresetManager& presets, int initialPosition,
                                         const juce::String& initialName)
    : unitPage(std::make_unique<CalvoraSavePresetComponent>(presets, initialPosition)),
      computerPage(std::make_unique<ecosystemgui::ComputerSavePresetComponent>(
          common::RuntimeEnvironment::getInstance().getPresetsDirectory(), initialName))
{
    const common::UserMessageScope scope(dialogScope);
    unitPage->setBounds(10, 40, 450, 400);
    computerPage->setBounds(10, 40, 450, 400);
    addAndMakeVisible(*unitPage);
    addChildComponent(*computerPage);

    unitTab = createChild<gui::DialogButton>(scope.getString("Calvora"));
    computerTab = createChild<gui::DialogButton>(scope.getString("Computer"));
    for (auto* tab : {unitTab, computerTab})
    {
        tab->setSize(tabWidth, tabHeight);
        tab->setClickingTogglesState(true);
        // The shared radio group switches one tab off when the other goes on.
        tab->setRadioGroupId(1);
    }
    unitTab->setToggleState(true, juce::dontSendNotification);
    unitTab->onClick = [this] { showPage(true); };
    computerTab->onClick = [this] { showPage(false); };

    saveButton = createChild<gui::DialogButton>(scope.getString("SavePresetWindow/Save"));
    closeButton = createChild<gui::DialogButton>(scope.getString("SavePresetWindow/Close"));
    saveButton->onClick = [this] { save(); };
    closeButton->onClick = [this]
    {
        // Close ends with the same result as Save, 1, so a caller tells the two apart by the
        // request's kind, which is none here.
        request = {};
        closeDialog(1);
    };
    // Set only after the page has made its initial selection, so that selection does not reach
    // this callback; the updateSaveButton() call below accounts for it.
    unitPage->onSelectionChanged = [this](int) { updateSaveButton(); };

    closeDialog = [this](int result)
    {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(result);
        else if (isCurrentlyModal())
            exitModalState(result);
    };
    updateSaveButton();
    // Comes last because it leads to resized(), which uses both tabs and both buttons.
    setSize(500, 500);
}

SavePresetComponent::~SavePresetComponent() = default;

void SavePresetComponent::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop(10);
    auto tabRow = area.removeFromTop(tabHeight).reduced(20, 0);
    juce::FlexBox tabs;
    for (auto* tab : {unitTab, computerTab})
        tabs.items.add(juce::FlexItem(*tab).withFlex(1.0f).withMargin(juce::FlexItem::Margin(0, 5, 0, 5)));
    tabs.performLayout(tabRow);

    auto strip = area.removeFromBottom(buttonStrip);
    strip.removeFromRight(20);
    // At 500 x 500 the strip starts at y = 460. After the margin of 20, Close has the cell from x
    // = 380 to 480 and Save the one from 280 to 380, each reduced to 90 x 32.
    closeButton->setBounds(strip.removeFromRight(buttonCell).reduced(5, 4));
    saveButton->setBounds(strip.removeFromRight(buttonCell).reduced(5, 4));

    computerPage->setBounds(area);
    unitPage->setBounds(area.reduced(20, 5));
}

juce::File SavePresetComponent::withPresetExtension(const juce::File& chosen)
{
    if (chosen.isDirectory() || chosen.hasFileExtension(".kvp"))
        return chosen;
    // Only the part after the last dot is replaced: "solo.v2.txt" becomes "solo.v2.kvp".
    return chosen.getParentDirectory().getChildFile(chosen.getFileNameWithoutExtension() + ".kvp");
}

void SavePresetComponent::showPage(bool unit)
{
    unitPage->setVisible(unit);
    computerPage->setVisible(!unit);
    // Must follow the switch, as the button's state depends on which page is visible.
    updateSaveButton();
}

void SavePresetComponent::updateSaveButton()
{
    // A unit save needs the slot to store into.
    saveButton->setEnabled(!unitPage->isVisible() || unitPage->getSelectedRow() >= 0);
}

void SavePresetComponent::save()
{
    request = {};
    if (!unitPage->isVisible())
    {
        request.kind = Request::computer;
        request.file = withPresetExtension(computerPage->getSelectedFile());
        closeDialog(1);
        return;
    }
    request.kind = Request::unit;
    request.position = unitPage->getSelectedRow();
    request.name = unitPage->getName();
    // The button is disabled without a row, but the row is checked again here, so a direct call to
    // save() cannot produce a unit request without a slot.
    if (request.position >= 0 && request.name.isNotEmpty())
    {
        closeDialog(1);
        return;
    }
    // A refused save leaves the dialog open; the request is emptied so that closing the window
    // afterwards does not look like a save. Only a missing name gets a message.
    request = {};
    if (unitPage->getSelectedRow() < 0)
        return;
    const common::UserMessageScope scope(windowScope);
    gui::boxseam::showAsync(gui::boxicon::information, scope.getString("Title"), scope.getString("NoPresetName"),
                            {common::UserMessageScope("Words").getString("Ok")}, getTopLevelComponent(), {});
}
} // namespace remote
