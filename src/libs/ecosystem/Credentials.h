#pragma once

#include "ecosystem/Password.h"

#include <juce_core/juce_core.h>

namespace ecosystem
{
// What the user chose in the login dialog.
struct Credentials
{
    enum Action
    {
        giveUp = 0,
        logIn = 1,
        goOnAsGuest = 2
    };

    int action = giveUp; // any other value gives up too
    juce::String email;
    Password password;
    bool rememberMe = false;
};
} // namespace ecosystem
