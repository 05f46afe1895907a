#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
// How a login ended, with the text shown to the user when it failed.
struct LoginResult
{
    enum Outcome
    {
        wrongCredentials = 0,
        success = 1,
        notRegistered = 2,
        registrationPending = 3,
        otherError = 4, // the message is the server's own text
        banned = 5,
        noConnection = 6
    };

    int outcome = otherError;
    juce::String message;
};
} // namespace ecosystem
