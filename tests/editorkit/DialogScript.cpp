/*
 * Plays back a queue of prepared answers to the boxes and choosers that the two seams report. The
 * chained calls append to a single queue, so boxes and choosers must turn up in the order
 * scripted. Each entry holds one callable, and the one that is set tells which kind it answers.
 */
#include "DialogScript.h"

#include <gtest/gtest.h>

namespace editortest
{
DialogScript::DialogScript()
{
    previousBoxAnswerer = gui::boxseam::setAnswerer(this);
    previousChooserAnswerer = gui::chooserseam::setAnswerer(this);
}

DialogScript::~DialogScript()
{
    // Puts back what the constructor replaced, so nested scripts must end in reverse order of
    // creation.
    gui::boxseam::setAnswerer(previousBoxAnswerer);
    gui::chooserseam::setAnswerer(previousChooserAnswerer);
    EXPECT_TRUE(answers.empty()) << answers.size() << " scripted answer(s) found no box or chooser";
}

DialogScript& DialogScript::press(int result)
{
    // The result is captured by value because the lambda runs only once a box is shown.
    return then(
        [result](gui::ModalBox& box)
        {
            if (!box.pressButtonWithResult(result))
            {
                ADD_FAILURE() << "The box \"" << box.describeBox().title << "\" has no button with result " << result;
                box.pressEscape();
            }
        });
}

DialogScript& DialogScript::escape()
{
    return then([](gui::ModalBox& box) { box.pressEscape(); });
}

DialogScript& DialogScript::then(BoxAction action)
{
    answers.push_back({std::move(action), nullptr});
    return *this;
}

DialogScript& DialogScript::choose(const juce::File& file)
{
    return thenChooser([file](gui::FileChooserBox& chooser) { chooser.choose({file}); });
}

DialogScript& DialogScript::cancelChooser()
{
    return thenChooser([](gui::FileChooserBox& chooser) { chooser.cancel(); });
}

DialogScript& DialogScript::thenChooser(ChooserAction action)
{
    answers.push_back({nullptr, std::move(action)});
    return *this;
}

int DialogScript::countBoxesTitled(const juce::String& title) const
{
    int count = 0;
    for (const auto& item : shown)
        if (!item.isChooser && item.box.title == title)
            ++count;
    return count;
}

void DialogScript::boxShown(gui::ModalBox& box)
{
    Shown item;
    item.box = box.describeBox();
    // Only the front entry counts, and a mismatch leaves it queued: after press(1).choose(folder),
    // a chooser that comes first is cancelled and both answers remain.
    const bool scripted = !answers.empty() && answers.front().box != nullptr;
    item.answered = scripted;
    shown.push_back(item);
    if (!scripted)
    {
        ADD_FAILURE() << "Unexpected box \"" << item.box.title << "\": " << item.box.message;
        box.pressEscape();
        return;
    }
    // Taken off the queue before it runs, since the action may bring up another box or chooser,
    // which must find the next entry.
    auto action = std::move(answers.front().box);
    answers.pop_front();
    action(box);
}

void DialogScript::chooserShown(gui::FileChooserBox& chooser)
{
    Shown item;
    item.isChooser = true;
    item.chooser = chooser.getRequest();
    const bool scripted = !answers.empty() && answers.front().chooser != nullptr;
    item.answered = scripted;
    // Recorded before the action runs, so anything that opens from within it is listed after this
    // one.
    shown.push_back(item);
    if (!scripted)
    {
        ADD_FAILURE() << "Unexpected file chooser \"" << item.chooser.title << "\"";
        chooser.cancel();
        return;
    }
    auto action = std::move(answers.front().chooser);
    answers.pop_front();
    action(chooser);
}
} // namespace editortest
