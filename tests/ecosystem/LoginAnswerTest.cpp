/*
 * Checks the table that turns the raw bytes of a login answer into a code, including the rule that
 * only an exact match counts.
 */
#include "ecosystem/LoginAnswer.h"

#include <gtest/gtest.h>

namespace
{
// Passes the length explicitly, so a zero byte inside the text does not end the block early.
juce::MemoryBlock bytes(const std::string& text)
{
    return juce::MemoryBlock(text.data(), text.size());
}

TEST(LoginAnswer, EveryAnswerOfTheServiceHasItsCode)
{
    // Several texts may share a code: both credential messages give one, and "invalid" and "-1"
    // another. The strings are std::string so that the length of 11 keeps the zero byte and
    // "trailing"; a plain literal would end at "OK" and be accepted.
    const std::pair<std::string, int> cases[] = {
        {"OK", ecosystem::loginAnswerOk},
        {"Wrong e-mail or password", ecosystem::loginAnswerWrongCredentials},
        {"Invalid email! Make sure you use the correct lowercase and uppercase letters.",
         ecosystem::loginAnswerWrongCredentials},
        {"Account not registered", ecosystem::loginAnswerNotRegistered},
        {"Account not activated", ecosystem::loginAnswerNotActivated},
        {"black", ecosystem::loginAnswerBanned},
        {"invalid", ecosystem::loginAnswerInvalid},
        {"-1", ecosystem::loginAnswerInvalid},
        // Anything else is unknown: other case, added line ends or blanks, a zero byte, garbage.
        {"ok", ecosystem::loginAnswerUnknown},
        {"OK\n", ecosystem::loginAnswerUnknown},
        {" OK", ecosystem::loginAnswerUnknown},
        {"", ecosystem::loginAnswerUnknown},
        {std::string("OK\0trailing", 11), ecosystem::loginAnswerUnknown},
        {"Black", ecosystem::loginAnswerUnknown},
        {"<html><title>Hotel Wi-Fi</title></html>", ecosystem::loginAnswerUnknown},
        {"\xff\xfe", ecosystem::loginAnswerUnknown},
        {"OK" + std::string(1000, ' '), ecosystem::loginAnswerUnknown},
    };
    for (const auto& [answer, code] : cases)
        EXPECT_EQ(code, ecosystem::decodeLoginAnswer(bytes(answer))) << "\"" << answer << "\"";
}
} // namespace
