#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Ends the modal run of the dialogue window that shows the content, if any.
inline void endDialogueWindowOf(juce::Component* content)
{
    if (content != nullptr)
        if (auto* window = content->findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(0);
}
