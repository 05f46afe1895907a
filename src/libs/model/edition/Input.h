#pragma once

#include "model/Command.h"

#include "common/Subject.h"

#include <functional>

namespace model
{
class Model;

namespace edition
{
class Input;

// Raised by an input when the user has answered (or whatever it waited for has happened).
struct InputDoneEvent
{
    Input* input = nullptr;
};

// A command's request for user input: a question box, a choice, a wait for a download.
// Derived classes show it in start and call done when it has ended; the command's next
// step then runs the completion. Message thread only.
class Input : public common::Subject<InputDoneEvent>
{
public:
    using Completion = std::function<Command::Status()>;

    enum class State : juce::int32
    {
        open = 1,
        ended = 2
    };

    explicit Input(Completion completion);
    virtual ~Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Shows the question; returns before the input ends.
    virtual void start() = 0;

    // Ends the input and announces it.
    void done();

    State getState() const { return state; }
    bool isOpen() const { return state == State::open; }
    Model* getModel() const { return model; }
    void setModel(Model* m) { model = m; }
    // Moves the completion out, for the one step that runs it.
    Completion takeCompletion() { return std::move(completion); }

private:
    State state = State::open;
    Completion completion;
    Model* model = nullptr;
};
} // namespace edition
} // namespace model
