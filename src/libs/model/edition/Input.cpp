/*
 * Ends an input by changing its state before notifying, so observers already find it closed.
 */
#include "model/edition/Input.h"

namespace model::edition
{
Input::Input(Completion onCompletion) : completion(std::move(onCompletion)) {}

void Input::done()
{
    state = State::ended;
    notify(InputDoneEvent{this});
}
} // namespace model::edition
