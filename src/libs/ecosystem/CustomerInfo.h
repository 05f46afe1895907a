#pragma once

#include "ecosystem/Password.h"

#include <juce_core/juce_core.h>

namespace ecosystem
{
// The customer part of an account, as the account creation sends it.
struct CustomerInfo
{
    juce::String email;
    Password password;
    juce::String firstName;
    juce::String lastName;
    int birthDay = 0;
    int birthMonth = 0; // counted from 0
    int birthYear = 0;
};
} // namespace ecosystem
