#pragma once

#include "gui/BoxSeam.h"

#include <deque>
#include <functional>
#include <vector>

namespace gui
{
// Answers the kit's modal boxes from a script, for tests: installed as the box seam's
// answerer for its lifetime (the previous answerer comes back afterwards). Each box that
// appears is recorded and takes the next answer of the script. A box for which the script
// has no answer left is counted as unexpected and gets Escape, so that no test waits for a
// box nobody answers (a box that ignores Escape, the progress window, stays open for its
// owner to close).
//
//   gui::BoxScript script;
//   script.press(2).escape();
//   ... code that shows two boxes ...
//   EXPECT_EQ(script.getShown()[0].title, "Replace preset");
class BoxScript : private BoxAnswerer
{
public:
    using Action = std::function<void(ModalBox&)>;

    BoxScript();
    ~BoxScript() override;
    BoxScript(const BoxScript&) = delete;
    BoxScript& operator=(const BoxScript&) = delete;

    // Clicks the button that gives the result (Escape when the box has no such button, and
    // the answer counts as a mismatch).
    BoxScript& press(int result);
    BoxScript& escape();
    BoxScript& clickOutside();
    // Leaves the box open: its owner ends it.
    BoxScript& leaveOpen();
    // Any other handling, given the box.
    BoxScript& then(Action action);

    const std::vector<BoxDescription>& getShown() const { return shown; }
    int getUnexpectedCount() const { return unexpected; }
    int getMismatchCount() const { return mismatches; }
    bool isFinished() const { return answers.empty(); }

private:
    void boxShown(ModalBox& box) override;

    BoxAnswerer* previous = nullptr;
    std::deque<Action> answers;
    std::vector<BoxDescription> shown;
    int unexpected = 0;
    int mismatches = 0;
};
} // namespace gui
