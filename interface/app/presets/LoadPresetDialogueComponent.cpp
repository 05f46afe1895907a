/*
 * Lays out the classic preset manager and turns clicks into requests to its listeners. Loading and
 * closing are left to the listeners, while deleting is done here directly through PresetStore. OK
 * loads the preset when exactly one row is selected and then asks for the dialogue to close. A
 * listener may end the dialogue while it handles a request, so okClicked checks that the component
 * still exists before it goes on.
 */
#include "presets/LoadPresetDialogueComponent.h"

#include "presets/PresetPrompts.h"
#include "views/EmbeddedData.h"

#include "KivoProduct/PresetStore.h"

LoadPresetDialogueComponent::LoadPresetDialogueComponent(const ProductDefinition& definitionToUse)
    : juce::Component("Load Preset Dialogue Component"), definition(definitionToUse)
{
    for (juce::Button* b : {static_cast<juce::Button*>(&browse), static_cast<juce::Button*>(&cancel),
                            static_cast<juce::Button*>(&remove)})
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    // The class is a listener of both kinds; the cast picks the one that leads to
    // modifierKeyButtonClicked, so OK is not handled in buttonClicked.
    ok.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    addAndMakeVisible(ok);
    addAndMakeVisible(list);
    model = std::make_unique<PresetListModel>(*this, definition, list);
    list.setModel(model.get());
    background = EmbeddedData::loadImage("LoadPresetBackground.png");
    setSize(400, 600);
}

LoadPresetDialogueComponent::~LoadPresetDialogueComponent()
{
    // The model is declared after the list and so dies before it; the list must not keep a pointer
    // to it.
    list.setModel(nullptr);
}

void LoadPresetDialogueComponent::presetChosen(const juce::String& name)
{
    listeners.call([&name](Listener& l) { l.loadPreset(name); });
}

void LoadPresetDialogueComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
    // drawImage uses the current opacity. The whole picture is scaled to 400 x 600, whatever its
    // own size.
    g.setOpacity(1.0f);
    g.drawImage(background, 0, 0, 400, 600, 0, 0, background.getWidth(), background.getHeight());
}

void LoadPresetDialogueComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The positions match the artwork. At 400 x 600, Cancel and OK stand at y 516 and Delete at x
    // 180, y 528.
    browse.setBounds(180, 62, 40, 45);
    cancel.setBounds(43, h - 84, 120, 60);
    ok.setBounds(237, h - 84, 120, 60);
    list.setBounds(50, 152, 300, 328);
    remove.setBounds(juce::roundToInt(w / 2.0) - 20, h - 72, 40, 40);
}

void LoadPresetDialogueComponent::buttonClicked(juce::Button* button)
{
    if (button == &browse)
    {
        const auto file = PresetPrompts::get().chooseFileToLoad();
        // An empty File means that nothing was chosen, and no listener is called.
        if (file != juce::File())
            listeners.call([&file](Listener& l) { l.loadPresetFile(file); });
    }
    else if (button == &cancel)
        listeners.call([](Listener& l) { l.closeDialogue(); });
    else if (button == &remove)
        deleteSelected();
}

void LoadPresetDialogueComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    if (button == &ok)
        okClicked();
}

void LoadPresetDialogueComponent::deleteSelected()
{
    // The names are copied and the selection is resolved to names before the first deletion,
    // because row numbers no longer fit once presets are gone.
    const auto names = model->getNames();
    juce::StringArray chosen;
    for (int i = 0; i < list.getNumSelectedRows(); ++i)
        if (juce::isPositiveAndBelow(list.getSelectedRow(i), names.size()))
            chosen.addIfNotAlreadyThere(names[list.getSelectedRow(i)]);
    juce::StringArray failed;
    for (const auto& name : chosen)
        if (!PresetStore::deletePreset(name, definition))
            failed.add(name);
    // Without deselecting, a row number could stay selected for another preset: with A, B, C, D
    // and B and C deleted, row 1 is now D.
    list.updateContent();
    list.deselectAllRows();
    repaint();
    // A preset that stays on disk must not look deleted without a word.
    if (!failed.isEmpty())
        PresetPrompts::get().showClassicMessage("Error // Preset not deleted",
                                                "Could not delete: " + failed.joinIntoString(", "), false);
}

void LoadPresetDialogueComponent::okClicked()
{
    juce::Component::SafePointer<LoadPresetDialogueComponent> self(this);
    // With no row or several rows selected nothing is loaded and the dialogue just closes.
    if (list.getNumSelectedRows() == 1)
    {
        const int row = list.getSelectedRow(0);
        const auto names = model->getNames();
        if (juce::isPositiveAndBelow(row, names.size()))
            presetChosen(names[row]);
        if (self == nullptr)
            return;
        list.updateContent();
    }
    listeners.call([](Listener& l) { l.closeDialogue(); });
}
