/*
 * Lays out and animates the load and save sheets and passes the user's choice to their listeners.
 * The base view owns the headings, the two buttons and the slide, while each derived view supplies
 * the element in the middle and hands it over with finishConstruction. resized fills two sets of
 * bounds, shown and hidden, and visibilityChanged starts the slide towards one of them. Listener
 * calls and file choosers may end with the view deleted, so the code checks a SafePointer before
 * it touches members again.
 */
#include "presets/PresetViews.h"

#include "presets/PresetPrompts.h"

#include "KivoModel/ProductDefinition.h"

#include <cmath>

namespace
{
constexpr int wordMarkResource = 4;

void styleHeading(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    // The look maps the face to its bundled regular face.
    label.setFont(juce::Font("T-Star Pro Regular", 60.0f, juce::Font::plain).withExtraKerningFactor(0.1f));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setBorderSize({});
}

std::unique_ptr<juce::Drawable> wordMarkOf(const ProductDefinition& definition)
{
    // A definition without this resource gives no drawable, and the sheet then simply has no word
    // mark.
    const auto resource = definition.getResource(wordMarkResource);
    if (resource.isEmpty())
        return nullptr;
    return juce::Drawable::createFromImageData(resource.data, resource.size);
}
} // namespace

// Builds only the shared parts. The middle element is a member of the derived class and does not
// exist yet, so it cannot be added here.
PresetSheetView::PresetSheetView(const ProductDefinition& definition, const juce::String& labelPrefix,
                                 const juce::String& heading, const juce::String& mainText,
                                 const juce::String& fileText, int fileWidth)
    : heading1Label(labelPrefix + " Preset Heading1 Label"), heading2Label(labelPrefix + " Preset Heading2 Label"),
      mainButtonComponent(mainText, juce::Colours::white, juce::Colours::white, juce::Colours::transparentBlack, 3),
      fileButtonComponent(fileText, juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                          juce::Colours::white, 0),
      fileButtonWidth(fileWidth)
{
    setWantsKeyboardFocus(true);
    if ((wordMark = wordMarkOf(definition)) != nullptr)
        addAndMakeVisible(*wordMark);
    styleHeading(heading1Label, heading);
    styleHeading(heading2Label, "CONFIGURATION");
    for (auto* button : {&mainButtonComponent, &fileButtonComponent})
    {
        button->setButtonText(button->getName());
        button->setClickingTogglesState(false);
        button->setWantsKeyboardFocus(true);
        button->addListener(static_cast<ModifierKeyButton::Listener*>(this));
    }
}

PresetSheetView::~PresetSheetView() = default;

// Derived destructors must call this first: the slide steps point to the middle element, which is
// destroyed before this base and its animator. The callback is cleared before the stop, so
// stopping cannot run it.
void PresetSheetView::stopSlide()
{
    animator.onFinished = nullptr;
    animator.stop();
}

// Must be called once, from the derived constructor. The steps keep pointers into shown and
// hidden, so a slide uses the bounds from the latest resized. When the sheet appears, both
// headings start at 0 and the other three elements follow 250 apart; when it hides, everything
// starts together.
void PresetSheetView::finishConstruction(juce::Component& middleElement)
{
    elements = {&heading1Label, &heading2Label, &middleElement, &mainButtonComponent, &fileButtonComponent};
    const int starts[numElements] = {0, 0, 250, 500, 750};
    for (size_t i = 0; i < elements.size(); ++i)
    {
        elements[i]->setAlpha(0.0f);
        addAndMakeVisible(*elements[i]);
        shownSteps.push_back({elements[i], false, &shown[i], 1.0f, starts[i], 500, 0, 0});
        hiddenSteps.push_back({elements[i], false, &hidden[i], 0.0f, 0, 0, 0, 0});
    }
    animator.onFinished = [this] { animating = false; };
}

// Slices the sheet from the top and puts the file button at the bottom. With a height of 700 and
// the load view's middle slice of 315, the mark takes 20 to 70, the headings 70 to 190, the middle
// 190 to 505, the main button 505 to 545 and the file button 640 to 680.
void PresetSheetView::resized()
{
    auto area = getLocalBounds().reduced(20);
    const auto markSlice = area.removeFromTop(50);
    if (wordMark != nullptr)
        wordMark->setTransformToFit(markSlice.withSizeKeepingCentre(markSlice.getWidth(), 40).toFloat(),
                                    juce::RectanglePlacement::centred);
    shown[heading1] = area.removeFromTop(60);
    shown[heading2] = area.removeFromTop(60);
    shown[middle] = placeMiddle(area.removeFromTop(getMiddleSliceHeight()));
    shown[mainButton] = area.removeFromTop(40).withSizeKeepingCentre(120, 40);
    shown[fileButtonElement] = area.removeFromBottom(40).withSizeKeepingCentre(fileButtonWidth, 40);
    // The file button has the same bounds in both sets, so it stays in place while the others move
    // by slideDistance.
    for (size_t i = 0; i < shown.size(); ++i)
        hidden[i] = i == fileButtonElement ? shown[i] : shown[i].translated(0, slideDistance);

    // New bounds make a running slide obsolete, so it is stopped and the elements go straight to
    // their end positions.
    if (animating)
    {
        animator.stop();
        animating = false;
    }
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i] != nullptr)
            elements[i]->setBounds(viewVisible ? shown[i] : hidden[i]);
}

void PresetSheetView::visibilityChanged()
{
    // Visibility can change before finishConstruction has filled elements; there is nothing to
    // slide then.
    if (elements[0] == nullptr)
        return;
    animating = true;
    // Set before the slide starts, so that a resize in the middle of it picks the right set of
    // bounds.
    viewVisible = isVisible();
    animator.start(viewVisible ? shownSteps : hiddenSteps);
}

//==============================================================================
LoadPresetComponent::LoadPresetComponent(const ProductDefinition& definition)
    : PresetSheetView(definition, "Load", "LOAD MIXER", "LOAD", "OR LOAD FROM FILE", 200)
{
    setName("Load Preset Component");
    list.setName("Load Preset List");
    list.selectedRowHeight = 44;
    listModel = std::make_unique<ModernPresetListModel>(*this, definition, list);
    finishConstruction(list);
    list.updateContent();
    list.setModel(listModel.get());
    // Gives LOAD and Return a preset to act on from the start, if there is one.
    list.selectRow(0);
}

LoadPresetComponent::~LoadPresetComponent()
{
    stopSlide();
    // The list must let go of the model before the members are destroyed, whichever of the two
    // goes first.
    list.setModel(nullptr);
}

void LoadPresetComponent::addListener(Listener* listener)
{
    // Adding a listener twice has no effect, so each choice reaches it once.
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

int LoadPresetComponent::getMiddleSliceHeight() const
{
    // A share of the whole sheet's height, not of what the headings leave over.
    return juce::roundToInt(0.45 * getHeight());
}

// Makes the list as tall as its rows need, counting one row at the selected height, but at least
// 25 shorter than the slice. A slice of 315 allows at most 290; a slice under 25 gives height 0
// rather than a negative one.
juce::Rectangle<int> LoadPresetComponent::placeMiddle(juce::Rectangle<int> slice) const
{
    const int arrows = 2 * utility::FlexListBox::arrowSpace;
    const int rows = list.getNumRows();
    const int contentHeight = arrows + (rows - 1) * list.rowHeight + list.selectedRowHeight;
    return slice.withSizeKeepingCentre(400, std::max(0, std::min(slice.getHeight() - 25, contentHeight)));
}

void LoadPresetComponent::presetChosen(const juce::String& name)
{
    juce::Component::SafePointer<LoadPresetComponent> self(this);
    // Counting down keeps the index valid when a listener removes itself during its call. If a
    // listener deletes the view, the loop ends and onClose is not called.
    for (int i = listeners.size(); --i >= 0 && self != nullptr;)
        listeners[i]->loadPreset(name);
    if (self != nullptr && onClose)
        onClose();
}

void LoadPresetComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    // The list model reports the selected preset back through presetChosen, so the button and a
    // choice in the list share one path, including the closing.
    if (button == &getMainButton())
        listModel->loadSelectedRow();
    else if (button == &getFileButton())
    {
        juce::Component::SafePointer<LoadPresetComponent> self(this);
        const auto file = PresetPrompts::get().chooseFileToLoad();
        // The chooser runs modally, and the view may be gone when it returns, so self is checked
        // before the listeners are touched. A cancelled chooser leaves the sheet open.
        if (self == nullptr || file == juce::File())
            return;
        for (int i = listeners.size(); --i >= 0 && self != nullptr;)
            listeners[i]->loadPresetFile(file);
        if (self != nullptr && onClose)
            onClose();
    }
}

void LoadPresetComponent::focusGained(FocusChangeType)
{
    // The keys of the sheet go to the list.
    if (list.isShowing())
        list.grabKeyboardFocus();
}

//==============================================================================
SavePresetComponent::SavePresetComponent(const ProductDefinition& definition, const juce::String& currentPresetName)
    : PresetSheetView(definition, "SAVE", "SAVE MIXER", "SAVE", "OR EXPORT MIXER CONFIGURATION TO FILE", 280)
{
    setName("Save Preset Component");
    nameEditor.setFont(juce::Font(22.0f));
    nameEditor.setJustification(juce::Justification::centred);
    nameEditor.setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFFFFFF));
    nameEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00FFFFFF));
    nameEditor.setColour(juce::TextEditor::highlightColourId, juce::Colour(0xFF808080));
    nameEditor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    nameEditor.setColour(juce::CaretComponent::caretColourId, juce::Colour(0xFF808080));
    nameEditor.setColour(juce::TextEditor::outlineColourId, juce::Colours::white);
    nameEditor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    nameEditor.setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    nameEditor.setIndents(4, 8);
    nameEditor.addListener(this);
    if (currentPresetName.isNotEmpty())
    {
        // False sets the text without a change notification.
        nameEditor.setText(currentPresetName, false);
        nameEditor.applyColourToAllText(juce::Colours::white, true);
    }
    finishConstruction(nameEditor);
}

SavePresetComponent::~SavePresetComponent()
{
    stopSlide();
    nameEditor.removeListener(this);
}

void SavePresetComponent::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

juce::Rectangle<int> SavePresetComponent::placeMiddle(juce::Rectangle<int> slice) const
{
    return slice.withSizeKeepingCentre(300, 40);
}

// Shared by the button and the Return key. Trimming serves only the check: a name of blanks is
// refused, but " A " reaches the listeners with its spaces. Unlike loading, saving does not call
// onClose here.
void SavePresetComponent::save()
{
    const auto name = nameEditor.getText();
    if (name.trim().isEmpty())
    {
        PresetPrompts::get().showMessage("Invalid preset name", "Please enter a valid preset name.", false, this);
        return;
    }
    juce::Component::SafePointer<SavePresetComponent> self(this);
    for (int i = listeners.size(); --i >= 0 && self != nullptr;)
        listeners[i]->savePreset(name);
}

void SavePresetComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    if (button == &getMainButton())
        save();
    else if (button == &getFileButton())
    {
        // Exporting ignores the name field, so it works with an empty name too.
        juce::Component::SafePointer<SavePresetComponent> self(this);
        const auto file = PresetPrompts::get().chooseFileToSave();
        if (self == nullptr || file == juce::File())
            return;
        for (int i = listeners.size(); --i >= 0 && self != nullptr;)
            listeners[i]->savePresetFile(file);
    }
}

void SavePresetComponent::textEditorReturnKeyPressed(juce::TextEditor&)
{
    save();
}

void SavePresetComponent::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // Escape leaves the field but keeps the typed name.
    getMainButton().grabKeyboardFocus();
}
