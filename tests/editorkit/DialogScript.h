#pragma once

#include "gui/BoxSeam.h"
#include "gui/BrowserLauncher.h"
#include "gui/FileChooserSeam.h"

#include <deque>
#include <functional>
#include <vector>

namespace editortest
{
// Answers whatever the editor puts in front of a person, from a script, for the lifetime of the
// object: the kit's boxes (alert boxes, gui::UserInput, modal dialogs) through the box seam,
// file choosers through the chooser seam, and the browser (addresses recorded, nothing opened).
// Every box and chooser is recorded. One that the script has no answer for, or not an answer
// of its kind, fails the test and is dismissed (Escape for a box, cancel for a chooser), so no
// test waits for a window nobody answers. Answers left over fail the test when the script goes.
//
//   editortest::DialogScript script;
//   script.press(1).choose(folder);
class DialogScript : private gui::BoxAnswerer, private gui::FileChooserAnswerer
{
public:
    using BoxAction = std::function<void(gui::ModalBox&)>;
    using ChooserAction = std::function<void(gui::FileChooserBox&)>;

    struct Shown
    {
        bool isChooser = false;
        gui::BoxDescription box;         // when a box
        gui::FileChooserRequest chooser; // when a chooser
        bool answered = false;           // false: not scripted, dismissed
    };

    DialogScript();
    ~DialogScript() override;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Boxes: the button with this result, Escape, or any action on the box (run inside the
    // box's modal loop).
    DialogScript& press(int result);
    DialogScript& escape();
    DialogScript& then(BoxAction action);
    // Choosers: confirm with a file or folder, cancel, or any action on the chooser.
    DialogScript& choose(const juce::File& file);
    DialogScript& cancelChooser();
    DialogScript& thenChooser(ChooserAction action);

    const std::vector<Shown>& getShown() const { return shown; }
    int countBoxesTitled(const juce::String& title) const;
    bool isFinished() const { return answers.empty(); }
    const juce::StringArray& getOpenedPages() const { return browser.getOpened(); }

private:
    struct Answer
    {
        BoxAction box;
        ChooserAction chooser;
    };

    void boxShown(gui::ModalBox& box) override;
    void chooserShown(gui::FileChooserBox& chooser) override;

    gui::BoxAnswerer* previousBoxAnswerer = nullptr;
    gui::FileChooserAnswerer* previousChooserAnswerer = nullptr;
    gui::browser::Recorder browser;
    std::deque<Answer> answers;
    std::vector<Shown> shown;
};
} // namespace editortest
