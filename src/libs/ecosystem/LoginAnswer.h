#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
// The web service's answers to a login request.
enum LoginAnswer
{
    loginAnswerOk = 1,
    loginAnswerWrongCredentials = 2,
    loginAnswerNotRegistered = 3,
    loginAnswerNotActivated = 4,
    loginAnswerBanned = 5,
    loginAnswerInvalid = 6,
    loginAnswerUnknown = 7
};

// The answer's text (UTF-8, compared exactly, case matters) as a login answer; any text
// that is not one of the service's answers, also one with a zero byte in it, is
// loginAnswerUnknown.
int decodeLoginAnswer(const juce::MemoryBlock& answer);
} // namespace ecosystem
