/*
 * Queues answers as functions and runs one for each box the seam reports, so every scripting
 * method comes down to then.
 */
#include "gui/BoxScript.h"

namespace gui
{
BoxScript::BoxScript() : previous(boxseam::setAnswerer(this)) {}

BoxScript::~BoxScript()
{
    boxseam::setAnswerer(previous);
}

BoxScript& BoxScript::press(int result)
{
    return then(
        [this, result](ModalBox& box)
        {
            if (!box.pressButtonWithResult(result))
            {
                ++mismatches;
                box.pressEscape();
            }
        });
}

BoxScript& BoxScript::escape()
{
    return then([](ModalBox& box) { box.pressEscape(); });
}

BoxScript& BoxScript::clickOutside()
{
    return then([](ModalBox& box) { box.clickOutside(); });
}

BoxScript& BoxScript::leaveOpen()
{
    return then([](ModalBox&) {});
}

BoxScript& BoxScript::then(Action action)
{
    answers.push_back(std::move(action));
    return *this;
}

void BoxScript::boxShown(ModalBox& box)
{
    // Described first, since the answer may close the box.
    shown.push_back(box.describeBox());
    if (answers.empty())
    {
        ++unexpected;
        box.pressEscape();
        return;
    }
    // Taken off the queue before it runs, so an answer that adds to the script or leads to another
    // box finds the queue already advanced.
    auto answer = std::move(answers.front());
    answers.pop_front();
    answer(box);
}
} // namespace gui
