#pragma once

#include "model/edition/Input.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace gui
{
// A question a waiting command asks the user: start shows an asynchronous alert box over
// the window registered for the command's model; the answer ends the input, and the
// command's next step runs the callback of the button that was chosen (by the box's
// result) and goes on with the status it returns. Message thread only.
class UserInput : public model::edition::Input
{
public:
    using Status = model::Command::Status;

    class ComponentCallbackBase
    {
    public:
        virtual ~ComponentCallbackBase() = default;
        virtual Status call() = 0;
    };

    // A callback around a function without arguments, which must not be empty.
    class VoidCallback : public ComponentCallbackBase
    {
    public:
        explicit VoidCallback(std::function<Status()> function);
        Status call() override;

    private:
        std::function<Status()> function;
    };

    using Show = std::function<void(UserInput&)>;
    using Callback = std::function<Status()>;

    explicit UserInput(Show show);
    ~UserInput() override;

    // One button; the callback runs whether the box gives 0 (the button, Escape) or 1.
    static std::unique_ptr<UserInput> createMessage(int icon, const juce::String& title, const juce::String& message,
                                                    const juce::String& buttonText, Callback callback);
    // Two buttons: the first runs callback1, the second and Escape callback2.
    static std::unique_ptr<UserInput> createQuestion(int icon, const juce::String& title, const juce::String& message,
                                                     const juce::String& button1, const juce::String& button2,
                                                     Callback callback1, Callback callback2);
    // Three buttons with the question icon: the first runs callback1, the second callback2,
    // the third and Escape callback3.
    static std::unique_ptr<UserInput> createChoice(const juce::String& title, const juce::String& message,
                                                   const juce::String& button1, const juce::String& button2,
                                                   const juce::String& button3, Callback callback1, Callback callback2,
                                                   Callback callback3);

    void start() override;

    // Takes the callback of the next result (0, 1, 2 in the order added).
    void addCallback(std::unique_ptr<ComponentCallbackBase> callback);
    int getCallbackCount() const { return (int) callbacks.size(); }

    // The box's result; -1 until the user has answered.
    int getResult() const { return result; }
    // The answer step: stores the result and ends the input.
    void answer(int boxResult);

private:
    Status complete();

    Show show;
    std::vector<std::unique_ptr<ComponentCallbackBase>> callbacks;
    int result = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE(UserInput)
};
} // namespace gui
