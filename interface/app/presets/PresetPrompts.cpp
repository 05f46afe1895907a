/*
 * Supplies the real windows behind the preset prompts and keeps the pointer that lets other
 * prompts stand in for them. Callers fetch the prompts through get() at each question, so a
 * replacement takes effect at once.
 */
#include "presets/PresetPrompts.h"

#include "views/GenericDialogueWindow.h"

namespace
{
class WindowPrompts : public PresetPrompts
{
public:
    bool showMessage(const juce::String& title, const juce::String& body, bool withCancel,
                     juce::Component* over) override
    {
        GenericDialogueWindow box(title, body, 1, 1);
        box.showCancel = withCancel;
        // runModal gives 1 for OK; other results count as a refusal.
        return box.runModal(over) == 1;
    }

    bool showClassicMessage(const juce::String& title, const juce::String& body, bool withCancel) override
    {
        GenericDialogueWindow box(title, body, 0, 0);
        box.showCancel = withCancel;
        return box.runModal(nullptr) == 1;
    }

    juce::File chooseFileToLoad() override
    {
        juce::FileChooser chooser("Load Settings");
        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
    }

    juce::File chooseFileToSave() override
    {
        juce::FileChooser chooser("Save Settings");
        return chooser.browseForFileToSave(true) ? chooser.getResult() : juce::File();
    }
};

PresetPrompts* installed = nullptr;
} // namespace

PresetPrompts& PresetPrompts::get()
{
    static WindowPrompts windows;
    return installed != nullptr ? *installed : windows;
}

// Scoped objects must end in reverse order of creation: with A then B installed, ending B brings A
// back, and ending A brings back the windows. The prompts are not owned and must outlive their
// Scoped.
PresetPrompts::Scoped::Scoped(PresetPrompts& prompts) : previous(installed)
{
    installed = &prompts;
}

PresetPrompts::Scoped::~Scoped()
{
    installed = previous;
}
