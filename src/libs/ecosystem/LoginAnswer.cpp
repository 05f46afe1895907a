#include "ecosystem/LoginAnswer.h"

#include "common/TextConversions.h"

#include <cstring>

namespace ecosystem
{
int decodeLoginAnswer(const juce::MemoryBlock& answer)
{
    // The text would end at a zero byte: "OK" followed by anything is not "OK".
    if (answer.getSize() == 0 || std::memchr(answer.getData(), 0, answer.getSize()) != nullptr)
        return loginAnswerUnknown;
    // The longest answer the service gives is far shorter.
    if (answer.getSize() > 256)
        return loginAnswerUnknown;

    const auto text = common::toString(answer);
    if (text == "OK")
        return loginAnswerOk;
    if (text == "Wrong e-mail or password" ||
        text == "Invalid email! Make sure you use the correct lowercase and uppercase letters.")
        return loginAnswerWrongCredentials;
    if (text == "Account not registered")
        return loginAnswerNotRegistered;
    if (text == "Account not activated")
        return loginAnswerNotActivated;
    if (text == "black")
        return loginAnswerBanned;
    if (text == "invalid" || text == "-1")
        return loginAnswerInvalid;
    return loginAnswerUnknown;
}
} // namespace ecosystem
