/*
 * Turns an alert box into an input that a waiting command can resume from. The factory functions
 * pair a show function with callbacks stored by box result; start opens the box and returns, and
 * the box later hands its result to answer. That stores it and ends the input, after which the
 * command's next step runs complete, which calls the matching callback and returns its status.
 */
#include "gui/UserInput.h"

#include "gui/BoxSeam.h"
#include "model/ComponentModelService.h"

namespace gui
{
namespace
{
// What the box shows, captured by the input's show function.
struct BoxTexts
{
    int icon;
    juce::String title;
    juce::String message;
    // In the order they are handed to the box, which differs from the callback order when there
    // are two or three.
    juce::StringArray buttons;
};

// The position of a callback in the list is the box result it answers, so callers must pass them
// in result order, not in button order.
std::unique_ptr<UserInput> makeInput(BoxTexts texts, std::initializer_list<UserInput::Callback> callbacks)
{
    auto input = std::make_unique<UserInput>(
        [texts = std::move(texts)](UserInput& shown)
        {
            // The box holds only a weak reference: a command deleted while its box is open
            // leaves the answer without effect.
            juce::WeakReference<UserInput> target(&shown);
            boxseam::showAsync(texts.icon, texts.title, texts.message, texts.buttons,
                               model::ComponentModelService::getComponentModel(shown.getModel()),
                               [target](int result)
                               {
                                   if (auto* input = target.get())
                                       input->answer(result);
                               });
        });
    for (const auto& callback : callbacks)
        input->addCallback(std::make_unique<UserInput::VoidCallback>(callback));
    return input;
}
} // namespace

UserInput::VoidCallback::VoidCallback(std::function<Status()> f) : function(std::move(f)) {}

UserInput::Status UserInput::VoidCallback::call()
{
    return function();
}

// The completion captures this, so the input must live until it has run; ASyncCommand::executeStep
// holds the input in a local variable for that long.
UserInput::UserInput(Show showFunction) : Input([this] { return complete(); }), show(std::move(showFunction)) {}

UserInput::~UserInput()
{
    // Cleared first, so that a box still open finds a null reference and not a half-destroyed
    // input.
    masterReference.clear();
}

std::unique_ptr<UserInput> UserInput::createMessage(int icon, const juce::String& title, const juce::String& message,
                                                    const juce::String& buttonText, Callback callback)
{
    // Entered twice, so that both result 0 and result 1 find a callback.
    return makeInput({icon, title, message, {buttonText}}, {callback, callback});
}

std::unique_ptr<UserInput> UserInput::createQuestion(int icon, const juce::String& title, const juce::String& message,
                                                     const juce::String& button1, const juce::String& button2,
                                                     Callback callback1, Callback callback2)
{
    // The first button gives 1 and the second 0, hence the swapped order: choosing button1 reads
    // callbacks[1], which is callback1.
    return makeInput({icon, title, message, {button1, button2}}, {callback2, callback1});
}

std::unique_ptr<UserInput> UserInput::createChoice(const juce::String& title, const juce::String& message,
                                                   const juce::String& button1, const juce::String& button2,
                                                   const juce::String& button3, Callback callback1, Callback callback2,
                                                   Callback callback3)
{
    // The buttons give 1, 2 and 0 from first to last, so callback3 takes index 0, which Escape
    // gives too.
    return makeInput({boxicon::question, title, message, {button1, button2, button3}},
                     {callback3, callback1, callback2});
}

void UserInput::start()
{
    // With an empty function nothing is shown, and the input waits for a direct call of answer.
    if (show)
        show(*this);
}

void UserInput::addCallback(std::unique_ptr<ComponentCallbackBase> callback)
{
    // A null entry still takes up its result; complete answers failed for it.
    callbacks.push_back(std::move(callback));
}

void UserInput::answer(int boxResult)
{
    // Must come before done: ending the input lets the command go on to complete, which reads the
    // result.
    result = boxResult;
    done();
}

// Also fails while the result is still -1. With two callbacks, 0 and 1 are accepted and 2 fails.
UserInput::Status UserInput::complete()
{
    // A result no button gives (only a box changed behind the input's back) fails the
    // command instead of reading past the callbacks.
    if (result < 0 || result >= (int) callbacks.size() || callbacks[(size_t) result] == nullptr)
        return Status::failed;
    return callbacks[(size_t) result]->call();
}
} // namespace gui
