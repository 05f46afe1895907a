/*
 * Four threads keep reading folders and names from the shared RuntimeEnvironment while the test
 * thread switches the impulses folder 500 times. A value that is neither the original nor one of
 * the two set counts as an error. The original folder is restored after the readers have been
 * joined.
 */
#include "common/RuntimeEnvironment.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using common::RuntimeEnvironment;

// Background tasks read the folders and names while the user changes a folder on the
// message thread: every read sees one whole value that was set.
TEST(RuntimeEnvironmentThreads, ReadersSeeWholeValuesWhileFoldersChange)
{
    auto& environment = RuntimeEnvironment::getInstance();
    testsupport::TempFolder temp;
    const auto oldImpulses = environment.getImpulsesDirectory();
    const juce::File folders[] = {temp.file("impulses one"), temp.file("impulses two")};

    std::atomic<bool> running{true};
    std::atomic<int> unexpected{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back(
            [&]
            {
                // The 500 changes may be over before a reader gets going, so the readers carry on
                // until they have made 100 reads together.
                while (running.load() || reads.load() < 100)
                {
                    const auto folder = environment.getImpulsesDirectory();
                    // The old folder is a valid answer too, until the first change is made.
                    if (folder != folders[0] && folder != folders[1] && folder != oldImpulses)
                        ++unexpected;
                    environment.getVersionString();
                    environment.getApplicationDataRoot();
                    ++reads;
                }
            });

    for (int i = 0; i < 500; ++i)
        environment.setImpulsesDirectory(folders[i % 2]);
    running = false;
    for (auto& reader : readers)
        reader.join();

    environment.setImpulsesDirectory(oldImpulses);
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_GE(reads.load(), 100);
}
