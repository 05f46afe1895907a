#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace common
{
class RuntimeEnvironmentEditor;
}
namespace ecosystem
{
class UserIRLibrary;
}

namespace remote
{
class CalvoraUserIRHandler;

// The services the impulse-response menus and the user-IR handler find by name: the first
// service of that name, from the front scope, that is of the expected class; null when none.
common::RuntimeEnvironmentEditor* findRuntimeEnvironmentEditor();
ecosystem::UserIRLibrary* findUserIRLibrary();
// One impulse response chosen for a slot: from a unit bank (kind 2, path "Bank<b>_<slot>") or a
// file on the computer (kind 1); kind 0 is no choice.
struct UserIRChoice
{
    int kind = 0;
    juce::String name;
    juce::String path;
};

// STAND-IN, to be replaced by the impulse-response menu with its unit banks and computer
// folders when the user-IR handler lands: it has the real menu's constructor and show, looks
// up the editor service as the real one does, and offers only the entry that lets the user
// choose the impulses folder.
class DefaultIRPopupMenu
{
public:
    using Shower = std::function<int(const juce::PopupMenu& menu, juce::Rectangle<int> screenArea)>;

    DefaultIRPopupMenu(CalvoraUserIRHandler* userIRHandler, bool unitOnly);
    virtual ~DefaultIRPopupMenu();

    // The choice made in the menu shown at the area (screen coordinates); kind 0 when none.
    UserIRChoice show(juce::Rectangle<int> screenArea);

    common::RuntimeEnvironmentEditor* getEditor() const { return editor; }

    // Replaces how menus are shown (tests answer them); returns the previous one.
    static Shower setShower(Shower shower);

private:
    common::RuntimeEnvironmentEditor* editor = nullptr;
    bool unitOnly = false;
};
} // namespace remote
