/*
 * Packs eight small files into one resource file and lets four threads read them through the
 * shared ResourceStore, comparing each result with the bytes written. The expected contents are
 * complete before the threads start and are just read from then on, so they need no lock. The
 * store's earlier source is put back at the end.
 */
#include "common/ResourcePacker.h"
#include "common/ResourceStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Readers on several threads share the packed file's one stream; each must still get the
// exact bytes of its own entry.
TEST(ResourceStoreThreads, ConcurrentReadsOfThePackedFileGetTheirOwnEntries)
{
    testsupport::TempFolder temp;
    const auto root = temp.file("Resources");
    constexpr int entryCount = 8;
    std::vector<juce::MemoryBlock> contents;
    for (int i = 0; i < entryCount; ++i)
    {
        // Sizes run from 1000 bytes for entry 0 to 4619 for entry 7, so a wrong length shows up as
        // well.
        juce::MemoryBlock data((size_t) (1000 + i * 517));
        // The entry number shifts the pattern, so two entries differ at every position they share:
        // byte 0 of entry i is i.
        for (size_t b = 0; b < data.getSize(); ++b)
            data[b] = (char) ((b * 31 + (size_t) i) & 0xff);
        const auto file = root.getChildFile("data/" + juce::String(i) + ".bin");
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithData(data.getData(), data.getSize()));
        contents.push_back(data);
    }
    const auto packed = temp.file("resource.dat");
    juce::String error;
    ASSERT_TRUE(common::ResourcePacker::pack(root, packed, error)) << error;

    auto& store = common::ResourceStore::getInstance();
    const auto previous = store.getSourcePath();
    ASSERT_TRUE(store.setSource(packed.getFullPathName()));

    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 50; ++round)
                {
                    // Each thread starts one entry further on, so that different entries are asked
                    // for at the same time.
                    const int i = (t + round) % entryCount;
                    if (store.getResource("data/" + juce::String(i) + ".bin") != contents[(size_t) i])
                        ++mismatches;
                }
            });
    for (auto& reader : readers)
        reader.join();

    EXPECT_EQ(mismatches.load(), 0);
    // With no earlier source, or one that cannot be set again, the store is left empty and does
    // not keep pointing into the temporary folder.
    if (previous.isEmpty() || !store.setSource(previous))
        store.clearSource();
}
