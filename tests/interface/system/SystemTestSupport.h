// Helpers of the system panel's tests: answering the modal questions the panel asks, and saving
// pictures of it for a person to look at.
#pragma once

#include "views/ModernGenericDialogueComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace systemtest
{
enum class DialogueAnswer
{
    none, // no question may come: one that does fails the test and is cancelled
    ok,
    cancel
};

// While it lives, answers every modal generic dialogue that opens, from the message loop (which
// the dialogue's own modal loop runs), and counts them.
class DialogueAnswerer : private juce::Timer
{
public:
    explicit DialogueAnswerer(DialogueAnswer a) : answer(a) { startTimer(5); }
    ~DialogueAnswerer() override { stopTimer(); }

    int questionsSeen() const { return seen; }
    juce::String lastTitle, lastBody;

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        auto* window = dynamic_cast<juce::DialogWindow*>(modal);
        if (window == nullptr || !window->isShowing())
            return;
        auto* content = dynamic_cast<ModernGenericDialogueComponent*>(window->getContentComponent());
        if (content == nullptr || content == answered)
            return;
        answered = content;
        ++seen;
        lastTitle = window->getName();
        EXPECT_NE(answer, DialogueAnswer::none) << "an unexpected question: " << window->getName();
        (answer == DialogueAnswer::ok ? static_cast<juce::Button&>(content->getOkButton())
                                      : static_cast<juce::Button&>(content->getCancelButton()))
            .triggerClick();
    }

    DialogueAnswer answer;
    int seen = 0;
    juce::Component::SafePointer<juce::Component> answered;
};

// The component painted on the look's panel background, as the system panel shows it.
inline juce::Image paintOnPanel(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, std::max(1, c.getWidth()), std::max(1, c.getHeight()), true);
    juce::Graphics g(image);
    g.fillAll(c.getLookAndFeel().findColour(0x2000000));
    g.drawImageAt(c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f), 0, 0);
    return image;
}

// Writes the picture into the build folder's gallery (DRAVIK_GALLERY_DIR), prefixed "system-".
inline void save(const juce::Image& image, const juce::String& name)
{
    const juce::File dir(DRAVIK_GALLERY_DIR);
    dir.createDirectory();
    auto file = dir.getChildFile("system-" + name);
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace systemtest
