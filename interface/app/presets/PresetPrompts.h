#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How the preset views ask the user: its message boxes and its file choosers. The program
// shows real windows; a test installs its own answers for as long as a Scoped object lives.
// Message thread only.
class PresetPrompts
{
public:
    virtual ~PresetPrompts() = default;

    // A modern message box with the warning picture, centred over the component; true when it
    // was closed with OK. Without Cancel it only informs.
    virtual bool showMessage(const juce::String& title, const juce::String& body, bool withCancel,
                             juce::Component* over) = 0;
    // A classic message box (no picture) centred on the screen; true when closed with OK. The
    // base asks showMessage, so answers installed for the modern boxes answer these too.
    virtual bool showClassicMessage(const juce::String& title, const juce::String& body, bool withCancel)
    {
        return showMessage(title, body, withCancel, nullptr);
    }
    // The file to load ("Load Settings"), or juce::File() when none was chosen.
    virtual juce::File chooseFileToLoad() = 0;
    // The file to save into ("Save Settings", asking before an existing file is replaced), or a
    // juce::File() when none was chosen.
    virtual juce::File chooseFileToSave() = 0;

    // The prompts in force: the installed ones, else the program's windows.
    static PresetPrompts& get();

    class Scoped
    {
    public:
        explicit Scoped(PresetPrompts& prompts);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        PresetPrompts* previous;
    };
};
