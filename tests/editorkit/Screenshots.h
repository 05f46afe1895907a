#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace editortest
{
// The folder the editor's tests write their screenshots into: "screenshots/remote" in the
// build folder, created on demand.
juce::File screenshotFolder();

// Saves NAME.png into the screenshot folder: the window as drawn (content and menu bar) and,
// at their places over it, the other windows of the program that are showing (an open menu, a
// box), on a canvas that holds them all. Returns the file; a failure to write fails the test.
juce::File saveScreenshot(juce::Component& window, const juce::String& name);
} // namespace editortest
