/*
 * Controls the simulated driver by text commands, first by direct calls and then through the
 * command-line tool, which runs as a separate process and connects to a socket. The socket is
 * served from inside this test process, so a device the tool plugs in is visible to the calls made
 * here. Replies begin with ok or with error: and the tool's exit code follows them.
 */
#include "DriverTestSupport.h"

#include <array>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace uacsimtest;

namespace
{

using ControlTest = DriverTest;

std::string command(const char* line)
{
    char reply[4096];
    UACSIM_Command(line, reply, sizeof reply);
    return reply;
}

TEST_F(ControlTest, TheControlLanguageDrivesTheDevices)
{
    EXPECT_EQ("ok id=1", command("plug product=\"Dravik Two\" release=0x0103 meters=static"));
    EXPECT_NE(std::string::npos, command("list").find("release=0x0103"));
    EXPECT_NE(std::string::npos, command("list").find("product=\"Dravik Two\""));
    EXPECT_EQ("ok", command("set 1 54 5 0 01"));
    EXPECT_EQ("ok 01", command("get 1 54 5 0"));
    EXPECT_EQ("ok", command("clock 1 44 valid 96000"));
    // 96000 is 0x00017700, sent lowest byte first as 00 77 01 00.
    EXPECT_EQ("ok 00770100", command("get 1 44 1 0"));
    // Clock 44 now has a signal but was not selected, so the device stays on the internal clock at
    // 48000.
    EXPECT_EQ("ok rate=48000 clock=41", command("rate 1"));
    EXPECT_EQ("ok", command("level 1 in 3 4660"));
    EXPECT_EQ("ok", command("fault AudioControlRequestSet entity=54 refuse count=1"));
    EXPECT_EQ("ok", command("fault AudioControlRequestGet delayus=200 count=1"));
    EXPECT_EQ("ok", command("reboot 1 0x0104"));
    EXPECT_NE(std::string::npos, command("list").find("release=0x0104"));
    EXPECT_EQ("ok", command("unplug 1"));
    EXPECT_EQ("ok\n", command("list"));

    const char* wrong[] = {"",
                           "frobnicate",
                           "unplug 9",
                           "set 1 54 5 0 zz",
                           "plug vid=0x10000",
                           "descriptor 1 nonsense",
                           "fault X wobble",
                           "fault X delayus=-1",
                           "quirks sideways",
                           "clock 1 44 valid"};
    for (const char* line : wrong)
        EXPECT_EQ(0u, command(line).rfind("error: ", 0)) << "'" << line << "'";
}

// exitCode is left untouched when the pipe cannot be opened, so callers start it at a value no
// success would give. Output lines longer than the buffer arrive in pieces and are joined.
std::string run(const std::string& commandLine, int& exitCode)
{
    std::string output;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    // pclose waits for the command to end, and its exit code has to be unpacked from the wait
    // status.
    exitCode = WEXITSTATUS(::pclose(pipe));
    return output;
}

TEST_F(ControlTest, ThePersonsToolReachesTheDriverThroughItsSocket)
{
    // The process id keeps test runs at the same time from sharing a socket.
    const std::string path = "/tmp/uacsim-test-" + std::to_string(::getpid()) + ".sock";
    ASSERT_EQ(0, UACSIM_StartControlSocket(path.c_str()));
    int code = -1;
    const std::string tool = std::string(UACSIM_TOOL) + " --socket " + path + " ";
    EXPECT_EQ("ok id=1\n", run(tool + "plug", code));
    EXPECT_EQ(0, code);
    int32_t ids[4];
    EXPECT_EQ(1, UACSIM_GetDeviceIds(ids, 4));
    EXPECT_EQ("ok\n", run(tool + "unplug 1", code));
    EXPECT_EQ(0, UACSIM_GetDeviceIds(ids, 4));
    EXPECT_EQ("error: no such device\n", run(tool + "unplug 1", code));
    EXPECT_EQ(1, code);
    UACSIM_StopControlSocket();
    run(tool + "list 2>/dev/null", code);
    EXPECT_EQ(1, code);
    // Stopping also removes the socket file.
    EXPECT_NE(0, ::access(path.c_str(), F_OK));
}

} // namespace
