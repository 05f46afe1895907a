#include "InstanceChannel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Writes raw bytes to the channel's socket, as any process of the user could.
bool sendRaw(const juce::String& socketPath, const std::string& message)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.toRawUTF8(), sizeof address.sun_path - 1);
    const bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::write(fd, message.data(), message.size()) == (ssize_t) message.size();
    ::close(fd);
    return sent;
}
} // namespace

TEST(InstanceChannel, MessagesWithNumbersBeyond64BitsOrOtherThanTextsAreDropped)
{
    const auto name = "InstanceChannelTest" + juce::String(juce::Random::getSystemRandom().nextInt64());
    std::mutex lock;
    std::vector<juce::StringArray> received;
    launcher::InstanceChannel running(name);
    ASSERT_TRUE(running.becomeRunningInstance(
        [&](const juce::StringArray& arguments)
        {
            std::lock_guard<std::mutex> guard(lock);
            received.push_back(arguments);
        }));
    for (const char* message : {R"(["-hide", 18446744073709551620])", R"([18446744073709551874])", R"(["-hide", 258])",
                                R"(["a", "b")", R"({"a": "b"})"})
        ASSERT_TRUE(sendRaw(running.getSocketPath(), message)) << message;
    // A number written inside a text is a text like any other.
    ASSERT_TRUE(sendRaw(running.getSocketPath(), R"(["18446744073709551620"])"));

    // Messages are taken one after the other: once the last has arrived, the others were read.
    launcher::InstanceChannel second(name);
    ASSERT_TRUE(second.sendToRunningInstance({"-exitall"}));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        {
            std::lock_guard<std::mutex> guard(lock);
            return !received.empty() && received.back() == juce::StringArray("-exitall");
        }));
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], juce::StringArray("18446744073709551620"));
}
