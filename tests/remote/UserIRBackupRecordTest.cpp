/*
 * Checks how sample values taken from a backup are packed into a unit's binary record. The tests
 * pass a name, a ramp of values and a kind to buildUserIRRecordFromBackup, then look at the raw
 * bytes or decode them again. The count decides the length of the record, the kind decides its
 * header, and a refused count must leave the output block alone.
 */
#include "ecosystem/ImpulseResponse.h"
#include "remote/UserIRConversionTasks.h"
#include "remote/UserIRDataBlock.h"

#include <gtest/gtest.h>

namespace
{
// Values climb by 977 from -8388608 and wrap at 2^24, which keeps them in the signed 24-bit range:
// the second one is -8387631.
std::vector<int> ramp(size_t count)
{
    std::vector<int> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = (int) (i * 977) % 16777216 - 8388608;
    return values;
}

TEST(UserIRBackupRecordTest, CountChoosesTheRecordLength)
{
    const ecosystem::ImpulseResponse name(juce::String("Backup"));
    struct Row
    {
        size_t count;
        int code;
        size_t size;
    };
    // A size is 96 header bytes, 3 per sample and 4 of checksum: 1792 gives 96 + 5376 + 4 = 5476.
    for (const auto& row : {Row{1792, 2, 5476}, Row{5376, 6, 16228}, Row{9856, 11, 29668}, Row{896, 1, 2788},
                            Row{100, 1, 2788}, Row{0, 1, 2788}})
    {
        juce::MemoryBlock out;
        const auto values = ramp(row.count);
        const auto result = remote::buildUserIRRecordFromBackup(name, values, 0, "/b/bank.bak", out);
        ASSERT_TRUE(result.succeeded) << row.count;
        ASSERT_EQ(row.size, out.getSize());
        const auto* p = static_cast<const std::uint8_t*>(out.getData());
        EXPECT_EQ(3, p[0]);
        EXPECT_EQ(row.code, p[92]);
        auto decoded = remote::UserIRDataBlock::decodeSamples(out);
        // A short count is padded to 896 in the record, so the padding is dropped before
        // comparing.
        decoded.resize(row.count);
        EXPECT_EQ(values, decoded);
    }
}

TEST(UserIRBackupRecordTest, CountsTheRecordCannotHoldAreRefused)
{
    const ecosystem::ImpulseResponse name(juce::String("Backup"));
    for (int kind : {0, 1})
        for (size_t count : {897u, 1000u, 9857u, 20000u})
        {
            juce::MemoryBlock out("same", 4);
            const auto result = remote::buildUserIRRecordFromBackup(name, ramp(count), kind, "/b/bank.bak", out);
            EXPECT_FALSE(result.succeeded) << kind << " " << count;
            EXPECT_EQ(juce::String("Cannot read IR backup /b/bank.bak"), result.errorText);
            EXPECT_EQ(juce::MemoryBlock("same", 4), out);
        }
}

TEST(UserIRBackupRecordTest, KindOneGivesTheVersionTwoRecord)
{
    const ecosystem::ImpulseResponse name(juce::String("Old unit"));
    juce::MemoryBlock out;
    const auto values = ramp(896);
    ASSERT_TRUE(remote::buildUserIRRecordFromBackup(name, values, 1, "/b/bank.bak", out).succeeded);
    ASSERT_EQ(2787u, out.getSize());
    const auto* p = static_cast<const std::uint8_t*>(out.getData());
    EXPECT_EQ(2, p[0]);
    EXPECT_EQ(95, p[1]);
    EXPECT_EQ(0, std::memcmp(p + 2, "Old unit", 9));
    // Samples start at 95 in this record, so the second is at 98; its low byte is 977 & 0xff =
    // 209.
    EXPECT_EQ((std::uint8_t)(values[1] & 0xff), p[98]);
}
} // namespace
