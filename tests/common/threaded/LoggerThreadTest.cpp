/*
 * Lets eight threads write to one logger at the same time and checks that the log file, and copies
 * taken while the writing goes on, hold whole lines. The fixture silences the debugger and console
 * output, and its writeFromThreads produces the lines and joins the writers before it returns.
 * linesOf then splits a file into lines, and expectWholeLines reads the thread and line number
 * back out of each. Each test sets the log file before it enables file logging, and the fixture's
 * destructor switches that off again.
 */
#include "common/Logger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>
#include <vector>

using common::Logger;

namespace
{
constexpr int numThreads = 8;
constexpr int linesPerThread = 100;

const std::regex
    fileLine(R"(\d\d/\d\d/\d\d\d\d \d\d:\d\d:\d\d\[Warning\]: writer@(\d+): line (\d+) of a long enough text)");

juce::StringArray linesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    const auto text = block.toString();
    // An empty file passes here, so a missing line has to be noticed by the caller's counts.
    EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n")) << "the last line is cut";
    juce::StringArray lines;
    // Each of the two characters is a separator of its own, so every line end leaves an empty
    // token behind, which the next step removes.
    lines.addTokens(text, "\r\n", "");
    lines.removeEmptyStrings();
    return lines;
}

// Every line whole and matching the file form; each (thread, line) once and in order per thread.
void expectWholeLines(const juce::StringArray& lines, bool complete)
{
    // next[t] is the line number expected next from thread t. Even a partial copy must start at 0
    // for each thread and have no gap: 0, 1, 3 fails at the 3.
    std::vector<int> next(numThreads, 0);
    std::set<std::pair<int, int>> seen;
    for (const auto& line : lines)
    {
        std::smatch match;
        const auto text = line.toStdString();
        ASSERT_TRUE(std::regex_match(text, match, fileLine)) << text;
        const int thread = std::stoi(match[1]);
        const int index = std::stoi(match[2]);
        // Guards the index into next below.
        ASSERT_LT(thread, numThreads);
        EXPECT_EQ(index, next[(size_t) thread]) << text;
        // Continues from the number just read, so one lost line gives one failure and not one for
        // every line after it.
        next[(size_t) thread] = index + 1;
        EXPECT_TRUE(seen.emplace(thread, index).second) << text;
    }
    if (complete)
    {
        // 8 threads with 100 lines each make 800 distinct pairs; a copy taken midway may hold
        // fewer.
        EXPECT_EQ(seen.size(), (size_t) (numThreads * linesPerThread));
    }
}

class LoggerThreadTest : public ::testing::Test
{
protected:
    LoggerThreadTest()
    {
        logger.setDebuggerOutput([](const juce::String&) {});
        testing::internal::CaptureStdout(); // the console lines are not the subject here
    }
    ~LoggerThreadTest() override
    {
        // Ends the capture begun in the constructor; googletest allows one stdout capture at a
        // time, so the next test could not start its own without this.
        testing::internal::GetCapturedStdout();
        // The destructor body runs before the members are destroyed, so file logging is off before
        // temp goes away.
        logger.setFileLoggingEnabled(false);
        logger.setDebuggerOutput({});
    }

    // Each thread writes its lines; with copies, the first thread also copies the log after
    // every 10 of its lines, while the others go on writing.
    std::vector<juce::File> writeFromThreads(bool withCopies)
    {
        std::vector<juce::File> copies;
        std::vector<std::thread> threads;
        for (int t = 0; t < numThreads; ++t)
            threads.emplace_back(
                [this, t, withCopies, &copies]
                {
                    for (int i = 0; i < linesPerThread; ++i)
                    {
                        logger.write(Logger::warning, "writer@" + juce::String(t) + ": line " + juce::String(i) +
                                                          " of a long enough text");
                        // True for i = 9, 19, ... 99, which makes ten copies.
                        if (withCopies && t == 0 && i % 10 == 9)
                        {
                            const auto copy = temp.file("copy" + juce::String(i) + ".txt");
                            EXPECT_TRUE(logger.copyLogFile(copy));
                            // Needs no lock: thread 0 alone adds to the list, and it is read after
                            // the joins.
                            copies.push_back(copy);
                        }
                    }
                });
        for (auto& thread : threads)
            thread.join();
        return copies;
    }

    Logger& logger = Logger::getInstance();
    testsupport::TempFolder temp;
};
} // namespace

TEST_F(LoggerThreadTest, ConcurrentWritersProduceWholeLines)
{
    const auto file = temp.file("LogFile.txt");
    ASSERT_TRUE(logger.setLogFile(file));
    logger.setFileLoggingEnabled(true);

    writeFromThreads(false);

    const auto lines = linesOf(file);
    EXPECT_EQ(lines.size(), numThreads * linesPerThread);
    expectWholeLines(lines, true);
}

TEST_F(LoggerThreadTest, CopiesTakenWhileWritingHoldOnlyWholeLines)
{
    const auto file = temp.file("LogFile.txt");
    ASSERT_TRUE(logger.setLogFile(file));
    logger.setFileLoggingEnabled(true);

    const auto copies = writeFromThreads(true);

    ASSERT_EQ(copies.size(), (size_t) (linesPerThread / 10));
    for (const auto& copy : copies)
        expectWholeLines(linesOf(copy), false);
    expectWholeLines(linesOf(file), true);
}
